#include "ui/qt/window_builder_qt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

#include "ui/qt/text_qt.h"

namespace quenzart {

QFont PanelFont(double points, bool bold) {
  QFont font;
  // Where 宋体 is missing, AR PL UMing CN is the nearest Song face on Linux:
  // sharp bitmap glyphs at the window's sizes on a 96 dpi screen and narrow
  // Latin letters as in 宋体. Noto Serif CJK SC is the fallback.
  font.setFamilies({ToQString(kPanelFontFamily), QStringLiteral("SimSun"),
                    QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPointSizeF(points);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

namespace {

// Room between the frame's left edge and its caption, and around the caption.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionPadding = 2;

// Makes a font the application's default while the object lives. A line edit
// lays out its text in the default font before it takes its own: in the
// window's font from the start, no other font is loaded for that.
class DefaultFontScope {
 public:
  explicit DefaultFontScope(const QFont& font) : previous_(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
  }
  ~DefaultFontScope() { QGuiApplication::setFont(previous_); }
  DefaultFontScope(const DefaultFontScope&) = delete;
  DefaultFontScope& operator=(const DefaultFontScope&) = delete;

 private:
  QFont previous_;
};

QWidget* CreateControl(const PlannedControl& control, QWidget* parent) {
  const QString caption = ToQString(control.caption);
  switch (control.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(caption, parent);
      label->setTextFormat(Qt::PlainText);
      if (control.flags.highlight) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
        label->setPalette(palette);
      }
      return label;
    }
    case ControlKind::TextBox:
      // The default text goes in later, once the box has its own font: laid
      // out in the window's font first, it would be shaped twice.
      if (control.flags.multiLine) {
        auto* box = new QPlainTextEdit(parent);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setTabChangesFocus(true);
        return box;
      } else {
        auto* box = new QLineEdit(parent);
        if (control.flags.centred) box->setAlignment(Qt::AlignCenter);
        return box;
      }
    case ControlKind::Frame:
      return new FrameBox(caption, parent);
    case ControlKind::OptionButton: {
      auto* option = new QRadioButton(caption, parent);
      option->setChecked(control.flags.selected);
      return option;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      // Enter and Esc click no button.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
  }
  return nullptr;
}

// A label or option button whose caption needs more room than the table
// gives grows to the right into free space, never over another control.
void GrowForCaption(const PlannedControl& control, QWidget& widget) {
  if (control.kind != ControlKind::Label && control.kind != ControlKind::OptionButton) return;
  // An empty caption needs no room: its size hint would only load its font.
  if (control.caption.empty()) return;
  // Inside a frame, two pixels more stay clear of its border.
  const int margin = control.captionRoomAtContainerEdge && control.container ? 4 : 2;
  const int available = control.captionRoom / kTwipsPerPixel - margin;
  const int needed = widget.sizeHint().width();
  if (needed > widget.width()) widget.resize(std::min(needed, available), widget.height());
}

}  // namespace

std::map<int, QWidget*> BuildControls(QWidget& window, const WindowPlan& plan) {
  std::map<int, QWidget*> widgets;
  window.setWindowTitle(ToQString(plan.caption));
  if (plan.fontPoints > 0) window.setFont(PanelFont(plan.fontPoints));
  const DefaultFontScope windowFont(window.font());

  for (const PlannedControl& control : plan.controls) {
    QWidget* parent = control.container ? widgets.at(*control.container) : &window;
    QWidget* widget = CreateControl(control, parent);
    widget->setObjectName(QString::fromStdString(control.name));
    widget->setGeometry(control.left / kTwipsPerPixel, control.top / kTwipsPerPixel,
                        control.width / kTwipsPerPixel, control.height / kTwipsPerPixel);
    if (control.fontPoints > 0) widget->setFont(PanelFont(control.fontPoints, control.flags.bold));
    const QString caption = ToQString(control.caption);
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
      box->setPlainText(caption);
    } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
      box->setText(caption);
    }
    widget->setEnabled(control.flags.enabled);
    widgets.emplace(control.key, widget);
  }

  for (const PlannedControl& control : plan.controls) {
    GrowForCaption(control, *widgets.at(control.key));
  }

  for (std::size_t i = 1; i < plan.tabOrder.size(); ++i) {
    QWidget::setTabOrder(widgets.at(plan.tabOrder[i - 1]), widgets.at(plan.tabOrder[i]));
  }

  for (const PlannedControl& control : plan.controls) {
    if (!control.label) continue;
    auto* caption = static_cast<QLabel*>(widgets.at(*control.label));
    caption->setBuddy(widgets.at(control.key));
    widgets.at(control.key)->setAccessibleName(caption->text());
  }

  const QSize client(plan.clientWidth / kTwipsPerPixel, plan.clientHeight / kTwipsPerPixel);
  if (plan.sizable) {
    window.resize(client);
  } else {
    window.setFixedSize(client);
  }
  return widgets;
}

QRect FrameBox::CaptionRect() const {
  const QFontMetrics metrics(font());
  const int width =
      title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 2 * kCaptionPadding;
  return QRect(kCaptionIndent, 0, width, metrics.height());
}

QRect FrameBox::BorderRect() const {
  return BorderBelow(CaptionRect());
}

QRect FrameBox::BorderBelow(const QRect& caption) const {
  const int line = caption.center().y();
  return QRect(0, line, width(), height() - line);
}

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The caption is measured once: laying out its text is most of the cost.
  const QRect caption = CaptionRect();
  const QRect border = BorderBelow(caption);
  // An etched line: a shadow, and a light line one pixel below and right.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(border.adjusted(0, 0, -2, -2));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(border.adjusted(1, 1, -1, -1));

  if (caption.isEmpty()) return;
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace quenzart
