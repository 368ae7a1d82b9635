#pragma once

#include "panel/panel_program.h"
#include "ui/win32/main_window_win32.h"
#include "ui/win32/program_control_win32.h"

namespace quenzart {

// The Win32 windows as the program runs them: the main window, created
// hidden, message boxes over it, and the thread's message loop.
class Win32PanelBinding final : public PanelBinding {
 public:
  Win32PanelBinding();

  MainWindowView& view() override { return window_; }
  ProgramControl& program() override { return program_; }
  void Attach(MainWindow& form) override { window_.Connect(form); }
  int ShowAndRun() override;

 private:
  MainWindowWin32 window_;
  Win32ProgramControl program_;
};

// Runs the messages of the program's windows until the program ends; Tab,
// the arrow keys and the other dialog keys move between the controls.
// Returns the exit code.
int RunMessageLoop();

}  // namespace quenzart
