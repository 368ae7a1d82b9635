#include "ui/win32/top_level_window_win32.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "panel/main_window_layout.h"
#include "platform/win32/system_library_win32.h"
#include "platform/win32/wide_text_win32.h"
#include "ui/win32/resource_ids_win32.h"

namespace quenzart {
namespace {

constexpr wchar_t kWindowClass[] = L"QuenzartServerGuiWindow";

// Functions of newer Windows versions, looked up at run time so that the
// program still starts where they are missing.
template <typename Function>
Function User32Function(const char* name) {
  return FunctionOf<Function>(GetModuleHandleW(L"user32.dll"), name);
}

UINT DeviceContextDpi(HWND window) {
  HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

UINT DpiOfWindow(HWND window, const DpiQueries& queries) {
  if (queries.dpiForWindow != nullptr) {
    if (const UINT dpi = queries.dpiForWindow(window)) return dpi;
  }
  const UINT dpi = queries.systemDpi(window);
  return dpi > 0 ? dpi : kDefaultDpi;
}

RECT WindowRectOfClient(int width, int height, DWORD style, UINT dpi, const DpiQueries& queries) {
  RECT rect{0, 0, width, height};
  if (queries.adjustWindowRectExForDpi != nullptr) {
    queries.adjustWindowRectExForDpi(&rect, style, FALSE, 0, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, 0);
  }
  return rect;
}

RECT PrimaryWorkArea() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

void RegisterWindowClass(WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, kWindowClass, &existing)) return;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  // The program's icon, when the program file carries it.
  windowClass.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(QUENZART_PROGRAM_ICON), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(QUENZART_PROGRAM_ICON), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) throw std::runtime_error("无法注册窗口类");
}

bool IsWindowOfThisProgram(HWND window) {
  wchar_t className[std::size(kWindowClass) + 1] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  return lstrcmpW(className, kWindowClass) == 0;
}

