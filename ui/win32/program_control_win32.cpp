#include "ui/win32/program_control_win32.h"

#include "panel/main_window_layout.h"
#include "platform/win32/wide_text_win32.h"

namespace quenzart {

void Win32ProgramControl::ReportFailure(std::u16string_view message) {
  HWND owner = owner_ != nullptr && IsWindow(owner_) ? owner_ : nullptr;
  MessageBoxW(owner, ToWide(message).c_str(), ToWide(kProgramTitle).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Win32ProgramControl::EndProgram() {
  if (onEnd_) onEnd_();
  PostQuitMessage(0);
}

}  // namespace quenzart
