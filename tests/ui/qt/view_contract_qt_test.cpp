#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "tests/panel/main_window_view_contract.h"
#include "ui/qt/main_window_qt.h"
#include "ui/qt/text_box_text_qt.h"
#include "ui/qt/text_qt.h"

namespace quenzart::testing {
namespace {

class QtViewUnderTest final : public ViewUnderTest {
 public:
  MainWindowView& view() override { return window_; }
  bool IsEnabled(MainControlId button) override { return window_.Widget(button)->isEnabled(); }
  std::u16string Caption(MainControlId label) override {
    return FromQString(qobject_cast<QLabel*>(window_.Widget(label))->text());
  }
  std::u16string SelectedText(MainControlId textBox) override {
    QWidget* widget = window_.Widget(textBox);
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      return PanelTextFromDocument(FromQString(box->textCursor().selectedText()));
    }
    return FromQString(qobject_cast<QLineEdit*>(widget)->selectedText());
  }

 private:
  MainWindowQt window_;
};

INSTANTIATE_TEST_SUITE_P(Qt, MainWindowViewContract,
                         ::testing::Values(FactoryOf<ViewUnderTest, QtViewUnderTest>("QtWindow")),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
