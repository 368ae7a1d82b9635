#include "ui/win32/application_win32.h"

#include <windows.h>

namespace quenzart {

Win32PanelBinding::Win32PanelBinding() : program_([this] { window_.DestroyWindows(); }) {
  program_.SetMessageOwner(window_.Handle());
}

int Win32PanelBinding::ShowAndRun() {
  window_.ShowCentred();
  return RunMessageLoop();
}

int RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchWindowMessage(message);
  return static_cast<int>(message.wParam);
}
}  // namespace quenzart