// A failure that reached the window procedure, in a message box as the
// handlers' failures are shown.
void ReportUnexpectedFailure(HWND window, const std::wstring& text) {
  MessageBoxW(IsWindowVisible(window) ? window : nullptr, text.c_str(),
              ToWide(kProgramTitle).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

const DpiQueries& SystemDpiQueries() {
  static const DpiQueries queries{
      User32Function<decltype(DpiQueries::dpiForWindow)>("GetDpiForWindow"),
      User32Function<decltype(DpiQueries::adjustWindowRectExForDpi)>("AdjustWindowRectExForDpi"),
      &DeviceContextDpi};
  return queries;
}

TopLevelWindow::TopLevelWindow(WindowPlan plan, DWORD style, const DpiQueries& dpi)
    : controls_(std::move(plan)), style_(style), dpiQueries_(dpi) {}

TopLevelWindow::~TopLevelWindow() {
  Destroy();
}

void TopLevelWindow::Create() {
  RegisterWindowClass(&Procedure);
  // Created on the primary screen, where it will be centred, so that it is
  // laid out for that screen's DPI from the start. The window takes this
  // object at WM_NCCREATE, so that its messages reach it from then on.
  const RECT work = PrimaryWorkArea();
  const std::wstring caption = ToWide(controls_.plan().caption);
  HWND window = CreateWindowExW(0, kWindowClass, caption.c_str(), style_, work.left, work.top, 100,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) throw std::runtime_error("无法创建窗口");
  const UINT dpi = DpiOfWindow(window, dpiQueries_);
  controls_.Create(window, dpi);
  SizeToClientArea(dpi, true);
}

void TopLevelWindow::ShowWithFirstFocus() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
  lastFocus_ = controls_.Control(controls_.plan().FirstFocus());
  SetFocus(lastFocus_);
}

void TopLevelWindow::Destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void TopLevelWindow::SizeToClientArea(UINT dpi, bool centre) {
  const WindowPlan& plan = controls_.plan();
  const int clientWidth = PixelsOfTwips(plan.clientWidth, dpi);
  const int clientHeight = PixelsOfTwips(plan.clientHeight, dpi);
  const RECT frame = WindowRectOfClient(clientWidth, clientHeight, style_, dpi, dpiQueries_);
  neededSize_ = SIZE{frame.right - frame.left, frame.bottom - frame.top};
  PlaceWindow(centre);
  // Where the frame drawn differs from the one computed (a process that is
  // not DPI aware keeps its frame at 96 DPI), the client area decides.
  RECT client;
  GetClientRect(window_, &client);
  if (client.right == clientWidth && client.bottom == clientHeight) return;
  neededSize_.cx += clientWidth - client.right;
  neededSize_.cy += clientHeight - client.bottom;
  PlaceWindow(centre);
}

void TopLevelWindow::PlaceWindow(bool centre) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  int left = 0;
  int top = 0;
  if (centre) {
    // Centred, but never with the caption above or left of the work area,
    // where it could not be taken to move the window.
    const RECT work = PrimaryWorkArea();
    left = std::max<int>(work.left, work.left + (work.right - work.left - neededSize_.cx) / 2);
    top = std::max<int>(work.top, work.top + (work.bottom - work.top - neededSize_.cy) / 2);
  } else {
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(window_, nullptr, left, top, neededSize_.cx, neededSize_.cy, flags);
}

LRESULT TopLevelWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_CTLCOLORSTATIC:
      if (const HBRUSH background =
              OnStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(background);
      }
      break;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_NEXTDLGCTL:
      OnNextDialogControl(wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      OnActivate(wParam);
      break;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case kDpiChangedMessage:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TopLevelWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only clicks of the plan's controls; the dialog manager's IDOK and
  // IDCANCEL for Enter and Esc come without a control and are ignored.
  if (lParam == 0 || HIWORD(wParam) != BN_CLICKED) return;
  const auto key = controls_.KeyOfControlId(LOWORD(wParam));
  if (!key) return;
  HWND sender = reinterpret_cast<HWND>(lParam);
  const PlannedControl* control = controls_.PlannedControlOf(sender);
  if (control == nullptr) return;
  if (control->kind == ControlKind::OptionButton) controls_.MoveTabStopToSelectedOption(*key);
  // A disabled button is never clicked, whatever sent the message.
  if (control->kind == ControlKind::Button && IsWindowEnabled(sender)) OnClick(*key);
}

HBRUSH TopLevelWindow::OnStaticColour(HDC dc, HWND control) {
  const PlannedControl* planned = controls_.PlannedControlOf(control);
  if (planned == nullptr || !planned->flags.highlight) return nullptr;
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

void TopLevelWindow::OnGetMinMaxInfo(MINMAXINFO& limits) const {
  // Never cut to the size of a smaller screen: a window cut short would hide
  // its lower controls, one that stands beyond the screen's edge can be
  // moved to reach them.
  limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, neededSize_.cx);
  limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, neededSize_.cy);
}

void TopLevelWindow::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
  // A multi-line edit box asks its parent so to move the focus on Tab and
  // Shift+Tab; only a dialog's own procedure would answer, so this window
  // does what the dialog manager does.
  HWND target = LOWORD(lParam) != 0
                    ? reinterpret_cast<HWND>(wParam)
                    : GetNextDlgTabItem(window_, GetFocus(), wParam != 0 ? TRUE : FALSE);
  if (target == nullptr) return;
  SetFocus(target);
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(target, EM_SETSEL, 0, -1);
  }
}

void TopLevelWindow::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) != WA_INACTIVE) return;
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
}

void TopLevelWindow::OnSetFocus() {
  HWND target = lastFocus_;
  if (target == nullptr || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(window_, nullptr, FALSE);
  }
  if (target != nullptr) SetFocus(target);
}

void TopLevelWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  controls_.Layout(dpi);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SizeToClientArea(dpi, false);
}

LRESULT CALLBACK TopLevelWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<TopLevelWindow*>(
        reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TopLevelWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->lastFocus_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Nothing may unwind into the system's code, which 64-bit Windows may
  // swallow without a word: the operator learns of it as of any failure.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    ReportUnexpectedFailure(window, WideFromUtf8(error.what()));
  } catch (...) {
    ReportUnexpectedFailure(window, L"程序内部出错");
  }
  return message == WM_NCCREATE ? FALSE : 0;
}

void DispatchWindowMessage(MSG& message) {
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // Esc cancels nothing in these windows, which have no cancel button. It
  // reaches no control either: under the dialog manager a multi-line edit box
  // answers Esc by posting WM_CLOSE to its parent, which would end the panel
  // as its close box does.
  if (root != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
      IsWindowOfThisProgram(root)) {
    return;
  }
  if (root != nullptr && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace quenzart
