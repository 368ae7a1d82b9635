#include "app/panel_qt.h"

#include <QApplication>
#include <QSocketNotifier>

#include <memory>

#include "platform/native_platform.h"
#include "platform/posix/termination_requests_posix.h"
#include "ui/qt/application_qt.h"
#include "ui/qt/chinese_translation_qt.h"
#include "ui/qt/program_icon_qt.h"

namespace quenzart {
namespace {

// The system's requests that the program end, reported to the binding from
// within its event loop; none where the signals cannot be taken.
std::unique_ptr<QSocketNotifier> WatchTerminationRequests(QtPanelBinding& binding) {
  const int descriptor = TerminationRequestDescriptor();
  if (descriptor < 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [&binding] {
    if (TakeTerminationRequests()) binding.EndSession();
  });
  return notifier;
}

}  // namespace

int RunPanel(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallChineseTranslation(application);
  QApplication::setWindowIcon(ProgramIcon());
  QtPanelBinding binding;
  NativePlatform native;
  const auto terminationRequests = WatchTerminationRequests(binding);
  return RunPanelProgram(binding, native.platform());
}

}  // namespace quenzart
