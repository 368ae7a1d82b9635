// The content floor of the Windows start-up figure: a bare window of the
// panel's client size and caption, themed as the panel is (its manifest and
// common controls), that creates the panel's 38 controls with the classes,
// styles, texts and font the panel gives them, at the places of its table,
// and does nothing else: no layout, no restore, no logic. What is left of
// the panel's start-up above this is its own work, not what the window must
// show.

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <utility>

#include "bench/shown_content.h"
#include "ui/win32/window_builder_win32.h"

namespace {

using quenzart::ControlKind;
using quenzart::PlannedControl;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring Wide(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&classes);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"QuenzartContentWindow";
  RegisterClassExW(&windowClass);

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  auto pixels = [dpi](int twips) { return MulDiv(twips, dpi, 1440); };

  const quenzart::WindowPlan& plan = quenzart::MainWindowPlan();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
  RECT frame{0, 0, pixels(plan.clientWidth), pixels(plan.clientHeight)};
  AdjustWindowRect(&frame, style, FALSE);
  const std::wstring caption = Wide(plan.caption);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, caption.c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  std::map<std::pair<int, bool>, HFONT> fonts;
  auto font = [&](double points, bool bold) {
    const int tenths = static_cast<int>((points > 0 ? points : plan.fontPoints) * 10 + 0.5);
    HFONT& made = fonts[{tenths, bold}];
    if (made == nullptr) {
      made = CreateFontW(-MulDiv(tenths, dpi, 720), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                         FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    }
    return made;
  };

  const PlannedControl* previous = nullptr;
  int id = 100;
  for (const quenzart::bench::ShownControl& shown : quenzart::bench::MainWindowAtFirstPaint()) {
    const PlannedControl& control = *shown.control;
    const quenzart::WindowControls::ControlClass kind =
        quenzart::WindowControls::ClassOf(control, previous);
    const std::wstring text = Wide(shown.text);
    HWND handle = CreateWindowExW(
        kind.extendedStyle, kind.className, text.c_str(), kind.style, pixels(control.windowLeft),
        pixels(control.windowTop), pixels(control.width), pixels(control.height), window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
    if (handle == nullptr) return 1;
    SendMessageW(handle, WM_SETFONT,
                 reinterpret_cast<WPARAM>(font(control.fontPoints, control.flags.bold)), FALSE);
    if (shown.selected) SendMessageW(handle, BM_SETCHECK, BST_CHECKED, 0);
    if (control.kind != ControlKind::Label && control.kind != ControlKind::Frame) {
      previous = &control;
    }
  }

  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  for (auto& [key, made] : fonts) DeleteObject(made);
  return 0;
}
