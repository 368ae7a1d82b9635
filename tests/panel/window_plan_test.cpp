// The plans both window bindings build from: the order of the focus and of
// creation that the dialog manager and screen readers go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "panel/about_window_layout.h"
#include "panel/main_window_controls.h"
#include "panel/main_window_layout.h"
#include "panel/settings_fields.h"
#include "panel/window_plan.h"
#include "tests/support/layout_of.h"

namespace quenzart {
namespace {

using C = MainControlId;

// Every control that takes the focus, once, by ascending tab index; the
// first of them has the focus when the window is shown.
TEST(WindowPlanTest, TabOrderFollowsTheTabIndexFromTheFirstField) {
  const WindowPlan& plan = MainWindowPlan();
  std::size_t focusable = 0;
  for (const PlannedControl& control : plan.controls) focusable += TakesFocus(control.kind);
  ASSERT_EQ(plan.tabOrder.size(), focusable);
  for (std::size_t i = 1; i < plan.tabOrder.size(); ++i) {
    EXPECT_LT(LayoutOf(static_cast<C>(plan.tabOrder[i - 1])).tabIndex,
              LayoutOf(static_cast<C>(plan.tabOrder[i])).tabIndex)
        << plan.Control(plan.tabOrder[i]).name;
  }
  EXPECT_EQ(MainWindowPlan().FirstFocus(), static_cast<int>(C::ServerNameBox));
  EXPECT_EQ(AboutWindowPlan().FirstFocus(), static_cast<int>(AboutControlId::OkButton));
}

// Every control once; frames and the labels of no field before everything
// that takes the focus; each field right after its own label.
TEST(WindowPlanTest, MainWindowCreatesEachFieldRightAfterItsLabel) {
  const WindowPlan& plan = MainWindowPlan();
  const std::vector<int>& order = plan.creationOrder;
  ASSERT_EQ(order.size(), plan.controls.size());
  for (const PlannedControl& control : plan.controls) {
    EXPECT_EQ(std::count(order.begin(), order.end(), control.key), 1) << control.name;
  }
  const auto firstFocusable = std::find_if(
      order.begin(), order.end(), [&](int key) { return TakesFocus(plan.Control(key).kind); });
  for (auto at = order.begin(); at != firstFocusable; ++at) {
    const ControlKind kind = plan.Control(*at).kind;
    EXPECT_TRUE(kind == ControlKind::Frame || kind == ControlKind::Label) << plan.Control(*at).name;
    EXPECT_FALSE(LabelOf(static_cast<C>(*at))) << plan.Control(*at).name;
  }
  for (auto at = firstFocusable; at != order.end(); ++at) {
    const std::optional<MainControlId> label = LabelOf(static_cast<C>(*at));
    if (!label) continue;
    ASSERT_NE(at, order.begin());
    EXPECT_EQ(*(at - 1), static_cast<int>(*label)) << plan.Control(*at).name;
  }
}

// One option group per frame, in table order, for both bindings alike; Tab
// stops at the selected button of a group, or at its first while none is,
// so that a group with nothing selected (a restored speed class out of
// range) can still be reached.
TEST(WindowPlanTest, OptionGroupsAreTheFramesAndTabStopsAtTheSelectedOrTheFirst) {
  const auto key = [](C id) { return static_cast<int>(id); };
  const std::vector<std::vector<int>> expected = {
      {key(C::LanOption), key(C::InternetOption)},
      {key(C::SpeedClassOff), key(C::SpeedClass10Fps), key(C::SpeedClass12Fps),
       key(C::SpeedClass15Fps), key(C::SpeedClass20Fps), key(C::SpeedClass30Fps),
       key(C::SpeedClass60Fps)}};
  EXPECT_EQ(MainWindowPlan().optionGroups, expected);
  EXPECT_TRUE(AboutWindowPlan().optionGroups.empty());

  const std::vector<int>& speeds = MainWindowPlan().OptionGroupOf(key(C::SpeedClass20Fps));
  EXPECT_EQ(TabStopOf(speeds, [&](int k) { return k == key(C::SpeedClass20Fps); }),
            key(C::SpeedClass20Fps));
  EXPECT_EQ(TabStopOf(speeds, [](int) { return false; }), key(C::SpeedClassOff));
}

}  // namespace
}  // namespace quenzart
