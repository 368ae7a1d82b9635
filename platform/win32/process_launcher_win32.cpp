#include "platform/win32/process_launcher_win32.h"

#include <windows.h>
// tlhelp32.h and wtsapi32.h need windows.h first.
#include <tlhelp32.h>
#include <wtsapi32.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/command_line.h"
#include "platform/failure_texts.h"
#include "platform/image_name.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/error_text_win32.h"
#include "platform/win32/system_library_win32.h"

namespace quenzart {
namespace {

// How often the stop looks again whether the server has gone.
constexpr DWORD kGoneCheckMilliseconds = 50;

// The one place that asks the system for a process's session, where the
// Remote Desktop services did not tell it.
SessionAnswer AskSession(SessionLookup sessionOf, DWORD id) {
  DWORD session = 0;
  if (sessionOf(id, &session)) return static_cast<std::uint32_t>(session);
  switch (GetLastError()) {
    // Windows answers only a caller that may open the process with
    // PROCESS_QUERY_INFORMATION: a service's copy or another user's refuses,
    // and so does one run with administrator rights that the panel lacks.
    case ERROR_ACCESS_DENIED:
      return SessionRefused{};
    // No process of that id: it ended after the snapshot was taken.
    case ERROR_INVALID_PARAMETER:
      return ProcessGone{};
    default:
      return SessionUntold{};
  }
}

std::optional<std::uint32_t> SessionNumber(const SessionAnswer& answer) {
  if (const auto* number = std::get_if<std::uint32_t>(&answer)) return *number;
  return std::nullopt;
}

DWORD PanelSession(const LauncherSystemQueries& system) {
  return SessionNumber(AskSession(system.processIdToSessionId, GetCurrentProcessId())).value_or(0);
}

// The entry of a process in a snapshot, if it is there.
const ProcessEntry* EntryOf(const std::vector<ProcessEntry>& processes, std::uint32_t id) {
  for (const ProcessEntry& entry : processes) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// A system text of at most MAX_PATH characters, such as a folder's path.
template <typename Query>
std::wstring SystemText(Query query) {
  wchar_t text[MAX_PATH + 1];
  const UINT length = query(text, MAX_PATH + 1);
  return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(text, length);
}

std::wstring CurrentFolder() {
  return SystemText([](wchar_t* text, UINT size) { return GetCurrentDirectoryW(size, text); });
}

// A folder's full path with no separator at its end, for comparing.
std::wstring FullFolderPath(const std::wstring& folder) {
  const DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (size == 0) return folder;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
  full.resize(length < size ? length : 0);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

// What tells a folder apart from every other on the machine, whatever name
// it is reached by; nothing when it cannot be opened or its file system
// gives no index.
struct FolderIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> IdentityOf(const std::wstring& folder) {
  // Reading a folder's attributes needs no right to list it; a folder is
  // opened only with the backup semantics flag.
  const HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool told = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!told || (information.nFileIndexHigh == 0 && information.nFileIndexLow == 0)) {
    return std::nullopt;
  }
  return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

// A folder on PATH named in full: "X:\..." or "\\server\...". Anything else
// is found from the current folder or the current drive.
bool IsFullPath(std::wstring_view folder) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (folder.size() >= 3 && folder[1] == L':' && separator(folder[2])) return true;
  return folder.size() >= 2 && separator(folder[0]) && separator(folder[1]);
}

std::vector<std::wstring> PathFolders() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  std::vector<std::wstring> folders;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring folder = path.substr(start, end - start);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (IsFullPath(folder)) folders.push_back(std::move(folder));
    start = end + 1;
  }
  return folders;
}

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/"));
}

// A program named without a path, which CreateProcessW would search for
// itself.
bool IsBareName(std::u16string_view program) {
  return program.find_first_of(u"\\/:") == std::u16string_view::npos;
}

Failure StartFailure(std::u16string object, std::u16string_view reason) {
  return Failure{std::u16string(failure_text::kStartProgram), std::move(object),
                 std::u16string(reason)};
}

Failure StopFailure(std::u16string_view imageName, std::u16string_view reason) {
  return Failure{std::u16string(failure_text::kStopServer), std::u16string(imageName),
                 std::u16string(reason)};
}

Failure StopFailureFromError(std::u16string_view imageName, DWORD error) {
  return StopFailure(imageName, ReasonFromWin32Error(error));
}

using Snapshot = std::variant<std::vector<ProcessEntry>, std::uint32_t>;

