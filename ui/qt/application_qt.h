#pragma once

#include "panel/panel_program.h"
#include "panel/session_end.h"
#include "ui/qt/main_window_qt.h"
#include "ui/qt/program_control_qt.h"

namespace quenzart {

// The Qt windows as the program runs them: the main window, message boxes
// over it, and the toolkit's event loop. Needs a QApplication.
class QtPanelBinding final : public PanelBinding {
 public:
  QtPanelBinding();

  MainWindowView& view() override { return window_; }
  ProgramControl& program() override { return program_; }
  void Attach(MainWindow& form) override;
  int ShowAndRun() override;
  // Where the system's requests that the program end are reported, from
  // within the event loop.
  SessionEnd& sessionEnd() { return sessionEnd_; }

 private:
  MainWindowQt window_;
  QtProgramControl program_;
  SessionEnd sessionEnd_;
};

}  // namespace quenzart
