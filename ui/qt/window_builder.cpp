#include "ui/qt/window_builder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quenzart {

QFont PanelFont(double points, bool bold) {
  QFont font;
  font.setFamilies({ToQString(kPanelFontFamily), QStringLiteral("SimSun"),
                    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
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

}  // namespace

QRect FrameBox::CaptionRect() const {
  const QFontMetrics metrics(font());
  const int width =
      title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 2 * kCaptionPadding;
  return QRect(kCaptionIndent, 0, width, metrics.height());
}

QRect FrameBox::BorderRect() const {
  const int line = CaptionRect().center().y();
  return QRect(0, line, width(), height() - line);
}

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect border = BorderRect();
  // An etched line: a shadow, and a light line one pixel below and right.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(border.adjusted(0, 0, -2, -2));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(border.adjusted(1, 1, -1, -1));

  const QRect caption = CaptionRect();
  if (caption.isEmpty()) return;
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}

DefaultFontScope::DefaultFontScope(const QFont& font) : previous_(QGuiApplication::font()) {
  QGuiApplication::setFont(font);
}

DefaultFontScope::~DefaultFontScope() {
  QGuiApplication::setFont(previous_);
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace quenzart
