#pragma once

#include <string_view>

#include "settings/panel_settings.h"

namespace quenzart::bench {

inline constexpr std::u16string_view kTypicalServerName = u"北岸联机对战服务器";
inline constexpr std::u16string_view kTypicalMaxPing = u"300";

// The values of a Start with typical settings, as an operator types them.
PanelSettings TypicalSettings();

}  // namespace quenzart::bench
