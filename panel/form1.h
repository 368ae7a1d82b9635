#pragma once

#include <string>
#include <string_view>

#include "panel/controls.h"
#include "panel/form1_view.h"
#include "panel/program_control.h"
#include "platform/platform.h"

namespace quenzart {

// The main window's logic: its flag and its event handlers, over a view of its
// controls and the platform. Every handler runs to its end or stops at the
// first failing platform operation, which it shows to the operator.
class Form1 {
 public:
  Form1(Form1View& view, ProgramControl& program, Platform& platform);

  // Before the window is first shown: the local address, then the settings of
  // the last Start when a saved-settings file is there.
  void Load();
  // The window is being closed; runs as Exit does.
  void Unload();
  // The system is ending the session or asks the program to end (log-off,
  // shut-down, a termination signal): as Unload, but a failed stop of the
  // server is not shown, since nothing may hold up the end.
  void EndSession();

  // A click of a button of the window, the one way into its handler;
  // controls without one ignore it.
  void Click(ControlId control);

  // The panel's own record of having started the server and not yet stopped it.
  bool ServerRunning = false;

 private:
  void StartServer();     // 服务启动: write both files, launch the server
  void StopServer();      // 服务停止: stop the server
  void ShowAbout();       // 关于: show the About window
  void Exit();            // 退出: stop a running server and end the program
  void OpenStatusPage();  // 查看服务器状态: open the status page
  void EnterRunningState();
  void EnterStoppedState();
  void EndProgram(bool showFailedStop);
  std::u16string GetFromINI(std::u16string_view AppName, std::u16string_view KeyName);
  std::u16string SavedSettingsPath();

  Form1View& view_;
  ProgramControl& program_;
  Platform& platform_;
  bool ending_ = false;
};

}  // namespace quenzart