// What the stop makes of the processes of that name as they are now.
std::variant<StopChoice, Failure> ChooseNow(std::u16string_view imageName,
                                            const LauncherSystemQueries& system) {
  const Snapshot snapshot = SnapshotProcessesNamed(imageName, system);
  if (const auto* error = std::get_if<std::uint32_t>(&snapshot)) {
    return StopFailureFromError(imageName, *error);
  }
  return ChooseProcessToEnd(std::get<std::vector<ProcessEntry>>(snapshot), imageName,
                            PanelSession(system), GetCurrentProcessId());
}

// Why copies of the panel's session stay that nothing more will end:
// several, one whose session is unknown, or one that the panel may not end.
// Nothing when the one copy may still be ending.
Outcome LeftForGood(std::u16string_view imageName, const StopChoice& choice,
                    const LauncherSystemQueries& system) {
  if (const auto* several = std::get_if<SeveralToEnd>(&choice)) {
    return StopFailure(imageName, failure_text::SeveralRunning(several->count));
  }
  if (std::holds_alternative<SessionUnknown>(choice)) {
    return StopFailure(imageName, failure_text::kSessionUnknown);
  }
  const HANDLE process =
      system.openProcess(PROCESS_TERMINATE, FALSE, std::get<ProcessToEnd>(choice).id);
  if (process == nullptr && GetLastError() == ERROR_ACCESS_DENIED) {
    return StopFailure(imageName, failure_text::kNoRightToEnd);
  }
  if (process != nullptr) CloseHandle(process);
  return std::nullopt;
}

// After the debugger has done its work: waits until no copy of the server is
// left in the panel's session. What nothing more will end is said at once.
Outcome WaitUntilNoneLeft(std::u16string_view imageName, const LauncherSystemQueries& system) {
  const DWORD start = GetTickCount();
  for (;;) {
    auto now = ChooseNow(imageName, system);
    if (const Failure* failure = std::get_if<Failure>(&now)) return *failure;
    const StopChoice& choice = std::get<StopChoice>(now);
    if (std::holds_alternative<NoProcessToEnd>(choice)) return std::nullopt;
    if (Outcome stuck = LeftForGood(imageName, choice, system)) return stuck;
    if (GetTickCount() - start >= system.processEndWaitMilliseconds) {
      return StopFailure(imageName, failure_text::kStillRunning);
    }
    Sleep(kGoneCheckMilliseconds);
  }
}

// Ends a process by its handle and waits until it has gone: TerminateProcess
// only starts the ending, and the process holds its port and its files until
// it has gone, where a Start right after the stop would meet them.
Outcome TerminateAndWait(std::u16string_view imageName, HANDLE process, DWORD waitMilliseconds) {
  if (!TerminateProcess(process, DBG_TERMINATE_PROCESS)) {
    const DWORD error = GetLastError();
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return std::nullopt;
    return StopFailureFromError(imageName, error);
  }
  const DWORD waited = WaitForSingleObject(process, waitMilliseconds);
  if (waited == WAIT_OBJECT_0) return std::nullopt;
  if (waited == WAIT_TIMEOUT) return StopFailure(imageName, failure_text::kStillRunning);
  return StopFailureFromError(imageName, GetLastError());
}

// Ends the process that the stop chose from the snapshot before, once it is
// sure that the id still names that process, and waits until it has gone.
Outcome EndChosenProcess(std::u16string_view imageName, DWORD id,
                         const std::vector<ProcessEntry>& before,
                         const LauncherSystemQueries& system) {
  const HANDLE process = system.openProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) {
    const DWORD error = GetLastError();
    // The process has ended since the snapshot.
    if (error == ERROR_INVALID_PARAMETER) return std::nullopt;
    // Run with administrator rights that the panel lacks, or by another
    // account in the panel's session: Windows will not let the panel end it.
    if (error == ERROR_ACCESS_DENIED) return StopFailure(imageName, failure_text::kNoRightToEnd);
    return StopFailureFromError(imageName, error);
  }
  // The id may have passed to another program between the snapshot and the
  // opening. While the handle is held it cannot pass on again, so a snapshot
  // taken now shows what the handle holds: the id among the processes of that
  // name, in the same session, is the process that was chosen; anything else
  // means that it has ended.
  Outcome outcome;
  const Snapshot after = SnapshotProcessesNamed(imageName, system);
  const ProcessEntry* chosen = EntryOf(before, id);
  const auto* processes = std::get_if<std::vector<ProcessEntry>>(&after);
  const ProcessEntry* now = processes ? EntryOf(*processes, id) : nullptr;
  if (processes == nullptr) {
    outcome = StopFailureFromError(imageName, std::get<std::uint32_t>(after));
  } else if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
    if (now == nullptr || std::holds_alternative<SessionRefused>(now->session) ||
        std::holds_alternative<ProcessGone>(now->session)) {
      // The id is not among the processes of that name that are the
      // operator's: the server has ended.
    } else if (!SessionNumber(now->session)) {
      outcome = StopFailure(imageName, u"无法确定该进程是否属于本会话");
    } else if (SessionNumber(now->session) == SessionNumber(chosen->session)) {
      outcome = TerminateAndWait(imageName, process, system.processEndWaitMilliseconds);
    }
  }
  CloseHandle(process);
  return outcome;
}

}  // namespace

