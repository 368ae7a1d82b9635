#include "platform/win32/application_win32.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "panel/form1.h"
#include "platform/native_platform.h"
#include "platform/win32/form1_window_win32.h"
#include "platform/win32/win32_program_control.h"
#include "platform/win32/win32_text.h"

namespace quenzart {

struct PanelProgram::Parts {
  Parts()
      : program([this] { window.DestroyWindows(); }),
        native(program),
        form(window, native.platform()) {}

  Form1WindowWin32 window;
  Win32ProgramControl program;
  NativePlatform native;
  Form1 form;
};

PanelProgram::PanelProgram() : parts_(std::make_unique<Parts>()) {
  parts_->program.SetMessageOwner(parts_->window.Handle());
  parts_->window.Connect(parts_->form);
  parts_->form.Load();
}

PanelProgram::~PanelProgram() = default;

void PanelProgram::Show() {
  parts_->window.ShowCentred();
}

Form1WindowWin32& PanelProgram::window() {
  return parts_->window;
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
    PanelProgram panel;
    panel.Show();
    return RunMessageLoop();
  } catch (const std::exception& error) {
    const std::wstring text = WideFromUtf8(error.what());
    MessageBoxW(nullptr, text.c_str(), L"QuenzartServer GUI", MB_OK | MB_ICONERROR);
    return 1;
  }
}

}  // namespace quenzart
