#pragma once

#include <string>
#include <vector>

#include "panel/window_plan.h"

namespace quenzart::bench {

// One control of the main window as its first paint shows it.
struct ShownControl {
  const PlannedControl* control;
  std::u16string text;  // caption, or the text of a box; lines end in CR LF
  bool selected;        // option buttons
};

// The main window's controls, in the plan's creation order, as the panel
// shows them when it starts in a folder holding the typical saved settings:
// the restored values in place of the defaults, the options they select, and
// in the server's address box (which the panel fills with the machine's
// address) the typical address.
std::vector<ShownControl> MainWindowAtFirstPaint();

}  // namespace quenzart::bench
