#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// Carries out the panel's Windows command lines on POSIX, never through a
// shell:
// - A command line starts its program detached, found as Windows finds a
//   program named without a path. A Windows program file is started by
//   "wine" from PATH, the file as its argument, detached the same way, in
//   the locale that gives it code page 936 (see WindowsProgramEnvironment).
// The stop has no debugger here: the operator's processes are this user's,
// and the one of the image name is ended (see EndTheProcessNamed). A web
// page's address goes, exactly as it stands, to xdg-open.
class PosixProcessLauncher final : public ProcessLauncher {
 public:
  struct Options {
    // Where the search for a program named without a path looks first: the
    // panel's own directory.
    std::string programDirectory;
    std::chrono::milliseconds stopGrace{3000};
    // The panel's own zh_CN.UTF-8 locale for Windows programs under Wine
    // (see WindowsProgramEnvironment); none when empty.
    std::string chineseLocaleFolder{};
  };

  // The running program's directory, the default grace, the locale beside
  // the program.
  PosixProcessLauncher();
  explicit PosixProcessLauncher(Options options);

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;
  [[nodiscard]] Outcome Stop(const ProgramStop& stop) override;
  [[nodiscard]] Outcome OpenPage(const WebPage& page) override;

 private:
  [[nodiscard]] Outcome Start(const std::u16string& program,
                              const std::vector<std::u16string>& arguments);
  [[nodiscard]] Outcome StartUnderWine(const std::u16string& program, const std::string& path,
                                       const std::vector<std::u16string>& arguments);
  [[nodiscard]] Outcome OpenUrl(std::u16string_view url);

  Options options_;
};

}  // namespace quenzart
