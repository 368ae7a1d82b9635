#pragma once

#include <string>
#include <string_view>

#include "panel/main_window_controls.h"
#include "panel/main_window_view.h"
#include "panel/program_control.h"
#include "platform/platform.h"

namespace quenzart {

// The main window's logic: its flag and its event handlers, over a view of its
// controls and the platform. Every handler runs to its end or stops at the
// first failing platform operation, which it shows to the operator.
class MainWindow {
 public:
  MainWindow(MainWindowView& view, ProgramControl& program, Platform& platform);

  // Before the window is first shown: the local address, then the settings of
  // the last Start when a saved-settings file is there.
  void Load();
  // The window is being closed; runs as Exit does. Like every handler, it
  // does nothing once the program is ending, so a binding forwards its
  // windows' events without a record of its own.
  void Unload();
  // The system is ending the session or asks the program to end (log-off,
  // shut-down, a termination signal): as Unload, but a failed stop of the
  // server is not shown, since nothing may hold up the end.
  void EndSession();

  // A click of a button of the window, the one way into its handler;
  // controls without one ignore it.
  void Click(MainControlId control);

  // The panel's own record of having started the server and not yet stopped it.
  bool ServerRunning() const { return serverRunning_; }

 private:
  void StartServer();     // 服务启动: write both files, launch the server
  void StopServer();      // 服务停止: stop the server
  void ShowAbout();       // 关于: show the About window
  void Exit();            // 退出: stop a running server and end the program
  void OpenStatusPage();  // 查看服务器状态: open the status page
  void EnterRunningState();
  void EnterStoppedState();
  void EndProgram(bool showFailedStop);
  // The value of a key of the saved settings' section, as the restore reads it.
  std::u16string GetFromINI(std::u16string_view section, std::u16string_view key);
  std::u16string SavedSettingsPath();

  MainWindowView& view_;
  ProgramControl& program_;
  Platform& platform_;
  bool serverRunning_ = false;
  bool ending_ = false;
};

}  // namespace quenzart
