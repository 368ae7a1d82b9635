#pragma once

#include <string_view>

#include "panel/layout.h"
#include "panel/main_window_controls.h"

namespace quenzart {

using MainControlLayout = ControlLayoutOf<MainControlId>;
using MainWindowLayout = WindowLayoutOf<MainControlId>;

// The main window's layout table.
const MainWindowLayout& MainWindowTable();

// The program's name: the main window's caption, and the title of every
// message box the program shows.
inline constexpr std::u16string_view kProgramTitle = u"QuenzartServer GUI";

// Status-line texts of the running and the stopped state.
inline constexpr std::u16string_view kRunningCaption = u"Quenzart服务器端正在运行.....";
inline constexpr std::u16string_view kStoppedCaption = u"Quenzart服务器端已停止运行";

}  // namespace quenzart
