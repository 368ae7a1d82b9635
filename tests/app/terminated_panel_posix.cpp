// The panel program as app/main_qt.cpp runs it, with a watch installed when its
// application is constructed: once the main window is shown, it puts the port
// given as the first argument into the port box and clicks Start, then
// writes "started". Every other window shown (a message box) is written as
// "shown " and its title.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "app/panel_qt.h"

namespace {

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

void StartOnPort(QWidget& window) {
  window.findChild<QLineEdit*>("Text1(4)")->setText(QCoreApplication::arguments().value(1));
  window.findChild<QPushButton*>("command1")->click();
  Say("started");
}

class WindowWatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Show || window == nullptr || !window->isWindow()) return false;
    if (window->objectName() != "Form1") {
      Say("shown " + window->windowTitle());
    } else if (!started_) {
      started_ = true;
      QTimer::singleShot(0, window, [window] { StartOnPort(*window); });
    }
    return false;
  }

 private:
  bool started_ = false;
};

void InstallWindowWatch() {
  qApp->installEventFilter(new WindowWatch(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWindowWatch)

int main(int argc, char** argv) {
  return quenzart::RunPanel(argc, argv);
}
