#pragma once

#include <memory>

namespace quenzart {

class Form1WindowWin32;

// The panel as the program runs it: the native platform, the main window and
// its handlers, wired together, with the window loaded but not yet shown.
class PanelProgram {
 public:
  PanelProgram();
  ~PanelProgram();
  PanelProgram(const PanelProgram&) = delete;
  PanelProgram& operator=(const PanelProgram&) = delete;

  // Shows the main window centred on the screen, focus in the first field.
  void Show();
  Form1WindowWin32& window();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Runs the messages of the program's windows until the program ends; Tab,
// the arrow keys and the other dialog keys move between the controls.
// Returns the exit code.
int RunMessageLoop();

// Runs the panel until it ends; returns the exit code. A failure to build the
// windows is shown in a message box.
int RunPanel();

}  // namespace quenzart
