#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "tests/panel/form1_view_contract.h"
#include "ui/qt/form1_window_qt.h"
#include "ui/qt/text_box_text_qt.h"
#include "ui/qt/text_qt.h"

namespace quenzart::testing {
namespace {

class QtViewUnderTest final : public ViewUnderTest {
 public:
  Form1View& view() override { return window_; }
  bool IsEnabled(ControlId button) override { return window_.Widget(button)->isEnabled(); }
  std::u16string Caption(ControlId label) override {
    return FromQString(qobject_cast<QLabel*>(window_.Widget(label))->text());
  }
  std::u16string SelectedText(ControlId textBox) override {
    QWidget* widget = window_.Widget(textBox);
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      return PanelTextFromDocument(FromQString(box->textCursor().selectedText()));
    }
    return FromQString(qobject_cast<QLineEdit*>(widget)->selectedText());
  }

 private:
  Form1Window window_;
};

INSTANTIATE_TEST_SUITE_P(Qt, Form1ViewContract,
                         ::testing::Values(FactoryOf<ViewUnderTest, QtViewUnderTest>("QtWindow")),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
