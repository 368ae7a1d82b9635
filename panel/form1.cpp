#include "panel/form1.h"

#include <cmath>
#include <vector>

#include "panel/decimal_number.h"
#include "panel/form1_layout.h"
#include "panel/messages.h"
#include "server/command_lines.h"
#include "settings/settings_files.h"
#include "settings/welcome_message.h"

namespace quenzart {
namespace {

using C = ControlId;

// The profile lookup's buffer: 254 bytes of value and the closing zero.
constexpr std::uint32_t kProfileBufferSize = 255;

enum class Restore { Text, SpeedClass, ConnectionType, WelcomeMessage };

struct RestoreStep {
  std::u16string_view section;
  std::u16string_view key;
  Restore apply;
  ControlId control;
};

// The lookups of the start-up restore, in order. Three ask for "last" in small
// letters; section names match whatever their case.
constexpr RestoreStep kRestoreSteps[] = {
    {u"Last", u"ServerName", Restore::Text, C::ServerNameBox},
    {u"Last", u"Location", Restore::Text, C::LocationBox},
    {u"Last", u"URL", Restore::Text, C::HomePageBox},
    {u"Last", u"MaxUsers", Restore::Text, C::MaxUsersBox},
    {u"Last", u"Port", Restore::Text, C::PortBox},
    {u"Last", u"MinPing", Restore::Text, C::MaxPingBox},
    {u"last", u"FloodMsgTime", Restore::Text, C::FloodSecondsBox},
    {u"Last", u"FloodMsgNb", Restore::Text, C::FloodCountBox},
    {u"last", u"MaxConnSet", Restore::SpeedClass, C::SpeedClassOff},
    {u"Last", u"Public", Restore::ConnectionType, C::InternetOption},
    {u"last", u"MotdLine", Restore::WelcomeMessage, C::WelcomeMessageBox},
};

}  // namespace

Form1::Form1(Form1View& view, ProgramControl& program, Platform& platform)
    : view_(view), program_(program), platform_(platform) {}

void Form1::Load() {
  view_.SetText(C::ServerIpBox, platform_.environment.LocalIP());
  if (!platform_.files.FileExists(kSavedSettingsFileName)) return;

  for (const RestoreStep& step : kRestoreSteps) {
    const std::u16string value = GetFromINI(step.section, step.key);
    switch (step.apply) {
      case Restore::Text:
        view_.SetText(step.control, value);
        break;
      case Restore::SpeedClass:
        // Only a whole number that names a button is applied; anything else
        // leaves the selection the window was created with.
        if (const auto number = ParseDecimalNumber(value)) {
          const double index = *number;
          if (index >= 0 && index <= 6 && std::floor(index) == index) {
            view_.Select(kSpeedClassOptions[static_cast<int>(index)]);
          }
        }
        break;
      case Restore::ConnectionType:
        if (const auto number = ParseDecimalNumber(value)) {
          view_.Select(*number == 1 ? C::InternetOption : C::LanOption);
        }
        break;
      case Restore::WelcomeMessage:
        view_.SetText(step.control, value);
        view_.SetText(step.control, DecodeWelcomeMessage(view_.Text(step.control)));
        break;
    }
  }
}

void Form1::Unload() {
  EndProgram(true);
}

void Form1::EndSession() {
  EndProgram(false);
}

void Form1::Click(ControlId control) {
  switch (control) {
    case C::StartButton:
      StartServer();
      break;
    case C::StopButton:
      StopServer();
      break;
    case C::AboutButton:
      ShowAbout();
      break;
    case C::ExitButton:
      Exit();
      break;
    case C::StatusPageButton:
      OpenStatusPage();
      break;
    default:
      break;
  }
}

void Form1::StartServer() {
  const PanelSettings settings = ReadSettings();
  if (auto failure = WriteSettingsFiles(settings, platform_.files)) {
    program_.ReportFailure(DescribeFailure(*failure));
    return;
  }
  if (auto failure = platform_.launcher.Launch(kServerCommandLine, ShowMode::Hide)) {
    program_.ReportFailure(DescribeFailure(*failure));
    return;
  }
  EnterRunningState();

  // The selection ends on the last line of the welcome message, which is
  // always the text after its last line break.
  const std::u16string& message = settings.WelcomeMessage;
  const std::size_t lastLength = SplitWelcomeMessage(message).back().size();
  view_.SetSelection(C::WelcomeMessageBox, message.size() - lastLength, lastLength);
}

void Form1::StopServer() {
  if (auto failure = platform_.launcher.Launch(kStopCommandLine, ShowMode::Hide)) {
    program_.ReportFailure(DescribeFailure(*failure));
    return;
  }
  EnterStoppedState();
}

void Form1::ShowAbout() {
  view_.ShowAboutWindow();
}

void Form1::Exit() {
  EndProgram(true);
}

void Form1::OpenStatusPage() {
  const std::u16string port = view_.Text(C::PortBox);
  const std::u16string line = StatusCommandLine(platform_.environment.LocalIP(), port);
  if (auto failure = platform_.launcher.Launch(line, ShowMode::ShowMinimized)) {
    program_.ReportFailure(DescribeFailure(*failure));
  }
}

PanelSettings Form1::ReadSettings() const {
  PanelSettings settings;
  settings.ServerName = view_.Text(C::ServerNameBox);
  settings.Location = view_.Text(C::LocationBox);
  settings.URL = view_.Text(C::HomePageBox);
  settings.MaxUsers = view_.Text(C::MaxUsersBox);
  settings.Port = view_.Text(C::PortBox);
  settings.Public = view_.IsSelected(C::InternetOption);
  settings.IP = view_.Text(C::ServerIpBox);
  settings.FloodMsgNb = view_.Text(C::FloodCountBox);
  settings.FloodMsgTime = view_.Text(C::FloodSecondsBox);
  settings.MinPing = view_.Text(C::MaxPingBox);
  for (int index = 0; index < 7; ++index) {
    if (view_.IsSelected(kSpeedClassOptions[index])) {
      settings.MaxConnSet = index;
      break;
    }
  }
  settings.WelcomeMessage = view_.Text(C::WelcomeMessageBox);
  return settings;
}

void Form1::EnterRunningState() {
  view_.SetEnabled(C::StartButton, false);
  view_.SetEnabled(C::StopButton, true);
  view_.SetEnabled(C::StatusPageButton, true);
  ServerRunning = true;
  view_.SetCaption(C::StatusLine, kRunningCaption);
}

void Form1::EnterStoppedState() {
  ServerRunning = false;
  view_.SetCaption(C::StatusLine, kStoppedCaption);
  view_.SetEnabled(C::StartButton, true);
  view_.SetEnabled(C::StopButton, false);
  view_.SetEnabled(C::StatusPageButton, false);
}

// Exit and closing: stop a server the panel started, then end. Runs once, so
// the closing that follows the end of the program stops nothing a second time.
void Form1::EndProgram(bool showFailedStop) {
  if (ending_) return;
  ending_ = true;
  if (ServerRunning) {
    const Outcome failure = platform_.launcher.Launch(kStopCommandLine, ShowMode::Hide);
    if (failure && showFailedStop) program_.ReportFailure(DescribeFailedStopOnExit(*failure));
  }
  program_.EndProgram();
}

std::u16string Form1::SavedSettingsPath() {
  // The file that start-up found and that Start writes: the one in the
  // current directory. It is named relative to that directory, so that the
  // path holds no character the ANSI code page may lack, whatever the folder
  // is called. The folder part matters: a bare name would send Windows'
  // lookup to the Windows folder.
  std::u16string path = u".";
  path += platform_.environment.PathSeparator();
  path += kSavedSettingsFileName;
  return path;
}

std::u16string Form1::GetFromINI(std::u16string_view AppName, std::u16string_view KeyName) {
  std::vector<char> buffer(kProfileBufferSize, '\0');
  const AnsiCodec& codec = platform_.codec;
  // Names or a value that the code page in force cannot convert are as good
  // as a file that cannot be read: the lookup gives its default, "".
  const Result<std::string> section = codec.Encode(AppName);
  const Result<std::string> key = codec.Encode(KeyName);
  const Result<std::string> path = codec.Encode(SavedSettingsPath());
  if (!section.ok() || !key.ok() || !path.ok()) return u"";
  std::uint32_t count = platform_.profile.GetPrivateProfileStringA(
      section.value().c_str(), key.value().c_str(), "", buffer.data(), kProfileBufferSize,
      path.value().c_str());
  if (count >= kProfileBufferSize) count = kProfileBufferSize - 1;
  // The value ends at its first zero byte: when the buffer cuts a double-byte
  // character, Windows counts one byte more than the text it leaves.
  const std::string_view value(buffer.data(), count);
  Result<std::u16string> text = codec.Decode(value.substr(0, value.find('\0')));
  return text.ok() ? std::move(text.value()) : u"";
}

}  // namespace quenzart
