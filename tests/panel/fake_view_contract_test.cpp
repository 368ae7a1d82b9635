#include "tests/panel/main_window_view_contract.h"
#include "tests/support/fakes.h"

namespace quenzart::testing {
namespace {

class FakeViewUnderTest final : public ViewUnderTest {
 public:
  MainWindowView& view() override { return view_; }
  bool IsEnabled(MainControlId button) override { return view_.disabled.count(button) == 0; }
  std::u16string Caption(MainControlId label) override { return view_.texts.at(label); }
  std::u16string SelectedText(MainControlId textBox) override {
    return view_.texts.at(textBox).substr(view_.selection.first, view_.selection.second);
  }

 private:
  Journal journal_;
  FakeView view_{journal_};
};

INSTANTIATE_TEST_SUITE_P(
    Recording, MainWindowViewContract,
    ::testing::Values(FactoryOf<ViewUnderTest, FakeViewUnderTest>("RecordingView")),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
