#include "ui/win32/about_window_win32.h"

#include "panel/about_window_layout.h"

namespace quenzart {

AboutWindowWin32::AboutWindowWin32(const DpiQueries& dpi)
    : TopLevelWindow(AboutWindowPlan(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, dpi) {
  Create();
}

void AboutWindowWin32::Show() {
  ShowWithFirstFocus();
}

HWND AboutWindowWin32::Control(AboutControlId id) const {
  return controls().Control(static_cast<int>(id));
}

void AboutWindowWin32::OnClick(int key) {
  if (key == static_cast<int>(AboutControlId::OkButton)) Destroy();
}

}  // namespace quenzart
