#include "settings/settings_files.h"

#include <memory>

#include "platform/platform.h"
#include "settings/welcome_message.h"

namespace quenzart {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

// A value must never start a new line of the file: a line break that reached
// a single-line field by pasting is written as a blank.
void AppendLine(std::u16string& text, std::u16string_view key, std::u16string_view value) {
  text += key;
  text += u'=';
  for (const char16_t c : value) text += (c == u'\r' || c == u'\n') ? u' ' : c;
  text += kLineBreak;
}

enum class File { ServerConfig, SavedSettings };

// The server reads the welcome message as one key line per line of it; the
// saved-settings file keeps it on one line, "@" after every line.
void AppendWelcomeMessage(std::u16string& text, const SettingsValue& message, File file) {
  const std::vector<std::u16string> segments = SplitWelcomeMessage(message.value);
  if (file == File::ServerConfig) {
    for (const std::u16string& segment : segments) AppendLine(text, message.key, segment);
    return;
  }
  std::u16string stored;
  for (const std::u16string& segment : segments) {
    stored += segment;
    stored += u'@';
  }
  AppendLine(text, message.key, stored);
}

void AppendValues(std::u16string& text, const PanelSettings& settings, File file) {
  for (const SettingsValue& setting : settings) {
    if (file == File::SavedSettings && setting.files == SettingsFiles::ServerConfigOnly) continue;
    if (setting.form == ValueForm::WelcomeMessage) {
      AppendWelcomeMessage(text, setting, file);
    } else {
      AppendLine(text, setting.key, setting.value);
    }
  }
}

}  // namespace

std::u16string ComposeServerConfig(const PanelSettings& settings) {
  std::u16string text;
  AppendValues(text, settings, File::ServerConfig);
  text += u"AllowWebAccess=1";
  return text;
}

std::u16string ComposeSavedSettings(const PanelSettings& settings) {
  std::u16string text = u"[";
  text += kSavedSettingsSection;
  text += u"]";
  text += kLineBreak;
  AppendValues(text, settings, File::SavedSettings);
  return text;
}

Outcome WriteSettingsFiles(const PanelSettings& settings, FileSystem& files) {
  auto config = files.CreateTextFile(kServerConfigFileName);
  if (!config.ok()) return config.failure();
  auto saved = files.CreateTextFile(kSavedSettingsFileName);
  if (!saved.ok()) return saved.failure();
  if (auto failure = config.value()->Write(ComposeServerConfig(settings))) return failure;
  if (auto failure = saved.value()->Write(ComposeSavedSettings(settings))) return failure;
  if (auto failure = config.value()->Close()) return failure;
  return saved.value()->Close();
}

}  // namespace quenzart
