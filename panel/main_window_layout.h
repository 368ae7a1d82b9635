#pragma once

#include <string_view>

#include "panel/layout.h"
#include "panel/main_window_controls.h"

namespace quenzart {

using MainControlLayout = ControlLayoutOf<MainControlId>;
using MainWindowLayout = WindowLayoutOf<MainControlId>;

// The main window's layout table.
const MainWindowLayout& MainWindowTable();

// Status-line texts of the running and the stopped state.
inline constexpr std::u16string_view kRunningCaption = u"Quenzart服务器端正在运行.....";
inline constexpr std::u16string_view kStoppedCaption = u"Quenzart服务器端已停止运行";

}  // namespace quenzart
