// The welcome-message split and both file compositions over arbitrary UTF-16
// field values and welcome message.
//
// - The split has one more segment than the message has line breaks (CR LF,
//   lone CR, lone LF), none holds CR or LF, and joining them with CR LF gives
//   the message with every break written as CR LF.
// - quenzartsrv.conf is "Key=value" lines joined by CR LF: each key once, in
//   order (the speed class's key left out when none is selected), one "MotdLine=" line per
//   segment, and "AllowWebAccess=1" last with nothing after it. No value holds
//   CR or LF; a value is its field with each CR or LF written as a blank.
// - quenzartsrv.ini is "[Last]", the same keys less "IP", and one "MotdLine="
//   line, each line ending in CR LF. The stored message decodes back to the
//   segments joined by CR LF when no segment holds "@".
// - Read back through the profile parser, each field whose value survives
//   the parser's trimming and unquoting unchanged comes back as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "panel/settings_fields.h"
#include "platform/profile_parser.h"
#include "settings/settings_files.h"
#include "settings/welcome_message.h"

namespace {

using namespace quenzart;
using fuzz::Utf16Units;

bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

std::u16string Blanked(std::u16string_view value) {
  std::u16string text(value);
  for (char16_t& c : text) {
    if (IsLineBreak(c)) c = u' ';
  }
  return text;
}

std::vector<std::u16string_view> SplitAtCrLf(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  for (;;) {
    const auto end = text.find(u"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) return lines;
    text.remove_prefix(end + 2);
  }
}

std::u16string JoinWithCrLf(const std::vector<std::u16string>& segments) {
  std::u16string text;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += segments[i];
  }
  return text;
}

// The message with each of its line breaks written as CR LF.
std::u16string WithCrLfBreaks(std::u16string_view message) {
  std::u16string text;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == u'\r' && i + 1 < message.size() && message[i + 1] == u'\n') ++i;
    if (IsLineBreak(message[i])) {
      text += u"\r\n";
    } else {
      text += message[i];
    }
  }
  return text;
}

// Whether the profile parser hands the value back untouched: no NUL, no
// blank at either end, no pair of quotes around it.
bool SurvivesTheParser(std::u16string_view value) {
  if (value.find(u'\0') != std::u16string_view::npos) return false;
  if (TrimProfileBlanks(value).size() != value.size()) return false;
  return !(value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
           value.back() == value.front());
}

struct Line {
  std::u16string key;
  std::u16string value;
};

// The lines a file holds for the settings, in order; the saved-settings
// file's welcome message is checked on its own.
std::vector<Line> ExpectedLines(const PanelSettings& settings, bool serverConfig,
                                const std::vector<std::u16string>& segments) {
  std::vector<Line> lines;
  for (const SettingsValue& setting : settings) {
    const std::u16string key(setting.key);
    if (setting.form == ValueForm::WelcomeMessage) {
      if (!serverConfig) continue;
      for (const std::u16string& segment : segments) lines.push_back({key, segment});
    } else if (serverConfig || setting.files == SettingsFiles::Both) {
      lines.push_back({key, Blanked(setting.value)});
    }
  }
  return lines;
}

void CheckLines(const std::vector<std::u16string_view>& actual, std::size_t first,
                const std::vector<Line>& expected) {
  FUZZ_CHECK(actual.size() >= first + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::u16string_view line = actual[first + i];
    FUZZ_CHECK(line.find_first_of(u"\r\n") == std::u16string_view::npos);
    const std::u16string prefix = expected[i].key + u"=";
    FUZZ_CHECK(line.starts_with(prefix));
    FUZZ_CHECK(line.substr(prefix.size()) == expected[i].value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The panel's own settings, each with any value; the speed class may be
  // left out, as when no option is selected.
  PanelSettings settings;
  for (const SettingsField& field : SettingsFields()) {
    if (field.kind == FieldKind::SpeedClass && input.ConsumeBool()) continue;
    SettingsValue setting{field.key, {}, field.files, ValueForm::Line};
    if (field.kind == FieldKind::WelcomeMessage) {
      setting.form = ValueForm::WelcomeMessage;
    } else {
      setting.value = Utf16Units(input.ConsumeRandomLengthString(64));
    }
    settings.push_back(std::move(setting));
  }
  FUZZ_CHECK(settings.back().form == ValueForm::WelcomeMessage);
  settings.back().value = Utf16Units(input.ConsumeRemainingBytesAsString());

  // The split.
  const std::u16string& message = settings.back().value;
  const std::vector<std::u16string> segments = SplitWelcomeMessage(message);
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == u'\r' && i + 1 < message.size() && message[i + 1] == u'\n') ++i;
    if (IsLineBreak(message[i])) ++breaks;
  }
  FUZZ_CHECK(segments.size() == breaks + 1);
  for (const std::u16string& segment : segments) {
    FUZZ_CHECK(segment.find_first_of(u"\r\n") == std::u16string::npos);
  }
  FUZZ_CHECK(JoinWithCrLf(segments) == WithCrLfBreaks(message));

  // The server configuration.
  const std::u16string config = ComposeServerConfig(settings);
  const auto configLines = SplitAtCrLf(config);
  const std::vector<Line> expectedConfig = ExpectedLines(settings, /*serverConfig=*/true, segments);
  CheckLines(configLines, 0, expectedConfig);
  FUZZ_CHECK(configLines.size() == expectedConfig.size() + 1);
  FUZZ_CHECK(configLines.back() == u"AllowWebAccess=1");

  // The saved settings.
  const std::u16string saved = ComposeSavedSettings(settings);
  FUZZ_CHECK(saved.ends_with(u"\r\n"));
  const auto savedLines = SplitAtCrLf(std::u16string_view(saved).substr(0, saved.size() - 2));
  FUZZ_CHECK(savedLines.front() == u"[Last]");
  const std::vector<Line> expectedSaved = ExpectedLines(settings, /*serverConfig=*/false, segments);
  CheckLines(savedLines, 1, expectedSaved);
  FUZZ_CHECK(savedLines.size() == expectedSaved.size() + 2);
  const std::u16string_view motd = savedLines.back();
  FUZZ_CHECK(motd.starts_with(u"MotdLine="));
  FUZZ_CHECK(motd.find_first_of(u"\r\n") == std::u16string_view::npos);
  const std::u16string_view stored = motd.substr(9);
  if (message.find(u'@') == std::u16string::npos) {
    FUZZ_CHECK(DecodeWelcomeMessage(stored) == JoinWithCrLf(segments));
  }

  // Back through the profile parser, as the next start of the panel reads it.
  const ParsedProfile parsed(saved);
  for (const SettingsValue& setting : settings) {
    if (setting.form != ValueForm::Line || setting.files != SettingsFiles::Both) continue;
    const std::u16string written = Blanked(setting.value);
    if (!SurvivesTheParser(written)) continue;
    const auto value = parsed.Lookup(u"last", setting.key);
    FUZZ_CHECK(value.has_value() && *value == written);
  }
  if (SurvivesTheParser(stored)) {
    const auto value = parsed.Lookup(u"Last", u"MotdLine");
    FUZZ_CHECK(value.has_value() && *value == stored);
  }
  return 0;
}
