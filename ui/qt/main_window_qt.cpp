#include "ui/qt/main_window_qt.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "panel/main_window.h"
#include "panel/main_window_layout.h"
#include "panel/window_plan.h"
#include "ui/qt/about_window_qt.h"
#include "ui/qt/text_box_text_qt.h"
#include "ui/qt/text_qt.h"
#include "ui/qt/window_builder_qt.h"

namespace quenzart {

MainWindowQt::MainWindowQt()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName("Form1");
  for (const auto& [key, widget] : BuildControls(*this, MainWindowPlan())) {
    widgets_.emplace(static_cast<MainControlId>(key), widget);
  }
  for (const std::vector<int>& group : MainWindowPlan().optionGroups) {
    std::vector<QRadioButton*>& options = optionFrames_.emplace_back();
    for (const int key : group) {
      options.push_back(static_cast<QRadioButton*>(widgets_.at(static_cast<MainControlId>(key))));
    }
  }
  KeepOneTabStopPerOptionGroup();
  TakeArrowKeysAsWindowsDoes();
}

MainWindowQt::~MainWindowQt() {
  delete about_.data();
}

void MainWindowQt::Connect(MainWindow& form) {
  form_ = &form;
  for (const MainControlLayout& control : MainWindowTable().controls) {
    if (control.kind != ControlKind::Button) continue;
    connect(static_cast<QPushButton*>(widgets_.at(control.id)), &QPushButton::clicked, this,
            [this, id = control.id] { form_->Click(id); });
  }
}

void MainWindowQt::ShowCentred() {
  CentreOnScreen(*this);
  show();
  widgets_.at(static_cast<MainControlId>(MainWindowPlan().FirstFocus()))->setFocus();
}

std::u16string MainWindowQt::Text(MainControlId textBox) const {
  QWidget* widget = widgets_.at(textBox);
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    // The raw text keeps no-break spaces, which toPlainText turns into blanks.
    return PanelTextFromDocument(FromQString(box->document()->toRawText()));
  }
  return FromQString(static_cast<QLineEdit*>(widget)->text());
}

void MainWindowQt::SetText(MainControlId textBox, std::u16string_view text) {
  QWidget* widget = widgets_.at(textBox);
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    box->setPlainText(ToQString(DocumentTextFromPanel(text)));
  } else {
    static_cast<QLineEdit*>(widget)->setText(ToQString(text));
  }
}

bool MainWindowQt::IsSelected(MainControlId option) const {
  return static_cast<QRadioButton*>(widgets_.at(option))->isChecked();
}

void MainWindowQt::Select(MainControlId option) {
  static_cast<QRadioButton*>(widgets_.at(option))->setChecked(true);
}

void MainWindowQt::SetEnabled(MainControlId button, bool enabled) {
  widgets_.at(button)->setEnabled(enabled);
}

void MainWindowQt::SetCaption(MainControlId label, std::u16string_view caption) {
  static_cast<QLabel*>(widgets_.at(label))->setText(ToQString(caption));
}

void MainWindowQt::SetSelection(MainControlId textBox, std::size_t start, std::size_t length) {
  QWidget* widget = widgets_.at(textBox);
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    const std::u16string text = Text(textBox);
    QTextCursor cursor(box->document());
    const int end = static_cast<int>(cursor.document()->characterCount() - 1);
    cursor.setPosition(std::min(end, static_cast<int>(DocumentPositionFromPanel(text, start))));
    cursor.setPosition(
        std::min(end, static_cast<int>(DocumentPositionFromPanel(text, start + length))),
        QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
  } else {
    static_cast<QLineEdit*>(widget)->setSelection(static_cast<int>(start),
                                                  static_cast<int>(length));
  }
}

void MainWindowQt::ShowAboutWindow() {
  if (about_ == nullptr) {
    about_ = new AboutWindowQt;
    about_->setWindowIcon(windowIcon());
    CentreOnScreen(*about_);
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  event->accept();
  if (form_ != nullptr) form_->Unload();
}

void MainWindowQt::changeEvent(QEvent* event) {
  // The window has no maximize button; a window manager that maximizes it
  // anyway is undone.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
    setWindowState(windowState() & ~Qt::WindowMaximized);
  }
  QWidget::changeEvent(event);
}

// Tab stops at the selected button of each option frame only, as in a
// Windows dialog; the arrow keys move within the frame.
void MainWindowQt::KeepOneTabStopPerOptionGroup() {
  auto update = [this] {
    for (const std::vector<QRadioButton*>& group : optionFrames_) {
      const auto stop = TabStopOf(group, [](QRadioButton* option) { return option->isChecked(); });
      for (QRadioButton* option : group) {
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
      }
    }
  };
  for (const std::vector<QRadioButton*>& group : optionFrames_) {
    for (QRadioButton* option : group) connect(option, &QRadioButton::toggled, this, update);
  }
  update();
}

// The arrow keys as in a Windows dialog, where Qt would go by the controls'
// places and move on from a push button: within an option frame they move
// to the next or previous option in table order, wrapping round, and select
// it; a push button is a group of its own, which they do not leave.
void MainWindowQt::TakeArrowKeysAsWindowsDoes() {
  for (const MainControlLayout& control : MainWindowTable().controls) {
    if (control.kind == ControlKind::OptionButton || control.kind == ControlKind::Button) {
      widgets_.at(control.id)->installEventFilter(this);
    }
  }
}

bool MainWindowQt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
  if (!forward && key != Qt::Key_Up && key != Qt::Key_Left) return false;
  for (const std::vector<QRadioButton*>& options : optionFrames_) {
    const auto at = std::find(options.begin(), options.end(), watched);
    if (at == options.end()) continue;
    const std::size_t count = options.size();
    const auto index = static_cast<std::size_t>(at - options.begin());
    QRadioButton* next = options[(index + (forward ? 1 : count - 1)) % count];
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!next->isChecked()) next->click();
    return true;
  }
  return true;  // a push button
}

}  // namespace quenzart
