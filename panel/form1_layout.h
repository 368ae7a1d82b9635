#pragma once

#include <string_view>

#include "panel/controls.h"
#include "panel/layout.h"

namespace quenzart {

using ControlLayout = ControlLayoutOf<ControlId>;
using WindowLayout = WindowLayoutOf<ControlId>;

const WindowLayout& Form1Layout();
const ControlLayout& LayoutOf(ControlId id);

// Status-line texts of the running and the stopped state.
inline constexpr std::u16string_view kRunningCaption = u"Quenzart服务器端正在运行.....";
inline constexpr std::u16string_view kStoppedCaption = u"Quenzart服务器端已停止运行";

}  // namespace quenzart
