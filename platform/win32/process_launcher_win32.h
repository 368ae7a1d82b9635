#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// Starts command lines as Windows does: the program is found by the system's
// own search (the panel's folder, the current folder, the system folders,
// PATH), runs in the panel's current folder with the given window-show mode,
// and is neither waited for nor held. What is started hidden gets no console
// either: a console program started with SW_HIDE alone may still be given a
// window by the console host (Windows Terminal), and closing it would end
// the server.
//
// Today's Windows no longer ships the console debugger that the panel's stop
// command line "ntsd -noshell -c q -pn NAME" runs. When, and only when, that
// program cannot be found, the launcher carries the stop command line (as the
// given reader recognises it) out itself, as the platform says: among the
// processes of the panel's session, the one of that image name is ended. A
// debugger that is there is always started as it stands.
class Win32ProcessLauncher final : public ProcessLauncher {
 public:
  explicit Win32ProcessLauncher(StopCommandReader readStopCommand)
      : readStopCommand_(readStopCommand) {}

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;

 private:
  StopCommandReader readStopCommand_;
};

// A running process as a snapshot of the system shows it.
struct ProcessEntry {
  std::uint32_t id;
  std::u16string imageName;
  // The session it runs in; nothing when the system would not say.
  std::optional<std::uint32_t> session;
};

// The processes running now whose image name is imageName, with their
// sessions, or the system's error. Only these are asked for their session.
std::variant<std::vector<ProcessEntry>, std::uint32_t> SnapshotProcessesNamed(
    std::u16string_view imageName);

// Which process of a snapshot the stop ends: those of imageName in the
// panel's session but the panel itself count; one is ended, none or several
// leave everything as it is. A process of that name whose session cannot be
// told may be the operator's: the stop cannot go on without knowing.
struct NoProcessToEnd {};
struct ProcessToEnd {
  std::uint32_t id;
};
struct SessionUnknown {
  std::uint32_t id;
};
using StopChoice = std::variant<NoProcessToEnd, ProcessToEnd, SessionUnknown>;
StopChoice ChooseProcessToEnd(const std::vector<ProcessEntry>& processes,
                              std::u16string_view imageName, std::uint32_t panelSession,
                              std::uint32_t panelId);

// The ids of the processes of the panel's session whose image name is
// imageName, ASCII letters compared without regard to case.
std::vector<std::uint32_t> FindProcessesByImageName(std::u16string_view imageName);

// Ends the one process of the panel's session whose image name is
// imageName, as a quitting debugger ends the process it is attached to; none
// or several: nothing is ended. A failure means that the process may still
// run.
[[nodiscard]] Outcome EndTheProcessNamed(std::u16string_view imageName);

}  // namespace quenzart
