#include "panel/main_window.h"

#include <algorithm>
#include <vector>

#include "panel/main_window_layout.h"
#include "panel/messages.h"
#include "panel/settings_fields.h"
#include "platform/profile_lookup.h"
#include "server_contract/command_lines.h"
#include "settings/settings_files.h"
#include "settings/welcome_message.h"

namespace quenzart {
namespace {

using C = MainControlId;

}  // namespace

MainWindow::MainWindow(MainWindowView& view, ProgramControl& program, Platform& platform)
    : view_(view), program_(program), platform_(platform) {}

void MainWindow::Load() {
  view_.SetText(C::ServerIpBox, platform_.environment.LocalIP());
  if (!platform_.files.FileExists(kSavedSettingsFileName)) return;

  // The fields in the order of the restore's lookups.
  std::vector<const SettingsField*> restored;
  for (const SettingsField& field : SettingsFields()) {
    if (field.restoreStep > 0) restored.push_back(&field);
  }
  std::ranges::sort(restored, {}, &SettingsField::restoreStep);
  for (const SettingsField* field : restored) {
    RestoreField(view_, *field, GetFromINI(field->restoreSection, field->key));
  }
}

void MainWindow::Unload() {
  EndProgram(true);
}

void MainWindow::EndSession() {
  EndProgram(false);
}

void MainWindow::Click(MainControlId control) {
  if (ending_) return;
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

void MainWindow::StartServer() {
  const PanelSettings settings = SettingsShownIn(view_);
  const std::u16string message = view_.Text(C::WelcomeMessageBox);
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
  const std::size_t lastLength = SplitWelcomeMessage(message).back().size();
  view_.SetSelection(C::WelcomeMessageBox, message.size() - lastLength, lastLength);
}

void MainWindow::StopServer() {
  if (auto failure = platform_.launcher.Stop(kServerStop)) {
    program_.ReportFailure(DescribeFailure(*failure));
    return;
  }
  EnterStoppedState();
}

void MainWindow::ShowAbout() {
  view_.ShowAboutWindow();
}

void MainWindow::Exit() {
  EndProgram(true);
}

void MainWindow::OpenStatusPage() {
  const std::u16string port = view_.Text(C::PortBox);
  if (auto failure =
          platform_.launcher.OpenPage(StatusPage(platform_.environment.LocalIP(), port))) {
    program_.ReportFailure(DescribeFailure(*failure));
  }
}

void MainWindow::EnterRunningState() {
  view_.SetEnabled(C::StartButton, false);
  view_.SetEnabled(C::StopButton, true);
  view_.SetEnabled(C::StatusPageButton, true);
  serverRunning_ = true;
  view_.SetCaption(C::StatusLine, kRunningCaption);
}

void MainWindow::EnterStoppedState() {
  serverRunning_ = false;
  view_.SetCaption(C::StatusLine, kStoppedCaption);
  view_.SetEnabled(C::StartButton, true);
  view_.SetEnabled(C::StopButton, false);
  view_.SetEnabled(C::StatusPageButton, false);
}

// Exit and closing: stop a server the panel started, then end. Runs once, so
// the closing that follows the end of the program stops nothing a second time.
void MainWindow::EndProgram(bool showFailedStop) {
  if (ending_) return;
  ending_ = true;
  if (serverRunning_) {
    const Outcome failure = platform_.launcher.Stop(kServerStop);
    if (failure && showFailedStop) program_.ReportFailure(DescribeFailedStopOnExit(*failure));
  }
  program_.EndProgram();
}

std::u16string MainWindow::SavedSettingsPath() {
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

std::u16string MainWindow::GetFromINI(std::u16string_view section, std::u16string_view key) {
  return LookUpProfileText(platform_.profile, platform_.codec, section, key, SavedSettingsPath());
}

}  // namespace quenzart
