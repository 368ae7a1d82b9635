#include "ui/win32/window_builder_win32.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <stdexcept>

#include "platform/win32/wide_text_win32.h"

namespace quenzart {
namespace {

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

int PixelsOfTwips(int twips, UINT dpi) {
  return MulDiv(twips, static_cast<int>(dpi), 1440);
}

WindowControls::WindowControls(WindowPlan plan) : plan_(std::move(plan)) {}

WindowControls::~WindowControls() {
  // The controls are gone with their window by now; their fonts go after them.
  FreeFonts();
}

void WindowControls::Create(HWND window, UINT dpi) {
  dpi_ = dpi;
  // Each control is created where it stands and in its font, with nothing to
  // move or redraw afterwards: every call on a window costs more under some
  // systems (Wine among them) than the work it does.
  MeasuringContext measuring;
  const PlannedControl* previous = nullptr;
  for (const int key : plan_.creationOrder) {
    const PlannedControl& control = plan_.Control(key);
    const ControlClass kind = ClassOf(control, previous);
    const HFONT font = Font(control.fontPoints, control.flags.bold);
    HWND handle = CreateControl(window, control, kind, RectOf(control, font, measuring));
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    controls_.emplace(key, handle);
    if (TakesFocus(control.kind)) previous = &control;
  }
}

WindowControls::ControlClass WindowControls::ClassOf(const PlannedControl& control,
                                                     const PlannedControl* previous) const {
  ControlClass kind{L"BUTTON", WS_CHILD | WS_VISIBLE, 0};
  switch (control.kind) {
    case ControlKind::Label:
      // A caption too long for its box is cut, not wrapped out of sight. A
      // label opens a group, so that one created after the last button of an
      // option frame keeps the arrow keys within that frame.
      kind.className = L"STATIC";
      kind.style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX | WS_GROUP;
      break;
    case ControlKind::Frame:
      // Frames come first in z-order. Each opens a group, so that the arrow
      // keys on the last control, whose group wraps round to the first
      // controls, never put the focus in a frame.
      kind.style |= BS_GROUPBOX | WS_GROUP;
      break;
    case ControlKind::TextBox:
      kind.className = L"EDIT";
      kind.extendedStyle = WS_EX_CLIENTEDGE;
      kind.style |= WS_TABSTOP | WS_GROUP | (control.flags.centred ? ES_CENTER : ES_LEFT);
      kind.style |= control.flags.multiLine
                        ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL
                        : ES_AUTOHSCROLL;
      break;
    case ControlKind::OptionButton: {
      // One group per frame: the first button of a frame opens it, and the
      // control after the last one opens the next group.
      const bool opensGroup = previous == nullptr || previous->kind != ControlKind::OptionButton ||
                              previous->container != control.container;
      const int tabStop = TabStopOf(plan_.OptionGroupOf(control.key),
                                    [&](int key) { return plan_.Control(key).flags.selected; });
      kind.style |= BS_AUTORADIOBUTTON | (opensGroup ? WS_GROUP : 0) |
                    (control.key == tabStop ? WS_TABSTOP : 0);
      break;
    }
    case ControlKind::Button:
      // A plain push button: Enter and Esc click none of them.
      kind.style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
      break;
  }
  if (!control.flags.enabled) kind.style |= WS_DISABLED;
  return kind;
}

HWND WindowControls::CreateControl(HWND window, const PlannedControl& control,
                                   const ControlClass& kind, const RECT& rect) {
  const std::wstring caption = ToWide(control.caption);
  HWND handle =
      CreateWindowExW(kind.extendedStyle, kind.className, caption.c_str(), kind.style, rect.left,
                      rect.top, rect.right - rect.left, rect.bottom - rect.top, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + control.key)),
                      GetModuleHandleW(nullptr), nullptr);
  if (handle == nullptr) throw std::runtime_error("无法创建窗口的控件");
  if (control.kind == ControlKind::TextBox) {
    // No length limit of the box's own: the largest the control allows.
    SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
  }
  if (control.kind == ControlKind::OptionButton && control.flags.selected) {
    SendMessageW(handle, BM_SETCHECK, BST_CHECKED, 0);
  }
  return handle;
}

