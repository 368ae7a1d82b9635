#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// Carries out the panel's Windows command lines on POSIX, never through a
// shell:
// - The stop command line (as the given reader recognises it), "ntsd
//   -noshell -c q -pn NAME", is carried out as the platform says: here the
//   operator's processes are this user's, those whose executable file is NAME
//   (or NAME without ".exe") or that run the Windows program NAME under Wine.
//   The one such process gets SIGTERM, then SIGKILL after a grace, from a
//   detached child, through a pidfd.
// - "explorer.exe URL" hands URL, exactly as it stands, to xdg-open.
// - Anything else starts its program detached, found as Windows finds a
//   program named without a path. A Windows program file is started by
//   "wine" from PATH, the file as its argument, detached the same way.
class PosixProcessLauncher final : public ProcessLauncher {
 public:
  struct Options {
    // Where the search for a program named without a path looks first: the
    // panel's own directory.
    std::string programDirectory;
    std::chrono::milliseconds stopGrace{3000};
  };

  // The running program's directory, the default grace.
  explicit PosixProcessLauncher(StopCommandReader readStopCommand);
  PosixProcessLauncher(StopCommandReader readStopCommand, Options options);

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;

 private:
  [[nodiscard]] Outcome Start(const std::u16string& program,
                              const std::vector<std::u16string>& arguments);
  [[nodiscard]] Outcome StartUnderWine(const std::u16string& program, const std::string& path,
                                       const std::vector<std::u16string>& arguments);
  [[nodiscard]] Outcome OpenUrl(std::u16string_view url);
  [[nodiscard]] Outcome StopProcessesNamed(const std::u16string& imageName);

  StopCommandReader readStopCommand_;
  Options options_;
};

// The processes of this user but the calling one whose executable file is
// named imageName, or imageName without ".exe", ASCII letters compared without
// regard to case; and
// those in which Wine runs a Windows program file of that name. Wine shows
// such a process with its loader as the executable, the image name as comm
// (cut to 15 bytes) and the program's Windows path as the first word of its
// command line; the name is taken from that path.
// Processes that have ended but are not reaped yet are not among them.
std::vector<int> FindProcessesByImageName(const std::u16string& imageName);

// Whether the file is a Windows program: "MZ", then a "PE" header where the
// DOS header says.
bool IsWindowsProgramFile(const std::string& path);

// The directory of the running program file.
std::string RunningProgramDirectory();

}  // namespace quenzart
