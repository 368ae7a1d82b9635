#include "tests/panel/form1_view_contract.h"
#include "tests/support/fakes.h"

namespace quenzart::testing {
namespace {

class FakeViewUnderTest final : public ViewUnderTest {
 public:
  Form1View& view() override { return view_; }
  bool IsEnabled(ControlId button) override { return view_.disabled.count(button) == 0; }
  std::u16string Caption(ControlId label) override { return view_.texts.at(label); }
  std::u16string SelectedText(ControlId textBox) override {
    return view_.texts.at(textBox).substr(view_.selection.first, view_.selection.second);
  }

 private:
  Journal journal_;
  FakeView view_{journal_};
};

INSTANTIATE_TEST_SUITE_P(
    Recording, Form1ViewContract,
    ::testing::Values(FactoryOf<ViewUnderTest, FakeViewUnderTest>("RecordingView")),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
