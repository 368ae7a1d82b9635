#pragma once

#include "panel/about_window_layout.h"
#include "ui/win32/top_level_window_win32.h"

namespace quenzart {

// Form2, the About window: fixed size, no minimize or maximize button, no
// owner. Its OK button and its close button unload it: the window and its
// controls are destroyed.
class AboutWindowWin32 final : public TopLevelWindow {
 public:
  explicit AboutWindowWin32(const DpiQueries& dpi = SystemDpiQueries());
  // Shows the window and brings it to the front, the focus on OK.
  void Show();
  HWND Control(AboutControlId id) const;

 protected:
  void OnClick(int key) override;
};

}  // namespace quenzart
