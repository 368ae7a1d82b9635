#include <windows.h>

#include "tests/panel/form1_view_contract.h"
#include "tests/ui/win32/window_driving_win32.h"
#include "ui/win32/form1_window_win32.h"

namespace quenzart::testing {
namespace {

class Win32ViewUnderTest final : public ViewUnderTest {
 public:
  Form1View& view() override { return window_; }
  bool IsEnabled(ControlId button) override {
    return IsWindowEnabled(window_.Control(button)) != FALSE;
  }
  std::u16string Caption(ControlId label) override { return WindowText(window_.Control(label)); }
  std::u16string SelectedText(ControlId textBox) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window_.Control(textBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return window_.Text(textBox).substr(start, end - start);
  }

 private:
  Form1WindowWin32 window_;
};

INSTANTIATE_TEST_SUITE_P(
    Win32, Form1ViewContract,
    ::testing::Values(FactoryOf<ViewUnderTest, Win32ViewUnderTest>("Win32Window")),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
