#include "app/panel_win32.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "panel/main_window_layout.h"
#include "platform/native_platform.h"
#include "platform/win32/wide_text_win32.h"
#include "ui/win32/application_win32.h"

namespace quenzart {

int RunPanel() {
  // The visual styles of the manifest's common controls.
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&classes);
  try {
    Win32PanelBinding binding;
    NativePlatform native;
    return RunPanelProgram(binding, native.platform());
  } catch (const std::exception& error) {
    const std::wstring text = WideFromUtf8(error.what());
    MessageBoxW(nullptr, text.c_str(), ToWide(kProgramTitle).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
}

}  // namespace quenzart
