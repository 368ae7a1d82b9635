#pragma once

#include "panel/main_window.h"
#include "panel/main_window_view.h"
#include "panel/program_control.h"
#include "platform/platform.h"

namespace quenzart {

// What a window binding gives the program: its main window, what its toolkit
// does for the handlers, and its event loop.
class PanelBinding {
 public:
  virtual ~PanelBinding() = default;
  virtual MainWindowView& view() = 0;
  virtual ProgramControl& program() = 0;
  // From here on, the clicks, the closing of the windows and the end of the
  // session go to the form.
  virtual void Attach(MainWindow& form) = 0;
  // Shows the main window centred on the screen, the focus in the first
  // field, and runs the event loop until the program ends; returns the exit
  // code.
  virtual int ShowAndRun() = 0;
};

// The panel as it runs: the main window's handlers over the binding's window
// and the given platform. The window is loaded before it is shown.
int RunPanelProgram(PanelBinding& binding, Platform& platform);

}  // namespace quenzart
