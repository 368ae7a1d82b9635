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

// labelOf, where given, names the label that captions a field.
template <typename Id>
WindowPlan PlanOf(const WindowLayoutOf<Id>& layout, std::optional<Id> (*labelOf)(Id) = nullptr) {
  WindowPlan plan{std::u16string(layout.caption),
                  layout.clientWidth,
                  layout.clientHeight,
                  layout.fontPoints,
                  layout.sizable,
                  {},
                  {},
                  {}};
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
    plan.controls.push_back({static_cast<int>(control.id), NameOf(control.name, control.index),
                             control.kind, container, std::u16string(control.caption), control.left,
                             control.top, windowLeft, windowTop, control.width, control.height,
                             control.fontPoints, control.flags, room.right - control.left,
                             room.atContainerEdge, label});
    tabIndices.push_back(control.tabIndex);
  }
  plan.tabOrder = TabOrderOf(plan.controls, tabIndices);
  plan.creationOrder = CreationOrderOf(plan);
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

const WindowPlan& MainWindowPlan() {
  static const WindowPlan plan = PlanOf(MainWindowTable(), &LabelOf);
  return plan;
}

const WindowPlan& AboutWindowPlan() {
  static const WindowPlan plan = PlanOf(AboutWindowTable());
  return plan;
}

}  // namespace quenzart
