#pragma once

#include "panel/about_window_controls.h"
#include "panel/layout.h"

namespace quenzart {

using AboutControlLayout = ControlLayoutOf<AboutControlId>;
using AboutWindowLayout = WindowLayoutOf<AboutControlId>;

// The About window's layout table.
const AboutWindowLayout& AboutWindowTable();

}  // namespace quenzart
