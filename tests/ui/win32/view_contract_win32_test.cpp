#include <windows.h>

#include "tests/panel/main_window_view_contract.h"
#include "tests/ui/win32/window_driving_win32.h"
#include "ui/win32/main_window_win32.h"

namespace quenzart::testing {
namespace {

class Win32ViewUnderTest final : public ViewUnderTest {
 public:
  MainWindowView& view() override { return window_; }
  bool IsEnabled(MainControlId button) override {
    return IsWindowEnabled(window_.Control(button)) != FALSE;
  }
  std::u16string Caption(MainControlId label) override {
    return WindowText(window_.Control(label));
  }
  std::u16string SelectedText(MainControlId textBox) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window_.Control(textBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return window_.Text(textBox).substr(start, end - start);
  }

 private:
  MainWindowWin32 window_;
};

INSTANTIATE_TEST_SUITE_P(
    Win32, MainWindowViewContract,
    ::testing::Values(FactoryOf<ViewUnderTest, Win32ViewUnderTest>("Win32Window")),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
