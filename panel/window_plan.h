#pragma once

#include <optional>
#include <string>
#include <vector>

#include "panel/layout.h"

namespace quenzart {

// One control of a window as every binding builds it, taken from the
// window's layout table. Twips throughout.
struct PlannedControl {
  int key;           // the layout's id as a number
  std::string name;  // the form's name of the control, with its index: "Label1(6)"
  ControlKind kind;
  std::optional<int> container;  // the key of the frame it stands in
  std::u16string caption;
  int left, top;              // in the container's client area
  int windowLeft, windowTop;  // the same place in the window's client area
  int width, height;
  double fontPoints;  // 0: the window's font
  ControlFlags flags;
  // How far right of its left edge the control may grow for its caption, and
  // whether that is the container's edge rather than the next control.
  int captionRoom;
  bool captionRoomAtContainerEdge;
  std::optional<int> label;  // the key of the label that captions this field
};

// A window as the bindings build it: its controls, the order in which they
// take the focus and the order in which they are created.
struct WindowPlan {
  std::u16string caption;
  int clientWidth, clientHeight;           // twips
  double fontPoints;                       // 0: the toolkit's or the system's font
  bool sizable;                            // else fixed, with no minimize button
  std::vector<PlannedControl> controls{};  // in table order, frames before what they hold
  // The keys of the controls that take the focus, in ascending tab index:
  // Tab goes through them in this order.
  std::vector<int> tabOrder{};
  // The keys of all controls in the order in which they are created, which
  // is the order of the controls on the screen (z-order): frames and the
  // labels of no field first, then the controls that take the focus in tab
  // order, each field right after its label, where screen readers look for
  // its name.
  std::vector<int> creationOrder{};
  // The option buttons of each frame, in table order: one group each, which
  // Tab enters at one of its buttons and the arrow keys go round.
  std::vector<std::vector<int>> optionGroups{};

  // The control that has the focus when the window is shown: the first in
  // tab order.
  int FirstFocus() const { return tabOrder.front(); }
  const PlannedControl& Control(int key) const;
  // The group of an option button.
  const std::vector<int>& OptionGroupOf(int key) const;
};

// The one button of an option group that Tab stops at: the selected one, or
// the first while none is selected, so that the group stays within reach.
// The buttons go by their keys, or by what a binding made of them.
template <typename Button, typename IsSelected>
Button TabStopOf(const std::vector<Button>& group, IsSelected isSelected) {
  for (const Button& button : group) {
    if (isSelected(button)) return button;
  }
  return group.front();
}

// Labels and frames never take the focus; every other control does.
bool TakesFocus(ControlKind kind);

// The plans of the main window and the About window, worked out once.
const WindowPlan& MainWindowPlan();
const WindowPlan& AboutWindowPlan();

}  // namespace quenzart
