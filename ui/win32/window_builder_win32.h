#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "panel/window_plan.h"

namespace quenzart {

// Dots per inch of a screen at 100 %, and the message that a window gets when
// it moves to a screen of another scale (Windows 8.1 and later): named here,
// since the headers of the oldest Windows served know neither.
inline constexpr UINT kDefaultDpi = 96;
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// Control identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Esc: no button of the panel answers to them.
inline constexpr int kFirstControlId = 100;

// Pixels for twips at a number of dots per inch.
int PixelsOfTwips(int twips, UINT dpi);

// The controls of one top-level window, built from its plan.
class WindowControls {
 public:
  explicit WindowControls(WindowPlan plan);
  ~WindowControls();
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  // Creates the controls as children of the window, laid out for a number of
  // dots per inch, in the plan's creation order: the dialog manager tabs
  // through them in that order.
  void Create(HWND window, UINT dpi);
  // Places the controls and sets their fonts for a number of dots per inch.
  void Layout(UINT dpi);

  HWND Control(int key) const { return controls_.at(key); }
  std::optional<int> KeyOfControlId(int controlId) const;
  const PlannedControl* PlannedControlOf(HWND control) const;
  const WindowPlan& plan() const { return plan_; }

  // Selects an option button and clears the others of its frame.
  void SelectOption(int key);
  // The tab stop of an option frame is its selected button.
  void MoveTabStopToSelectedOption(int key);

  // The window class and styles of a control, as the window creates it;
  // previous is the control that takes the focus before it, if any.
  struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
  };
  ControlClass ClassOf(const PlannedControl& control, const PlannedControl* previous) const;

 private:
  // A device context in which captions are measured, for one pass over the
  // controls.
  struct MeasuringContext {
    MeasuringContext();
    ~MeasuringContext();
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC dc;
  };
  static HWND CreateControl(HWND window, const PlannedControl& control, const ControlClass& kind,
                            const RECT& rect);
  RECT RectOf(const PlannedControl& control, HFONT font, const MeasuringContext& measuring) const;
  HFONT Font(double points, bool bold);
  void FreeFonts();

  WindowPlan plan_;
  std::map<int, HWND> controls_;
  std::map<std::pair<int, bool>, HFONT> fonts_;  // by tenths of a point and weight
  UINT dpi_ = kDefaultDpi;
};

}  // namespace quenzart
