#include <windows.h>

#include <memory>
#include <string>

#include "panel/about_window_layout.h"
#include "tests/panel/window_binding_contract.h"
#include "tests/ui/win32/window_driving_win32.h"

namespace quenzart::testing {
namespace {

WPARAM VirtualKeyOf(Key key) {
  switch (key) {
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Enter:
      return VK_RETURN;
    case Key::Tab:
    case Key::ShiftTab:
      return VK_TAB;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Space:
      return VK_SPACE;
  }
  return 0;
}

// Clicks as BM_CLICK and keys as posted key messages, both through the
// program's own message loop.
class Win32WindowDriver final : public WindowDriver, private Win32Panel {
 public:
  FakePlatform& fake() override { return Win32Panel::fake; }
  MainWindow& form() override { return Win32Panel::form; }
  MainWindowView& view() override { return window; }

  void Click(MainControlId control) override { quenzart::testing::Click(Get(control)); }
  void Focus(MainControlId control) override { SetFocus(Get(control)); }
  void Press(Key key) override { PressKey(GetFocus(), VirtualKeyOf(key), key == Key::ShiftTab); }
  void CloseWindow() override {
    SendMessageW(window.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
  }

  bool IsOpen() override { return window.IsOpen() && IsWindowVisible(window.Handle()); }
  std::u16string Title() override { return WindowText(window.Handle()); }
  std::u16string Caption(MainControlId control) override { return WindowText(Get(control)); }
  bool IsEnabled(MainControlId control) override { return Enabled(control); }
  std::optional<MainControlId> FocusedControl() override {
    HWND focus = GetFocus();
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (Get(control.id) == focus) return control.id;
    }
    return std::nullopt;
  }
  std::pair<std::size_t, std::size_t> Selection(MainControlId textBox) override {
    DWORD start = 0, end = 0;
    SendMessageW(Get(textBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  int AboutWindows() override {
    const std::vector<HWND> open = WindowsCaptioned(u"关于");
    // What the window keeps of its About window is the one that shows.
    const bool same = open.empty()
                          ? window.About() == nullptr
                          : window.About() != nullptr && open.front() == window.About()->Handle();
    if (!same) ADD_FAILURE() << "the About window that shows is not the main window's";
    return static_cast<int>(open.size());
  }
  std::vector<std::u16string> AboutCaptions() override {
    std::vector<std::u16string> captions;
    if (AboutWindowWin32* about = window.About()) {
      captions.push_back(WindowText(about->Handle()));
      for (const AboutControlLayout& control : AboutWindowTable().controls) {
        captions.push_back(WindowText(about->Control(control.id)));
      }
    }
    return captions;
  }
  bool FocusIsOnAboutOk() override {
    return window.About() != nullptr &&
           GetFocus() == window.About()->Control(AboutControlId::OkButton);
  }
  void ClickAboutOk() override {
    quenzart::testing::Click(window.About()->Control(AboutControlId::OkButton));
  }
  void CloseAboutWindow() override {
    SendMessageW(window.About()->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
  }
};

INSTANTIATE_TEST_SUITE_P(
    Win32, WindowBindingContract,
    ::testing::Values(FactoryOf<WindowDriver, Win32WindowDriver>("Win32Window")),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
