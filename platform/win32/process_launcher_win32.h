#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace quenzart {

// ProcessIdToSessionId, or a test's replay of it.
using SessionLookup = BOOL(WINAPI*)(DWORD processId, DWORD* session);

// The session of every running process by its id, as the Remote Desktop
// services tell it without opening any process; nothing when they cannot
// tell (Windows XP with the Terminal Services service stopped, or a
// Windows without wtsapi32.dll).
using ProcessSessions = std::optional<std::map<std::uint32_t, std::uint32_t>>;

// WTSEnumerateProcessesW of wtsapi32.dll, taken from the system folder.
ProcessSessions SessionsOfAllProcesses();

// The folders where Windows looks for a program named without a path, in its
// order, without the current folder: the panel's own folder, the system
// folder, the 16-bit system folder, the Windows folder, then the folders on
// PATH that are named in full (a relative one, such as ".", is the current
// folder or below it). A folder that is the current folder is left out
// wherever it appears, the panel's own folder included, whatever name it is
// given (see SameFolder).
std::vector<std::wstring> FoldersWithoutTheCurrentOne();

// Whether two names name the same folder: the same volume and file index,
// as GetFileInformationByHandle tells them, so that an 8.3 name, a drive
// letter made with subst or mapped to a share, or letters in another case
// are seen through. Where either cannot be opened, their full paths are
// compared without regard to the case of ASCII letters.
bool SameFolder(const std::wstring& a, const std::wstring& b);

// The program file of a name without a path in the first folder that holds
// it, ".exe" appended to a name without an extension as CreateProcessW
// appends it; nothing when no folder holds it.
std::optional<std::wstring> FindProgramIn(std::wstring_view name,
                                          const std::vector<std::wstring>& folders);

// How long the stop waits for an ended process to be gone, and for the
// debugger to have ended it.
inline constexpr DWORD kProcessEndWaitMilliseconds = 5000;

// What the launcher asks the system, replaceable where a test must replay an
// answer that Wine gives unlike Windows, or must not run what Windows' own
// folders hold.
struct LauncherSystemQueries {
  // The sessions of the processes, asked first; where they leave a process
  // out, ProcessIdToSessionId is asked about it.
  ProcessSessions (*sessionsOfAllProcesses)() = &SessionsOfAllProcesses;
  SessionLookup processIdToSessionId = &ProcessIdToSessionId;
  // Opens the process that the stop is to end.
  decltype(&OpenProcess) openProcess = &OpenProcess;
  // Where Windows' own programs are looked for.
  std::vector<std::wstring> (*programFolders)() = &FoldersWithoutTheCurrentOne;
  DWORD processEndWaitMilliseconds = kProcessEndWaitMilliseconds;
};

// Starts command lines as Windows does: the program runs in the panel's
// current folder with the given window-show mode, and is neither waited for
// nor held. What is started hidden gets no console either: a console program
// started with SW_HIDE alone may still be given a window by the console host
// (Windows Terminal), and closing it would end the server.
//
// The program is looked for in the panel's own folder, then in the current
// folder, then by the system's own search (the system folders, PATH): the
// current folder is searched here, since CreateProcessW leaves it out when
// NoDefaultCurrentDirectoryInExePath is set. Windows' own programs, the
// debugger of the stop and the program that opens a web page
// ("explorer.exe"), are never taken from the current folder, the server's,
// where anyone who may write there could leave a program of that name for the
// operator to run.
//
// The stop starts the console debugger of the stop's command line, found as
// one of Windows' own programs, and waits until it has ended and no copy of
// the server is left in the panel's session. Windows from Vista on does not
// ship that debugger: when, and only when, it cannot be found, the launcher
// ends the process itself (see EndTheProcessNamed).
class Win32ProcessLauncher final : public ProcessLauncher {
 public:
  using SystemQueries = LauncherSystemQueries;

  explicit Win32ProcessLauncher(SystemQueries system = {}) : system_(system) {}

  [[nodiscard]] Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;
  [[nodiscard]] Outcome Stop(const ProgramStop& stop) override;
  [[nodiscard]] Outcome OpenPage(const WebPage& page) override;

 private:
  // Where a program named without a path is looked for: as any program, or
  // as one of Windows' own, never in the current folder.
  enum class ProgramSearch { Everywhere, WindowsOwn };

  // Starts a command line whose first word is program; nothing when that
  // program cannot be found. With started, the new process's handle is
  // handed over there instead of being closed.
  [[nodiscard]] std::optional<Outcome> StartIfFound(std::u16string_view commandLine,
                                                    const std::u16string& program, ShowMode mode,
                                                    ProgramSearch search,
                                                    HANDLE* started = nullptr);

  SystemQueries system_;
};

// The session a process runs in, as the system answers: its number; refused
// when this user may not open the process (PROCESS_QUERY_INFORMATION) and the
// Remote Desktop services did not say, as for a copy run by a service or
// another user where they cannot tell; gone when the process ended before it
// could be asked; untold for any other failure.
struct SessionRefused {
  bool operator==(const SessionRefused&) const = default;
};
struct SessionUntold {
  bool operator==(const SessionUntold&) const = default;
};
struct ProcessGone {
  bool operator==(const ProcessGone&) const = default;
};
using SessionAnswer = std::variant<std::uint32_t, SessionRefused, SessionUntold, ProcessGone>;

// A running process as a snapshot of the system shows it.
struct ProcessEntry {
  std::uint32_t id;
  std::u16string imageName;
  SessionAnswer session;
};

// The processes running now whose image name is imageName, with their
// sessions, or the system's error. Only these are asked for their session.
std::variant<std::vector<ProcessEntry>, std::uint32_t> SnapshotProcessesNamed(
    std::u16string_view imageName, const LauncherSystemQueries& system = {});

// Which process of a snapshot the stop ends: those of imageName in the
// panel's session but the panel itself count; one is ended, none leaves
// nothing to do, several are said and none is ended. A process that has
// ended meanwhile does not count, nor one of another session. One that this
// user may not open and whose session nobody told is not the operator's.
// A process of that name whose session cannot be told for another reason
// may be the operator's: the stop cannot go on without knowing.
struct NoProcessToEnd {};
struct ProcessToEnd {
  std::uint32_t id;
};
struct SessionUnknown {
  std::uint32_t id;
};
struct SeveralToEnd {
  std::size_t count;
};
using StopChoice = std::variant<NoProcessToEnd, ProcessToEnd, SessionUnknown, SeveralToEnd>;
StopChoice ChooseProcessToEnd(const std::vector<ProcessEntry>& processes,
                              std::u16string_view imageName, std::uint32_t panelSession,
                              std::uint32_t panelId);

// Ends the one process of the panel's session whose image name is
// imageName, as a quitting debugger ends the process it is attached to; none:
// nothing to do; several: a failure that says how many, and none is ended.
// Returns once the process has gone, so that its port and files are free; a
// failure means that it may still run: one that the panel may not end (run
// with administrator rights, or by another account in the panel's session)
// is such a failure.
[[nodiscard]] Outcome EndTheProcessNamed(std::u16string_view imageName,
                                         const LauncherSystemQueries& system = {});

}  // namespace quenzart