ProcessSessions SessionsOfAllProcesses() {
  // XP has the function; it fails there when the Terminal Services service
  // is stopped, and the stop then asks each process for its session itself.
  using Enumerate = decltype(&WTSEnumerateProcessesW);
  using Free = decltype(&WTSFreeMemory);
  static const auto enumerate =
      SystemFunction<Enumerate>(L"wtsapi32.dll", "WTSEnumerateProcessesW");
  static const auto free = SystemFunction<Free>(L"wtsapi32.dll", "WTSFreeMemory");
  if (enumerate == nullptr || free == nullptr) return std::nullopt;
  WTS_PROCESS_INFOW* processes = nullptr;
  DWORD count = 0;
  if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count)) return std::nullopt;
  std::map<std::uint32_t, std::uint32_t> sessions;
  for (DWORD index = 0; index < count; ++index) {
    sessions[processes[index].ProcessId] = processes[index].SessionId;
  }
  free(processes);
  return sessions;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  const auto identityA = IdentityOf(a);
  const auto identityB = identityA ? IdentityOf(b) : std::nullopt;
  if (identityA && identityB) return *identityA == *identityB;
  return EqualsIgnoringAsciiCase(FromWide(FullFolderPath(a)), FromWide(FullFolderPath(b)));
}

std::vector<std::wstring> FoldersWithoutTheCurrentOne() {
  const std::wstring windows = SystemText(GetWindowsDirectoryW);
  std::vector<std::wstring> folders = {OwnFolder(), SystemText(GetSystemDirectoryW),
                                       windows.empty() ? windows : windows + L"\\System", windows};
  for (std::wstring& folder : PathFolders()) folders.push_back(std::move(folder));
  const std::wstring currentFolder = CurrentFolder();
  std::erase_if(folders, [&](const std::wstring& folder) {
    return folder.empty() || (!currentFolder.empty() && SameFolder(folder, currentFolder));
  });
  return folders;
}

std::optional<std::wstring> FindProgramIn(std::wstring_view name,
                                          const std::vector<std::wstring>& folders) {
  std::wstring fileName(name);
  if (fileName.find(L'.') == std::wstring::npos) fileName += L".exe";
  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    const bool separated = folder.back() == L'\\' || folder.back() == L'/';
    std::wstring path = folder + (separated ? L"" : L"\\") + fileName;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return path;
    }
  }
  return std::nullopt;
}

std::variant<std::vector<ProcessEntry>, std::uint32_t> SnapshotProcessesNamed(
    std::u16string_view imageName, const LauncherSystemQueries& system) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return static_cast<std::uint32_t>(GetLastError());
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The snapshot holds this process at least: an empty one is an error.
  if (!Process32FirstW(snapshot, &entry)) {
    const DWORD error = GetLastError();
    CloseHandle(snapshot);
    return static_cast<std::uint32_t>(error);
  }
  std::vector<ProcessEntry> processes;
  do {
    std::u16string name = FromWide(entry.szExeFile);
    if (!HasImageName(name, imageName)) continue;
    processes.push_back(ProcessEntry{entry.th32ProcessID, std::move(name), SessionUntold{}});
  } while (Process32NextW(snapshot, &entry));
  CloseHandle(snapshot);
  // Asked after the snapshot, so that a process that it holds and they do
  // not has ended, or is one they will not tell this user of.
  if (processes.empty()) return processes;
  const ProcessSessions sessions = system.sessionsOfAllProcesses();
  for (ProcessEntry& process : processes) {
    if (sessions && sessions->contains(process.id)) {
      process.session = sessions->at(process.id);
    } else {
      process.session = AskSession(system.processIdToSessionId, process.id);
    }
  }
  return processes;
}

StopChoice ChooseProcessToEnd(const std::vector<ProcessEntry>& processes,
                              std::u16string_view imageName, std::uint32_t panelSession,
                              std::uint32_t panelId) {
  std::vector<std::uint32_t> operators;
  for (const ProcessEntry& process : processes) {
    if (process.id == panelId || !HasImageName(process.imageName, imageName)) continue;
    // Ended since the snapshot: nothing to end there.
    if (std::holds_alternative<ProcessGone>(process.session)) continue;
    // This user may not open it and nobody told its session: a service's or
    // another user's, which the panel could not end either.
    if (std::holds_alternative<SessionRefused>(process.session)) continue;
    const auto session = SessionNumber(process.session);
    if (!session) return SessionUnknown{process.id};
    if (*session == panelSession) operators.push_back(process.id);
  }
  if (operators.empty()) return NoProcessToEnd{};
  // The debugger attaches only to a name that is unique.
  if (operators.size() > 1) return SeveralToEnd{operators.size()};
  return ProcessToEnd{operators.front()};
}

