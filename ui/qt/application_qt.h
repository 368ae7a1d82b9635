#pragma once

#include "panel/panel_program.h"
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
  // The system asks the program to end (a termination signal), as learnt
  // within the event loop: the form stops the server and ends the program,
  // showing nothing that would hold the end up.
  void EndSession();

 private:
  MainWindowQt window_;
  QtProgramControl program_;
  MainWindow* form_ = nullptr;
};

}  // namespace quenzart
