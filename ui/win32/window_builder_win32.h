#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panel/layout.h"

namespace quenzart {

// One control of a window, taken from its layout table. Win32 controls stand
// beside their frame rather than inside it, so the rectangle is in twips from
// the window's client area.
struct PlacedControl {
  int key;  // the layout's id as a number
  ControlKind kind;
  std::optional<int> container;
  std::u16string caption;
  int left, top, width, height;
  int tabIndex;
  double fontPoints;  // 0: the window's font
  ControlFlags flags;
  int captionRight;          // how far the control may grow for its caption
  std::optional<int> label;  // the key of the label that captions this field
};

struct WindowPlan {
  std::u16string caption;
  int clientWidth, clientHeight;  // twips
  double fontPoints;              // 0: the system's message font
  bool sizable;
  std::vector<PlacedControl> controls;
};

// labelOf, where given, names the label that captions a field.
template <typename Id>
WindowPlan PlanOf(const WindowLayoutOf<Id>& layout, std::optional<Id> (*labelOf)(Id) = nullptr) {
  WindowPlan plan{std::u16string(layout.caption),
                  layout.clientWidth,
                  layout.clientHeight,
                  layout.fontPoints,
                  layout.sizable,
                  {}};
  for (const ControlLayoutOf<Id>& control : layout.controls) {
    int left = control.left;
    int top = control.top;
    std::optional<int> container;
    if (control.container) {
      for (const ControlLayoutOf<Id>& frame : layout.controls) {
        if (frame.id != *control.container) continue;
        left += frame.left;
        top += frame.top;
        container = static_cast<int>(frame.id);
      }
    }
    // Both positions are in the window's coordinates, like the plan's.
    const int captionRight = CaptionRoomOf(layout, control).right + (left - control.left);
    std::optional<int> label;
    if (labelOf != nullptr) {
      if (const std::optional<Id> labelId = labelOf(control.id)) label = static_cast<int>(*labelId);
    }
    plan.controls.push_back({static_cast<int>(control.id), control.kind, container,
                             std::u16string(control.caption), left, top, control.width,
                             control.height, control.tabIndex, control.fontPoints, control.flags,
                             captionRight, label});
  }
  return plan;
}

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

// The controls of one top-level window, built from its table.
class WindowControls {
 public:
  explicit WindowControls(WindowPlan plan);
  ~WindowControls();
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  // Creates the controls as children of the window, laid out for a number of
  // dots per inch: frames and the labels of
  // no field first, then the controls that take the focus in ascending tab
  // index, the order in which the dialog manager tabs through them, each
  // field right after its label, where screen readers look for its name.
  void Create(HWND window, UINT dpi);
  // Places the controls and sets their fonts for a number of dots per inch.
  void Layout(UINT dpi);

  HWND Control(int key) const { return controls_.at(key); }
  std::optional<int> KeyOfControlId(int controlId) const;
  const PlacedControl* PlacedControlOf(HWND control) const;
  const WindowPlan& plan() const { return plan_; }
  UINT dpi() const { return dpi_; }
  HFONT WindowFont() { return Font(0, false); }

  // Selects an option button and clears the others of its frame.
  void SelectOption(int key);
  // The tab stop of an option frame is its selected button.
  void MoveTabStopToSelectedOption(int key);

 private:
  struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
  };
  // A device context in which captions are measured, for one pass over the
  // controls.
  struct MeasuringContext {
    MeasuringContext();
    ~MeasuringContext();
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC dc;
  };
  std::vector<const PlacedControl*> CreationOrder() const;
  const PlacedControl& PlacedControlByKey(int key) const;
  static ControlClass ClassOf(const PlacedControl& control, const PlacedControl* previous);
  static HWND CreateControl(HWND window, const PlacedControl& control, const ControlClass& kind,
                            const RECT& rect);
  RECT RectOf(const PlacedControl& control, HFONT font, const MeasuringContext& measuring) const;
  HFONT Font(double points, bool bold);
  void FreeFonts();

  WindowPlan plan_;
  std::map<int, HWND> controls_;
  std::map<std::pair<int, bool>, HFONT> fonts_;  // by tenths of a point and weight
  UINT dpi_ = kDefaultDpi;
};

}  // namespace quenzart
