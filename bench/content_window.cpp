// The content floor of the Linux start-up and memory figures: a bare window
// of the panel's size that draws every text the panel shows at its first
// paint (captions, the restored texts of the boxes, the frames' captions),
// each at its place, in its font and size, with one drawText per text in
// one paint event. No widget but the window: what is left of the panel's
// start-up above this is the panel's own work, not what the window must show.
// Built on QApplication and QWidget like the bare window, so that the two
// floors differ only by the texts drawn.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <vector>

#include "bench/first_paint.h"
#include "bench/shown_content.h"
#include "ui/qt/text_qt.h"
#include "ui/qt/window_builder_qt.h"

namespace {

using namespace quenzart;

struct DrawnText {
  QRect rect;
  int flags;
  QFont font;
  bool enabled;
  QString text;
};

// Where a control's text stands inside it, and how it is aligned there.
DrawnText TextOf(const bench::ShownControl& shown, double windowPoints) {
  const PlannedControl& control = *shown.control;
  const QRect box(control.windowLeft / kTwipsPerPixel, control.windowTop / kTwipsPerPixel,
                  control.width / kTwipsPerPixel, control.height / kTwipsPerPixel);
  QString text = ToQString(shown.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const double points = control.fontPoints > 0 ? control.fontPoints : windowPoints;
  DrawnText drawn{box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                  PanelFont(points, control.flags.bold), control.flags.enabled, text};
  switch (control.kind) {
    case ControlKind::Label:
      break;
    case ControlKind::TextBox:
      drawn.rect = box.adjusted(4, 2, -4, -2);
      if (control.flags.multiLine) {
        drawn.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
      } else if (control.flags.centred) {
        drawn.flags = Qt::AlignCenter;
      }
      break;
    case ControlKind::Frame:
      drawn.rect = QRect(box.left() + 8, box.top(), box.width() - 16, box.height());
      drawn.flags = Qt::AlignLeft | Qt::AlignTop;
      break;
    case ControlKind::OptionButton:
      drawn.rect = box.adjusted(20, 0, 0, 0);
      break;
    case ControlKind::Button:
      drawn.flags = Qt::AlignCenter;
      break;
  }
  return drawn;
}

class ContentWindow final : public QWidget {
 public:
  ContentWindow() {
    const WindowPlan& plan = MainWindowPlan();
    setWindowTitle(ToQString(plan.caption));
    resize(plan.clientWidth / kTwipsPerPixel, plan.clientHeight / kTwipsPerPixel);
    for (const bench::ShownControl& shown : bench::MainWindowAtFirstPaint()) {
      if (!shown.text.empty()) texts_.push_back(TextOf(shown, plan.fontPoints));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const DrawnText& text : texts_) {
      painter.setFont(text.font);
      painter.setPen(palette().color(text.enabled ? QPalette::Active : QPalette::Disabled,
                                     QPalette::WindowText));
      painter.drawText(text.rect, text.flags, text.text);
    }
  }

 private:
  std::vector<DrawnText> texts_;
};

}  // namespace

using quenzart::bench::WatchFirstPaint;
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

int main(int argc, char** argv) {
  quenzart::bench::WindowRunOptions& options = quenzart::bench::ParseWindowRunOptions(argc, argv);
  QApplication application(options.qtArgumentCount, options.qtArguments.data());
  ContentWindow window;
  window.show();
  return application.exec();
}
