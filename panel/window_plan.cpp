#include "panel/window_plan.h"
#include "panel/settings_fields.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "panel/about_window_layout.h"
#include "panel/main_window_layout.h"

namespace quenzart {
namespace {

std::string NameOf(std::string_view name, int index) {
  std::string full(name);
  if (index >= 0) full += "(" + std::to_string(index) + ")";
  return full;
}

std::vector<int> TabOrderOf(const std::vector<PlannedControl>& controls,
                            const std::vector<int>& tabIndices) {
  std::vector<std::size_t> focusable;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (TakesFocus(controls[i].kind)) focusable.push_back(i);
  }
  std::stable_sort(focusable.begin(), focusable.end(),
                   [&](std::size_t a, std::size_t b) { return tabIndices[a] < tabIndices[b]; });
  std::vector<int> keys;
  for (const std::size_t i : focusable) keys.push_back(controls[i].key);
  return keys;
}

std::vector<int> CreationOrderOf(const WindowPlan& plan) {
  std::set<int> fieldLabels;
  for (const PlannedControl& control : plan.controls) {
    if (control.label) fieldLabels.insert(*control.label);
  }
  std::vector<int> order;
  for (const PlannedControl& control : plan.controls) {
    if (!TakesFocus(control.kind) && fieldLabels.count(control.key) == 0) {
      order.push_back(control.key);
    }
  }
  for (const int key : plan.tabOrder) {
    if (const std::optional<int> label = plan.Control(key).label) order.push_back(*label);
    order.push_back(key);
  }
  return order;
}

std::vector<std::vector<int>> OptionGroupsOf(const std::vector<PlannedControl>& controls) {
  std::vector<std::vector<int>> groups;
  std::vector<std::optional<int>> frames;
  for (const PlannedControl& control : controls) {
    if (control.kind != ControlKind::OptionButton) continue;
    const auto frame = std::ranges::find(frames, control.container);
    if (frame == frames.end()) {
      frames.push_back(control.container);
      groups.push_back({control.key});
    } else {
      groups[static_cast<std::size_t>(frame - frames.begin())].push_back(control.key);
    }
  }
  return groups;
}

// labelOf, where given, names the label that captions a field.
template <typename Id>
WindowPlan PlanOf(const WindowLayoutOf<Id>& layout, std::optional<Id> (*labelOf)(Id) = nullptr) {
  WindowPlan plan{.caption = std::u16string(layout.caption),
                  .clientWidth = layout.clientWidth,
                  .clientHeight = layout.clientHeight,
                  .fontPoints = layout.fontPoints,
                  .sizable = layout.sizable};
  std::vector<int> tabIndices;
  for (const ControlLayoutOf<Id>& control : layout.controls) {
    int windowLeft = control.left;
    int windowTop = control.top;
    std::optional<int> container;
    if (control.container) {
      for (const ControlLayoutOf<Id>& frame : layout.controls) {
        if (frame.id != *control.container) continue;
        windowLeft += frame.left;
        windowTop += frame.top;
        container = static_cast<int>(frame.id);
      }
    }
    const CaptionRoom room = CaptionRoomOf(layout, control);
    std::optional<int> label;
    if (labelOf != nullptr) {
      if (const std::optional<Id> labelId = labelOf(control.id)) label = static_cast<int>(*labelId);
    }
    plan.controls.push_back({.key = static_cast<int>(control.id),
                             .name = NameOf(control.name, control.index),
                             .kind = control.kind,
                             .container = container,
                             .caption = std::u16string(control.caption),
                             .left = control.left,
                             .top = control.top,
                             .windowLeft = windowLeft,
                             .windowTop = windowTop,
                             .width = control.width,
                             .height = control.height,
                             .fontPoints = control.fontPoints,
                             .flags = control.flags,
                             .captionRoom = room.right - control.left,
                             .captionRoomAtContainerEdge = room.atContainerEdge,
                             .label = label});
    tabIndices.push_back(control.tabIndex);
  }
  plan.tabOrder = TabOrderOf(plan.controls, tabIndices);
  plan.creationOrder = CreationOrderOf(plan);
  plan.optionGroups = OptionGroupsOf(plan.controls);
  return plan;
}

}  // namespace

bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::Frame;
}

const PlannedControl& WindowPlan::Control(int key) const {
  for (const PlannedControl& control : controls) {
    if (control.key == key) return control;
  }
  throw std::logic_error("a control that the window's table does not hold");
}

const std::vector<int>& WindowPlan::OptionGroupOf(int key) const {
  for (const std::vector<int>& group : optionGroups) {
    if (std::ranges::find(group, key) != group.end()) return group;
  }
  throw std::logic_error("a control that is no option button of the window");
}

const WindowPlan& MainWindowPlan() {
  static const WindowPlan plan = PlanOf(MainWindowTable(), &LabelOf);
  return plan;
}

const WindowPlan& AboutWindowPlan() {
  static const WindowPlan plan = PlanOf(AboutWindowTable());
  return plan;
}

}  // namespace quenzart
