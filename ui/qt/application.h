#pragma once

#include <QSocketNotifier>

#include <memory>

#include "panel/panel_program.h"
#include "ui/qt/form1_window.h"
#include "ui/qt/qt_program_control.h"

namespace quenzart {

// The Qt windows as the program runs them: the main window, message boxes
// over it, and the toolkit's event loop, in which a request of the system to
// end the program (SIGTERM and the like) ends it as the end of a session does.
// Needs a QApplication.
class QtPanelBinding final : public PanelBinding {
 public:
  QtPanelBinding();

  Form1View& view() override { return window_; }
  ProgramControl& program() override { return program_; }
  void Attach(Form1& form) override;
  int ShowAndRun() override;

 private:
  Form1Window window_;
  QtProgramControl program_;
  std::unique_ptr<QSocketNotifier> termination_;
};

// Creates the application, runs the panel until it ends, returns the exit code.
int RunPanel(int argc, char** argv);

}  // namespace quenzart