Outcome EndTheProcessNamed(std::u16string_view imageName, const LauncherSystemQueries& system) {
  const Snapshot before = SnapshotProcessesNamed(imageName, system);
  if (const auto* error = std::get_if<std::uint32_t>(&before)) {
    return StopFailureFromError(imageName, *error);
  }
  const auto& processes = std::get<std::vector<ProcessEntry>>(before);
  const StopChoice choice =
      ChooseProcessToEnd(processes, imageName, PanelSession(system), GetCurrentProcessId());
  if (std::holds_alternative<NoProcessToEnd>(choice)) return std::nullopt;
  if (const auto* end = std::get_if<ProcessToEnd>(&choice)) {
    return EndChosenProcess(imageName, end->id, processes, system);
  }
  return LeftForGood(imageName, choice, system);
}

Outcome Win32ProcessLauncher::Launch(std::u16string_view commandLine, ShowMode mode) {
  const std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) {
    return StartFailure(std::u16string(commandLine), failure_text::kNoProgramName);
  }
  if (auto started = StartIfFound(commandLine, words[0], mode, ProgramSearch::Everywhere)) {
    return *started;
  }
  return StartFailure(words[0], failure_text::kProgramNotFound);
}

Outcome Win32ProcessLauncher::OpenPage(const WebPage& page) {
  const std::vector<std::u16string> words = SplitCommandLine(page.windowsCommandLine);
  if (words.empty() || words[0].empty()) {
    return StartFailure(page.windowsCommandLine, failure_text::kNoProgramName);
  }
  if (auto started = StartIfFound(page.windowsCommandLine, words[0], ShowMode::ShowMinimized,
                                  ProgramSearch::WindowsOwn)) {
    return *started;
  }
  return StartFailure(words[0], failure_text::kProgramNotFound);
}

Outcome Win32ProcessLauncher::Stop(const ProgramStop& stop) {
  const std::vector<std::u16string> words = SplitCommandLine(stop.debuggerCommandLine);
  HANDLE debugger = nullptr;
  if (!words.empty() && !words[0].empty()) {
    if (auto started = StartIfFound(stop.debuggerCommandLine, words[0], ShowMode::Hide,
                                    ProgramSearch::WindowsOwn, &debugger)) {
      if (*started) return *started;
      // The debugger quits at once when it cannot attach (several copies,
      // or one that the panel may not end); otherwise it ends the server
      // as it quits. Either way, what is left says how the stop went.
      WaitForSingleObject(debugger, system_.processEndWaitMilliseconds);
      CloseHandle(debugger);
      return WaitUntilNoneLeft(stop.imageName, system_);
    }
  }
  return EndTheProcessNamed(stop.imageName, system_);
}

std::optional<Outcome> Win32ProcessLauncher::StartIfFound(std::u16string_view commandLine,
                                                          const std::u16string& program,
                                                          ShowMode mode, ProgramSearch search,
                                                          HANDLE* started) {
  // Windows' own programs are found here, outside the current folder, and
  // named in full to CreateProcessW, which then searches no more. Any other
  // program named without a path is looked for in the panel's own folder and
  // the current folder first, in Windows' order, and left to CreateProcessW's
  // search beyond them. The command line stays as it is.
  std::optional<std::wstring> programFile;
  if (search == ProgramSearch::WindowsOwn) {
    programFile = FindProgramIn(ToWide(program), system_.programFolders());
    if (!programFile) return std::nullopt;
  } else if (IsBareName(program)) {
    programFile = FindProgramIn(ToWide(program), {OwnFolder(), CurrentFolder()});
  }
  // CreateProcessW may write into the command line it is given.
  std::wstring writable = ToWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(mode);
  const DWORD flags = mode == ShowMode::Hide ? CREATE_NO_WINDOW : 0;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(programFile ? programFile->c_str() : nullptr, writable.data(), nullptr,
                     nullptr, FALSE, flags, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    if (started != nullptr) {
      *started = process.hProcess;
    } else {
      CloseHandle(process.hProcess);
    }
    return Outcome();
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
  return Outcome(StartFailure(program, ReasonFromWin32Error(error)));
}

}  // namespace quenzart
