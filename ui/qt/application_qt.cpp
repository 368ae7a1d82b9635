#include "ui/qt/application_qt.h"

#include <QApplication>

namespace quenzart {

QtPanelBinding::QtPanelBinding() {
  program_.SetMessageParent(&window_);
}

void QtPanelBinding::Attach(MainWindow& form) {
  window_.Connect(form);
  form_ = &form;
}

void QtPanelBinding::EndSession() {
  if (form_ != nullptr) form_->EndSession();
}

int QtPanelBinding::ShowAndRun() {
  window_.ShowCentred();
  return QApplication::exec();
}

}  // namespace quenzart
