#include "ui/qt/application_qt.h"

#include <QApplication>

namespace quenzart {

QtPanelBinding::QtPanelBinding() : program_([this] { window_.SetEnding(); }) {
  program_.SetMessageParent(&window_);
}

void QtPanelBinding::Attach(MainWindow& form) {
  window_.Connect(form);
  sessionEnd_.Connect(form);
}

int QtPanelBinding::ShowAndRun() {
  window_.ShowCentred();
  return QApplication::exec();
}

}  // namespace quenzart
