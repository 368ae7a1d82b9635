#include "ui/win32/application_win32.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "platform/win32/win32_text.h"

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

int RunPanel() {
  // The visual styles of the manifest's common controls.
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&classes);
  try {
    Win32PanelBinding binding;
    return RunPanelProgram(binding);
  } catch (const std::exception& error) {
    const std::wstring text = WideFromUtf8(error.what());
    MessageBoxW(nullptr, text.c_str(), L"QuenzartServer GUI", MB_OK | MB_ICONERROR);
    return 1;
  }
}

}  // namespace quenzart
