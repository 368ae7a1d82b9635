#include <windows.h>

#include <cstdlib>
#include <string>

#include "panel/about_window_layout.h"
#include "tests/ui/win32/window_driving_win32.h"

namespace quenzart::testing {
namespace {

using C = MainControlId;
using A = AboutControlId;

TEST_F(Win32WindowTest, AboutWindowIsFixedUnownedAndBuiltFromItsTable) {
  Click(Get(C::AboutButton));
  ASSERT_NE(window.About(), nullptr);
  HWND about = window.About()->Handle();
  EXPECT_EQ(GetWindow(about, GW_OWNER), nullptr);
  const LONG_PTR style = GetWindowLongPtrW(about, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));

  RECT client;
  GetClientRect(about, &client);
  EXPECT_EQ(client.right, Pixels(4680));
  EXPECT_EQ(client.bottom, Pixels(3390));
  RECT frame, work;
  GetWindowRect(about, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);

  HDC dc = GetDC(about);
  for (const AboutControlLayout& control : AboutWindowTable().controls) {
    SCOPED_TRACE(std::string(control.name));
    HWND handle = window.About()->Control(control.id);
    EXPECT_EQ(WindowText(handle), control.caption);
    int left = control.left;
    int top = control.top;
    for (const AboutControlLayout& frame : AboutWindowTable().controls) {
      if (control.container && frame.id == *control.container) {
        left += frame.left;
        top += frame.top;
      }
    }
    const RECT rect = RectInWindow(handle);
    EXPECT_EQ(rect.left, Pixels(left));
    EXPECT_EQ(rect.top, Pixels(top));
    EXPECT_EQ(rect.bottom - rect.top, Pixels(control.height));
    if (control.kind == ControlKind::Label) {
      SetTextColor(dc, RGB(1, 2, 3));
      SendMessageW(about, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(handle));
      EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_HIGHLIGHT));
    }
  }
  ReleaseDC(about, dc);

  // The button has no font of its own: the system's message font.
  LOGFONTW buttonFont{};
  GetObjectW(
      reinterpret_cast<HFONT>(SendMessageW(window.About()->Control(A::OkButton), WM_GETFONT, 0, 0)),
      sizeof buttonFont, &buttonFont);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  EXPECT_EQ(std::wstring(buttonFont.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
}

}  // namespace
}  // namespace quenzart::testing
