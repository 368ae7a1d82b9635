// Saves a picture of the panel's main window as the operator sees it at its
// first paint, to judge how a font draws the window's texts:
//
//   bench_window_screenshot --png=FILE [Qt arguments]
//
// Runs the panel exactly as the program does (RunPanel), in the current
// directory (start it in a folder with saved settings to see the restored
// texts); once the main window has painted, grabs it, writes FILE and ends.
// The scale comes from the environment as for any Qt program: e.g.
// QT_SCALE_FACTOR=1.5 for a 144 dpi screen.

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/panel_qt.h"

namespace {

QString pngPath;

class GrabAtFirstPaint final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      done_ = true;
      auto* window = static_cast<QWidget*>(watched);
      QMetaObject::invokeMethod(
          this,
          [window] {
            const bool saved = window->grab().save(pngPath, "PNG");
            std::fprintf(stderr, "%s %s\n", saved ? "saved" : "COULD NOT SAVE",
                         pngPath.toLocal8Bit().constData());
            QCoreApplication::exit(saved ? 0 : 1);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool done_ = false;
};

void WatchFirstPaint() {
  QCoreApplication* application = QCoreApplication::instance();
  application->installEventFilter(new GrabAtFirstPaint(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

int main(int argc, char** argv) {
  std::vector<char*> arguments;
  for (int index = 0; index < argc; ++index) {
    if (index > 0 && std::strncmp(argv[index], "--png=", 6) == 0) {
      pngPath = QString::fromLocal8Bit(argv[index] + 6);
    } else {
      arguments.push_back(argv[index]);
    }
  }
  if (pngPath.isEmpty()) {
    std::fprintf(stderr, "usage: %s --png=FILE [Qt arguments]\n", argv[0]);
    return 64;
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  return quenzart::RunPanel(count, arguments.data());
}
