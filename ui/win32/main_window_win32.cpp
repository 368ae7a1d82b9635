#include "ui/win32/main_window_win32.h"

#include "panel/main_window.h"
#include "platform/win32/wide_text_win32.h"

namespace quenzart {
namespace {

// Sizable, minimizable, never maximized.
constexpr DWORD kMainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

}  // namespace

MainWindowWin32::MainWindowWin32(const DpiQueries& dpi)
    : TopLevelWindow(MainWindowPlan(), kMainWindowStyle, dpi) {
  Create();
}

MainWindowWin32::~MainWindowWin32() {
  about_.reset();
  Destroy();
}

void MainWindowWin32::Connect(MainWindow& form) {
  form_ = &form;
}

void MainWindowWin32::ShowCentred() {
  ShowWithFirstFocus();
}

void MainWindowWin32::DestroyWindows() {
  if (about_) about_->Destroy();
  Destroy();
}

HWND MainWindowWin32::Control(MainControlId id) const {
  return controls().Control(static_cast<int>(id));
}

AboutWindowWin32* MainWindowWin32::About() const {
  return about_ && about_->IsOpen() ? about_.get() : nullptr;
}

std::u16string MainWindowWin32::Text(MainControlId textBox) const {
  HWND box = Control(textBox);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

void MainWindowWin32::SetText(MainControlId textBox, std::u16string_view text) {
  SetWindowTextW(Control(textBox), ToWide(text).c_str());
}

bool MainWindowWin32::IsSelected(MainControlId option) const {
  return SendMessageW(Control(option), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindowWin32::Select(MainControlId option) {
  controls().SelectOption(static_cast<int>(option));
}

void MainWindowWin32::SetEnabled(MainControlId button, bool enabled) {
  HWND control = Control(button);
  const bool hadFocus = GetFocus() == control;
  EnableWindow(control, enabled);
  // A disabled button cannot keep the focus: it moves on in tab order.
  if (!enabled && hadFocus) {
    HWND next = GetNextDlgTabItem(Handle(), control, FALSE);
    SetFocus(next != nullptr ? next : Handle());
  }
}

void MainWindowWin32::SetCaption(MainControlId label, std::u16string_view caption) {
  SetWindowTextW(Control(label), ToWide(caption).c_str());
}

void MainWindowWin32::SetSelection(MainControlId textBox, std::size_t start, std::size_t length) {
  // The edit control counts a line break as its two characters, as the
  // handlers do.
  SendMessageW(Control(textBox), EM_SETSEL, start, start + length);
}

void MainWindowWin32::ShowAboutWindow() {
  if (About() == nullptr) about_ = std::make_unique<AboutWindowWin32>(dpiQueries());
  about_->Show();
}

LRESULT MainWindowWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The handler ends the program; the window is destroyed with it.
      if (form_ != nullptr) form_->Unload();
      return 0;
    case WM_SYSCOMMAND:
      // Never maximized, whatever asks for it: the window has no maximize
      // button, but the system's own shortcuts may still send the command.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
      return TopLevelWindow::HandleMessage(message, wParam, lParam);
    case WM_QUERYENDSESSION:
      // The panel never holds up the end of the session.
      return TRUE;
    case WM_ENDSESSION:
      // Sent with FALSE when another program refused the end. Logging off
      // or shutting down ends the program as closing does, showing nothing
      // that would hold the end up.
      if (wParam != 0 && form_ != nullptr) form_->EndSession();
      return 0;
    default:
      return TopLevelWindow::HandleMessage(message, wParam, lParam);
  }
}

void MainWindowWin32::OnClick(int key) {
  if (form_ != nullptr) form_->Click(static_cast<MainControlId>(key));
}

}  // namespace quenzart
