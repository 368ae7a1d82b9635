#pragma once

namespace quenzart {

class MainWindow;

// The system ending the operator's session or asking the program to end, as
// a window binding learns of it in its event loop: logging off or shutting
// down Windows, SIGTERM, SIGHUP or SIGINT on Linux. The end goes to
// MainWindow::EndSession once, which stops the server and ends the program
// showing nothing that would hold the end up.
class SessionEnd {
 public:
  // From here on, the end goes to the form.
  void Connect(MainWindow& form) { form_ = &form; }
  // The session is ending. MainWindow ends the program once, so a second call
  // does nothing.
  void Ending();

 private:
  MainWindow* form_ = nullptr;
};

}  // namespace quenzart
