#include "bench/shown_content.h"

#include <map>

#include "bench/typical_settings.h"
#include "panel/controls.h"
#include "panel/settings_fields.h"

namespace quenzart::bench {

std::vector<ShownControl> Form1AtFirstPaint() {
  const WindowPlan& plan = Form1Plan();
  std::map<int, ShownControl> shown;
  for (const PlannedControl& control : plan.controls) {
    shown.emplace(control.key, ShownControl{&control, control.caption, control.flags.selected});
  }
  auto select = [&](ControlId option) {
    const PlannedControl& chosen = plan.Control(static_cast<int>(option));
    for (auto& [key, entry] : shown) {
      if (entry.control->kind == ControlKind::OptionButton &&
          entry.control->container == chosen.container) {
        entry.selected = key == chosen.key;
      }
    }
  };

  const PanelSettings settings = TypicalSettings();
  for (const SettingsField& field : SettingsFields()) {
    const bool shownAtStart = field.restoreStep > 0 || field.control == ControlId::ServerIpBox;
    if (!shownAtStart) continue;
    for (const SettingsValue& setting : settings) {
      if (setting.key != field.key) continue;
      switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::WelcomeMessage:
          shown.at(static_cast<int>(field.control)).text = setting.value;
          break;
        case FieldKind::ConnectionType:
          select(setting.value == u"1" ? ControlId::InternetOption : ControlId::LanOption);
          break;
        case FieldKind::SpeedClass:
          select(kSpeedClassOptions[setting.value.at(0) - u'0']);
          break;
      }
    }
  }

  std::vector<ShownControl> ordered;
  for (const int key : plan.creationOrder) ordered.push_back(shown.at(key));
  return ordered;
}

}  // namespace quenzart::bench
