#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "panel/main_window_controls.h"
#include "panel/main_window_view.h"
#include "settings/panel_settings.h"

namespace quenzart {

// How a field's value is read from the window and put back into it.
enum class FieldKind : std::uint8_t {
  Text,            // the text of a box
  ConnectionType,  // "1" for the Internet option, "0" for the LAN option
  SpeedClass,      // the index 0..6 of the selected speed class; none: no key
  WelcomeMessage,  // the text of the welcome box, its lines ending in CR LF
};

// One setting of the main window.
struct SettingsField {
  MainControlId control;               // the box, or the frame of a choice's options
  std::optional<MainControlId> label;  // the label that captions a box
  std::u16string_view key;
  FieldKind kind;
  SettingsFiles files;
  // Its place in the start-up restore, from 1, and the section it asks for
  // there; 0 for a field that is not restored.
  int restoreStep;
  std::u16string_view restoreSection;
};

// Every setting, in the order of the files.
std::span<const SettingsField> SettingsFields();

// The label that captions a box, for its accessible name and its place in
// the tab order: the label column of the table.
std::optional<MainControlId> LabelOf(MainControlId field);

// The values the window shows, as Start writes them.
PanelSettings SettingsShownIn(const MainWindowView& view);

// Puts a value read from the saved-settings file back into the window.
void RestoreField(MainWindowView& view, const SettingsField& field, const std::u16string& value);

}  // namespace quenzart
