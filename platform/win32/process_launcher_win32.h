#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// ProcessIdToSessionId, or a test's replay of it.
using SessionLookup = BOOL(WINAPI*)(DWORD processId, DWORD* session);

// The folders where Windows looks for a program named without a path, in its
// order, without the current folder: the panel's own folder, the system
// folder, the 16-bit system folder, the Windows folder, then the folders on
// PATH that are named in full (a relative one, such as ".", is the current
// folder or below it). A folder that is the current folder is left out
// wherever it appears, the panel's own folder included.
std::vector<std::wstring> FoldersWithoutTheCurrentOne();

// The program file of a name without a path in the first folder that holds
// it, ".exe" appended to a name without an extension as CreateProcessW
// appends it; nothing when no folder holds it.
std::optional<std::wstring> FindProgramIn(std::wstring_view name,
                                          const std::vector<std::wstring>& folders);

// What the launcher asks the system, replaceable where a test must replay an
// answer that Wine gives unlike Windows, or must not run what Windows' own
// folders hold.
struct LauncherSystemQueries {
  // ProcessIdToSessionId, which the stop asks about each process of the
  // server's name.
  SessionLookup processIdToSessionId = &ProcessIdToSessionId;
  // Where Windows' own programs are looked for.
  std::vector<std::wstring> (*programFolders)() = &FoldersWithoutTheCurrentOne;
};

// Starts command lines as Windows does: the program runs in the panel's
// current folder with the given window-show mode, and is neither waited for
// nor held. What is started hidden gets no console either: a console program
// started with SW_HIDE alone may still be given a window by the console host
// (Windows Terminal), and closing it would end the server.
//
// The program is found by the system's own search (the panel's folder, the
// current folder, the system folders, PATH), except Windows' own programs,
// the debugger "ntsd" and "explorer.exe": those are never taken from the
// current folder, the server's folder, where anyone who may write there could
// leave a program of that name for the operator to run.
//
// The stop starts the console debugger of the stop's command line, found as
// one of Windows' own programs. Windows from Vista on does not ship that
// debugger: when, and only when, it cannot be found, the launcher ends the
// process itself (see EndTheProcessNamed). A debugger that is there is
// always started as it stands.
class Win32ProcessLauncher final : public ProcessLauncher {
 public:
  using SystemQueries = LauncherSystemQueries;

  explicit Win32ProcessLauncher(SystemQueries system = {}) : system_(system) {}

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;
  [[nodiscard]] Outcome Stop(const ProgramStop& stop) override;

 private:
  // Starts a command line whose first word is program; nothing when that
  // program cannot be found.
  [[nodiscard]] std::optional<Outcome> StartIfFound(std::u16string_view commandLine,
                                                    const std::u16string& program, ShowMode mode);

  SystemQueries system_;
};

// The session a process runs in, as the system answers: its number; refused
// when this user may not open the process (PROCESS_QUERY_INFORMATION), as for
// a copy run by a service or another user; untold for any other failure.
struct SessionRefused {
  bool operator==(const SessionRefused&) const = default;
};
struct SessionUntold {
  bool operator==(const SessionUntold&) const = default;
};
using SessionAnswer = std::variant<std::uint32_t, SessionRefused, SessionUntold>;

// A running process as a snapshot of the system shows it.
struct ProcessEntry {
  std::uint32_t id;
  std::u16string imageName;
  SessionAnswer session;
};

// The processes running now whose image name is imageName, with their
// sessions, or the system's error. Only these are asked for their session.
std::variant<std::vector<ProcessEntry>, std::uint32_t> SnapshotProcessesNamed(
    std::u16string_view imageName, SessionLookup sessionOf = &ProcessIdToSessionId);

// Which process of a snapshot the stop ends: those of imageName in the
// panel's session but the panel itself count; one is ended, none or several
// leave everything as it is. A process that this user may not open is not
// the operator's: it is neither ended nor counted. A process of that name
// whose session cannot be told for another reason may be the operator's: the
// stop cannot go on without knowing.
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

// How long the stop waits for an ended process to be gone.
inline constexpr DWORD kProcessEndWaitMilliseconds = 5000;

// Ends the one process of the panel's session whose image name is
// imageName, as a quitting debugger ends the process it is attached to; none
// or several: nothing is ended. Returns once the process has gone, so that
// its port and files are free; a failure means that it may still run.
[[nodiscard]] Outcome EndTheProcessNamed(std::u16string_view imageName,
                                         SessionLookup sessionOf = &ProcessIdToSessionId);

}  // namespace quenzart
