#include "bench/shown_content.h"

#include "bench/typical_settings.h"
#include "panel/main_window_controls.h"
#include "panel/settings_fields.h"
#include "tests/support/fakes.h"

namespace quenzart::bench {

std::vector<ShownControl> MainWindowAtFirstPaint() {
  // The panel's own restore, over a view that only holds what it is told.
  testing::Journal journal;
  testing::FakeView view(journal);
  const PanelSettings settings = TypicalSettings();
  for (const SettingsField& field : SettingsFields()) {
    const bool shownAtStart = field.restoreStep > 0 || field.control == MainControlId::ServerIpBox;
    if (!shownAtStart) continue;
    for (const SettingsValue& setting : settings) {
      if (setting.key == field.key) RestoreField(view, field, setting.value);
    }
  }

  const WindowPlan& plan = MainWindowPlan();
  std::vector<ShownControl> ordered;
  for (const int key : plan.creationOrder) {
    const PlannedControl& control = plan.Control(key);
    const auto id = static_cast<MainControlId>(key);
    const auto text = view.texts.find(id);
    ordered.push_back({&control, text != view.texts.end() ? text->second : control.caption,
                       view.selected.count(id) > 0});
  }
  return ordered;
}

}  // namespace quenzart::bench
