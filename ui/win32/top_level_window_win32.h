#pragma once

#include <windows.h>

#include "ui/win32/window_builder_win32.h"

namespace quenzart {

// What the windows ask the system about dots per inch. GetDpiForWindow and
// AdjustWindowRectExForDpi came with Windows 10 1607 and are null before it;
// a window's DPI is then the system DPI, which its device context gives.
struct DpiQueries {
  UINT(WINAPI* dpiForWindow)(HWND window);
  BOOL(WINAPI* adjustWindowRectExForDpi)
  (LPRECT rect, DWORD style, BOOL menu, DWORD extendedStyle, UINT dpi);
  UINT (*systemDpi)(HWND window);
};

// This system's answers: the newer functions looked up in user32 once.
const DpiQueries& SystemDpiQueries();

// A top-level window with its controls from a window's plan: sized to its
// client area at the DPI of the screen it is on, centred on the primary
// screen, re-laid out when it moves to a screen of another DPI. It hands the
// clicks of its buttons to OnClick and keeps the focus in the control that
// had it when the window is activated again.
class TopLevelWindow {
 public:
  virtual ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  HWND Handle() const { return window_; }
  bool IsOpen() const { return window_ != nullptr; }
  // Shows the window, brings it to the front and puts the focus in the first
  // control in tab order.
  void ShowWithFirstFocus();
  // Destroys the window and its controls, with no event of the panel.
  void Destroy();

 protected:
  TopLevelWindow(WindowPlan plan, DWORD style, const DpiQueries& dpi);
  // Creates the window, hidden, with its controls. Called by the constructor
  // of the derived window, so that its messages reach the derived class.
  void Create();

  // The messages of the window that the derived window does not take.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A click of a push button of the plan.
  virtual void OnClick(int key) = 0;

  const DpiQueries& dpiQueries() const { return dpiQueries_; }
  WindowControls& controls() { return controls_; }
  const WindowControls& controls() const { return controls_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND: a click of a control of the plan.
  void OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_CTLCOLORSTATIC: a highlighted label's colours; its background brush,
  // or null for the system's own colours.
  HBRUSH OnStaticColour(HDC dc, HWND control);
  void OnGetMinMaxInfo(MINMAXINFO& limits) const;
  // WM_NEXTDLGCTL, as the dialog manager answers it.
  void OnNextDialogControl(WPARAM wParam, LPARAM lParam);
  // WM_ACTIVATE: the focus leaving with the window is kept for its return.
  void OnActivate(WPARAM wParam);
  // WM_SETFOCUS: the focus goes back to the control that had it.
  void OnSetFocus();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void SizeToClientArea(UINT dpi, bool centre);
  // Gives the window its needed size, centred on the primary screen's work
  // area or where it stands.
  void PlaceWindow(bool centre);

  WindowControls controls_;
  DWORD style_;
  DpiQueries dpiQueries_;
  HWND window_ = nullptr;
  HWND lastFocus_ = nullptr;
  SIZE neededSize_{0, 0};  // the window's size for its client area at its DPI
};

// Hands one message of the thread's queue to its window: the dialog keys (Tab,
// the arrow keys) move between the controls of the window it is for; Enter
// and Esc click no button and close nothing.
void DispatchWindowMessage(MSG& message);

}  // namespace quenzart
