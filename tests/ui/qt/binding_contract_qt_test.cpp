#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/panel/window_binding_contract.h"
#include "tests/ui/qt/window_driving_qt.h"
#include "ui/qt/about_window_qt.h"
#include "ui/qt/main_window_qt.h"
#include "ui/qt/text_qt.h"

namespace quenzart::testing {
namespace {

// A key as the window system delivers it: Shift+Tab comes as Backtab.
std::pair<Qt::Key, Qt::KeyboardModifiers> QtKeyOf(Key key) {
  switch (key) {
    case Key::Escape:
      return {Qt::Key_Escape, Qt::NoModifier};
    case Key::Enter:
      return {Qt::Key_Return, Qt::NoModifier};
    case Key::Tab:
      return {Qt::Key_Tab, Qt::NoModifier};
    case Key::ShiftTab:
      return {Qt::Key_Backtab, Qt::ShiftModifier};
    case Key::Up:
      return {Qt::Key_Up, Qt::NoModifier};
    case Key::Down:
      return {Qt::Key_Down, Qt::NoModifier};
    case Key::Left:
      return {Qt::Key_Left, Qt::NoModifier};
    case Key::Right:
      return {Qt::Key_Right, Qt::NoModifier};
    case Key::Space:
      return {Qt::Key_Space, Qt::NoModifier};
  }
  return {Qt::Key_unknown, Qt::NoModifier};
}

// The About windows that exist once those closed are deleted.
std::vector<AboutWindowQt*> AboutWindowsOfTheProgram() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::vector<AboutWindowQt*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* about = dynamic_cast<AboutWindowQt*>(widget)) windows.push_back(about);
  }
  return windows;
}

// Clicks as mouse clicks and keys as key presses, through Qt's own delivery
// of events to the widget.
class QtWindowDriver final : public WindowDriver, private QtPanel {
 public:
  FakePlatform& fake() override { return QtPanel::fake; }
  MainWindow& form() override { return QtPanel::form; }
  MainWindowView& view() override { return window; }

  void Click(MainControlId control) override {
    QTest::mouseClick(window.Widget(control), Qt::LeftButton);
  }
  void Focus(MainControlId control) override { window.Widget(control)->setFocus(); }
  void Press(Key key) override {
    QWidget* focus = QApplication::focusWidget();
    const auto [qtKey, modifiers] = QtKeyOf(key);
    QTest::keyClick(focus != nullptr ? focus : &window, qtKey, modifiers);
  }
  void CloseWindow() override { window.close(); }

  bool IsOpen() override { return window.isVisible(); }
  std::u16string Title() override { return FromQString(window.windowTitle()); }
  std::u16string Caption(MainControlId control) override {
    QWidget* widget = window.Widget(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return FromQString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQString(button->text());
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return FromQString(frame->title());
    return window.Text(control);
  }
  bool IsEnabled(MainControlId control) override { return window.Widget(control)->isEnabled(); }
  std::optional<MainControlId> FocusedControl() override {
    QWidget* focus = QApplication::focusWidget();
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (window.Widget(control.id) == focus) return control.id;
    }
    return std::nullopt;
  }
  std::pair<std::size_t, std::size_t> Selection(MainControlId textBox) override {
    QWidget* widget = window.Widget(textBox);
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      // A line break is one position in the document and two in the panel.
      const QString text = box->toPlainText();
      auto panelPosition = [&text](int position) {
        return static_cast<std::size_t>(position + text.left(position).count(QChar('\n')));
      };
      const QTextCursor cursor = box->textCursor();
      return {panelPosition(cursor.selectionStart()), panelPosition(cursor.selectionEnd())};
    }
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line->hasSelectedText()) {
      const auto caret = static_cast<std::size_t>(line->cursorPosition());
      return {caret, caret};
    }
    const auto start = static_cast<std::size_t>(line->selectionStart());
    return {start, start + static_cast<std::size_t>(line->selectedText().size())};
  }

  int AboutWindows() override { return static_cast<int>(AboutWindowsOfTheProgram().size()); }
  std::vector<std::u16string> AboutCaptions() override {
    std::vector<std::u16string> captions;
    for (AboutWindowQt* about : AboutWindowsOfTheProgram()) {
      captions.push_back(FromQString(about->windowTitle()));
      for (auto* label : about->findChildren<QLabel*>())
        captions.push_back(FromQString(label->text()));
      for (auto* frame : about->findChildren<QGroupBox*>()) {
        captions.push_back(FromQString(frame->title()));
      }
      for (auto* button : about->findChildren<QPushButton*>()) {
        captions.push_back(FromQString(button->text()));
      }
    }
    return captions;
  }
  bool FocusIsOnAboutOk() override {
    QWidget* about = window.About();
    if (about == nullptr) return false;
    QWidget* ok = about->findChild<QPushButton*>("Command1");
    return QTest::qWaitFor([ok] { return QApplication::focusWidget() == ok; });
  }
  void ClickAboutOk() override {
    QTest::mouseClick(window.About()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  }
  void CloseAboutWindow() override { window.About()->close(); }
};

INSTANTIATE_TEST_SUITE_P(Qt, WindowBindingContract,
                         ::testing::Values(FactoryOf<WindowDriver, QtWindowDriver>("QtWindow")),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace quenzart::testing
