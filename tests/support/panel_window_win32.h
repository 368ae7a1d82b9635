#pragma once

#include <windows.h>

#include <string>

namespace quenzart::testing {

struct PanelWindowSearch {
  DWORD processId;
  HWND found = nullptr;
};

inline BOOL CALLBACK TakeVisiblePanelWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<PanelWindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (owner == search.processId && IsWindowVisible(window) &&
      std::wstring(caption) == L"QuenzartServer GUI") {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible main window of the panel process processId, or null while it
// has none.
inline HWND VisiblePanelWindowOf(DWORD processId) {
  PanelWindowSearch search{processId};
  EnumWindows(TakeVisiblePanelWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace quenzart::testing
