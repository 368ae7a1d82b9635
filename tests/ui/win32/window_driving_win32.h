#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "panel/main_window.h"
#include "tests/support/fakes.h"
#include "ui/win32/main_window_win32.h"
#include "ui/win32/top_level_window_win32.h"

// Driving the Win32 windows in-process, as the operator's mouse and keyboard
// would through the message queue.
namespace quenzart::testing {

inline std::u16string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return std::u16string(text.begin(), text.end());
}

// Handles what is waiting in the thread's queue, as the message loop does.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Put back for the test that looks for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchWindowMessage(message);
  }
}

// A key pressed in a control, through the message loop's dialog handling;
// shifted, with Shift held down.
inline void PressKey(HWND control, WPARAM key, bool shifted = false) {
  SetFocus(control);
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shifted ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
  PumpMessages();
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

inline void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  PumpMessages();
}

inline bool IsChecked(HWND option) {
  return SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A control's rectangle in pixels from the client area of its window.
inline RECT RectInWindow(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetAncestor(control, GA_ROOT), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

inline UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

inline int Pixels(int twips) {
  return MulDiv(twips, static_cast<int>(ScreenDpi()), 1440);
}

struct CaptionSearch {
  std::u16string caption;
  std::vector<HWND> found;
};

inline BOOL CALLBACK CollectCaptioned(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<CaptionSearch*>(parameter);
  if (IsWindowVisible(window) && WindowText(window) == search.caption)
    search.found.push_back(window);
  return TRUE;
}

// The visible top-level windows of this thread with a caption.
inline std::vector<HWND> WindowsCaptioned(std::u16string_view caption) {
  CaptionSearch search{std::u16string(caption), {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectCaptioned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main window and its handlers over recording fakes, loaded and shown.
struct Win32Panel {
  explicit Win32Panel(const DpiQueries& dpi = SystemDpiQueries()) : window(dpi) {
    window.Connect(form);
    form.Load();
    window.ShowCentred();
    PumpMessages();
  }

  HWND Get(MainControlId id) const { return window.Control(id); }
  bool Enabled(MainControlId id) const { return IsWindowEnabled(Get(id)) != FALSE; }

  FakePlatform fake;
  MainWindowWin32 window;
  MainWindow form{window, fake.program, fake.platform};
};

class Win32WindowTest : public ::testing::Test, protected Win32Panel {};

}  // namespace quenzart::testing
