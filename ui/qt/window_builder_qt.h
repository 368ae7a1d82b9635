#pragma once

#include <QFont>
#include <QGroupBox>
#include <QWidget>

#include <map>

#include "panel/window_plan.h"

namespace quenzart {

// The panel's font: 宋体 where it is installed, else a Song-style CJK font of
// the same kind (AR PL UMing CN, then Noto Serif CJK SC), in the given size.
QFont PanelFont(double points, bool bold = false);

// A frame drawn as the window's tables intend it: an etched border whose top
// line runs through the middle of the caption, so that the controls the table
// places inside the frame stand clear of the border and the caption.
class FrameBox final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

  // The border's outer rectangle, in the frame's own coordinates.
  QRect BorderRect() const;
  // Where the caption is drawn, over the border's top line.
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect BorderBelow(const QRect& caption) const;
};

// Centres a top-level window on the screen it will be shown on.
void CentreOnScreen(QWidget& window);

// Turns a window's plan into widgets: kinds, captions, geometry, fonts,
// states, the tab order and, for a field that a label captions, its buddy and
// accessible name. Returns the widgets by the plan's keys.
std::map<int, QWidget*> BuildControls(QWidget& window, const WindowPlan& plan);

}  // namespace quenzart
