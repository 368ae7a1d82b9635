#include "ui/qt/application.h"

#include <QApplication>

#include "platform/posix/termination_requests.h"
#include "ui/qt/chinese_translation.h"
#include "ui/qt/program_icon.h"

namespace quenzart {

QtPanelBinding::QtPanelBinding() : program_([this] { window_.SetEnding(); }) {
  program_.SetMessageParent(&window_);
}

void QtPanelBinding::Attach(Form1& form) {
  window_.Connect(form);
  // A request of the system to end the program (log-out, a signal) ends it as
  // closing the window does, showing nothing that would hold the end up.
  const int descriptor = TerminationRequestDescriptor();
  if (descriptor < 0) return;
  termination_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(termination_.get(), &QSocketNotifier::activated, &window_, [&form] {
    if (TakeTerminationRequests()) form.EndSession();
  });
}

int QtPanelBinding::ShowAndRun() {
  window_.ShowCentred();
  return QApplication::exec();
}

int RunPanel(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallChineseTranslation(application);
  QApplication::setWindowIcon(ProgramIcon());
  QtPanelBinding binding;
  return RunPanelProgram(binding);
}

}  // namespace quenzart
