#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/window_binding_contract.h"
#include "ui/qt/about_window.h"
#include "ui/qt/form1_window.h"
#include "ui/qt/qt_text.h"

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
std::vector<AboutWindow*> AboutWindowsOfTheProgram() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::vector<AboutWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* about = dynamic_cast<AboutWindow*>(widget)) windows.push_back(about);
  }
  return windows;
}

class QtWindowDriver final : public WindowDriver {
 public:
  QtWindowDriver() {
    window_.Connect(form_);
    form_.Load();
    window_.ShowCentred();
    QApplication::setActiveWindow(&window_);
    if (!QTest::qWaitForWindowActive(&window_)) ADD_FAILURE() << "the window did not become active";
    window_.Widget(ControlId::ServerNameBox)->setFocus();
  }

  FakePlatform& fake() override { return fake_; }
  Form1& form() override { return form_; }
  Form1View& view() override { return window_; }

  void Click(ControlId control) override {
    QTest::mouseClick(window_.Widget(control), Qt::LeftButton);
  }
  void Focus(ControlId control) override { window_.Widget(control)->setFocus(); }
  void Press(Key key) override {
    QWidget* focus = QApplication::focusWidget();
    const auto [qtKey, modifiers] = QtKeyOf(key);
    QTest::keyClick(focus != nullptr ? focus : &window_, qtKey, modifiers);
  }
  void CloseWindow() override { window_.close(); }

  bool IsOpen() override { return window_.isVisible(); }
  std::u16string Title() override { return FromQString(window_.windowTitle()); }
  std::u16string Caption(ControlId control) override {
    QWidget* widget = window_.Widget(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return FromQString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQString(button->text());
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return FromQString(frame->title());
    return window_.Text(control);
  }
  bool IsEnabled(ControlId control) override { return window_.Widget(control)->isEnabled(); }
  std::optional<ControlId> FocusedControl() override {
    QWidget* focus = QApplication::focusWidget();
    for (const ControlLayout& control : Form1Layout().controls) {
      if (window_.Widget(control.id) == focus) return control.id;
    }
    return std::nullopt;
  }
  std::pair<std::size_t, std::size_t> Selection(ControlId textBox) override {
    QWidget* widget = window_.Widget(textBox);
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
    for (AboutWindow* about : AboutWindowsOfTheProgram()) {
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
    QWidget* about = window_.About();
    if (about == nullptr) return false;
    QWidget* ok = about->findChild<QPushButton*>("Command1");
    return QTest::qWaitFor([ok] { return QApplication::focusWidget() == ok; });
  }
  void ClickAboutOk() override {
    QTest::mouseClick(window_.About()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  }
  void CloseAboutWindow() override { window_.About()->close(); }

 private:
  FakePlatform fake_;
  Form1Window window_;
  Form1 form_{window_, fake_.program, fake_.platform};
};

INSTANTIATE_TEST_SUITE_P(Qt, WindowBindingContract,
                         ::testing::Values(DriverFactory{"QtWindow",
                                                         [] {
                                                           return std::unique_ptr<WindowDriver>(
                                                               std::make_unique<QtWindowDriver>());
                                                         }}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quenzart::testing
