#include "ui/qt/program_control_qt.h"

#include <QApplication>
#include <QMessageBox>

#include "panel/main_window_layout.h"
#include "ui/qt/text_qt.h"

namespace quenzart {

void QtProgramControl::ReportFailure(std::u16string_view message) {
  QMessageBox box(QMessageBox::Critical, ToQString(kProgramTitle), ToQString(message),
                  QMessageBox::Ok, parent_);
  box.exec();
}

void QtProgramControl::EndProgram() {
  if (onEnd_) onEnd_();
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

}  // namespace quenzart
