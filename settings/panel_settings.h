#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenzart {

// The files a setting is written to: the server's configuration takes them
// all, the saved-settings file all but those the panel never restores.
enum class SettingsFiles : std::uint8_t { ServerConfigOnly, Both };

// How a value is written: one "Key=value" line, or the welcome message, which
// each file writes in its own way.
enum class ValueForm : std::uint8_t { Line, WelcomeMessage };

struct SettingsValue {
  std::u16string_view key;
  std::u16string value;  // exactly as typed; a welcome message's lines end in CR LF
  SettingsFiles files = SettingsFiles::Both;
  ValueForm form = ValueForm::Line;
};

// The values of the main window at the moment of a Start, in file order.
using PanelSettings = std::vector<SettingsValue>;

}  // namespace quenzart
