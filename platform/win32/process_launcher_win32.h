#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// Starts command lines as Windows does: the program is found by the system's
// own search (the panel's folder, the current folder, the system folders,
// PATH), runs in the panel's current folder with the given window-show mode,
// and is neither waited for nor held.
//
// Today's Windows no longer ships the console debugger that the panel's stop
// command line "ntsd -noshell -c q -pn NAME" runs. When, and only when, that
// program cannot be found, the launcher carries the stop command line (as the
// given reader recognises it) out itself, as the platform says. A debugger
// that is there is always started as it stands.
class Win32ProcessLauncher final : public ProcessLauncher {
 public:
  explicit Win32ProcessLauncher(StopCommandReader readStopCommand)
      : readStopCommand_(readStopCommand) {}

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;

 private:
  StopCommandReader readStopCommand_;
};

// The ids of the running processes whose image name is imageName, ASCII
// letters compared without regard to case.
std::vector<std::uint32_t> FindProcessesByImageName(std::u16string_view imageName);

// Ends the one process whose image name is imageName, as a quitting debugger
// ends the process it is attached to; none or several: nothing is ended.
[[nodiscard]] Outcome EndTheProcessNamed(std::u16string_view imageName);

}  // namespace quenzart