void WindowControls::Layout(UINT dpi) {
  dpi_ = dpi;
  auto oldFonts = std::move(fonts_);
  fonts_.clear();
  MeasuringContext measuring;
  for (const PlannedControl& control : plan_.controls) {
    HWND handle = controls_.at(control.key);
    const HFONT font = Font(control.fontPoints, control.flags.bold);
    const RECT rect = RectOf(control, font, measuring);
    SetWindowPos(handle, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  for (auto& [key, font] : oldFonts) DeleteObject(font);
}

std::optional<int> WindowControls::KeyOfControlId(int controlId) const {
  const int key = controlId - kFirstControlId;
  if (controls_.count(key) == 0) return std::nullopt;
  return key;
}

const PlannedControl* WindowControls::PlannedControlOf(HWND control) const {
  for (const PlannedControl& placed : plan_.controls) {
    if (controls_.at(placed.key) == control) return &placed;
  }
  return nullptr;
}

void WindowControls::SelectOption(int key) {
  for (const int option : plan_.OptionGroupOf(key)) {
    SendMessageW(controls_.at(option), BM_SETCHECK, option == key ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  MoveTabStopToSelectedOption(key);
}

void WindowControls::MoveTabStopToSelectedOption(int key) {
  const std::vector<int>& group = plan_.OptionGroupOf(key);
  const int stop = TabStopOf(group, [&](int option) {
    return SendMessageW(controls_.at(option), BM_GETCHECK, 0, 0) == BST_CHECKED;
  });
  for (const int option : group) {
    HWND button = controls_.at(option);
    const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    SetWindowLongPtrW(button, GWL_STYLE, option == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

HFONT WindowControls::Font(double points, bool bold) {
  if (points <= 0) points = plan_.fontPoints;
  const int tenths = static_cast<int>(std::lround(points * 10));
  auto [entry, inserted] = fonts_.try_emplace({tenths, bold}, nullptr);
  if (!inserted) return entry->second;

  LOGFONTW font{};
  if (tenths == 0) {
    // A window without a font of its own takes the system's message font.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(SystemDpi()));
  } else {
    font.lfHeight = -MulDiv(tenths, static_cast<int>(dpi_), 720);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    const std::wstring face = ToWide(kPanelFontFamily);
    std::wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  }
  entry->second = CreateFontIndirectW(&font);
  return entry->second;
}

void WindowControls::FreeFonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
}

WindowControls::MeasuringContext::MeasuringContext() : dc(CreateCompatibleDC(nullptr)) {}

WindowControls::MeasuringContext::~MeasuringContext() {
  if (dc != nullptr) DeleteDC(dc);
}

// Where a control stands, in pixels of the current DPI. Captions are laid
// out for 宋体's narrow Latin letters; where the font in use needs more room,
// a label or option button grows to the right into free space of its
// container, never over another control.
RECT WindowControls::RectOf(const PlannedControl& control, HFONT font,
                            const MeasuringContext& measuring) const {
  const int left = PixelsOfTwips(control.windowLeft, dpi_);
  const int top = PixelsOfTwips(control.windowTop, dpi_);
  const int height = PixelsOfTwips(control.height, dpi_);
  int width = PixelsOfTwips(control.width, dpi_);
  const bool mayGrow =
      control.kind == ControlKind::Label || control.kind == ControlKind::OptionButton;
  if (mayGrow && !control.caption.empty() && measuring.dc != nullptr) {
    const std::wstring caption = ToWide(control.caption);
    const HGDIOBJ previous = SelectObject(measuring.dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(measuring.dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(measuring.dc, previous);
    int needed = extent.cx;
    // The round box of an option button and the gap after it.
    if (control.kind == ControlKind::OptionButton) needed += MulDiv(20, static_cast<int>(dpi_), 96);
    if (needed > width) {
      const int available =
          PixelsOfTwips(control.captionRoom, dpi_) - MulDiv(2, static_cast<int>(dpi_), 96);
      width = std::max(width, std::min(needed, available));
    }
  }
  return RECT{left, top, left + width, top + height};
}

}  // namespace quenzart
