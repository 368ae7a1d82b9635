#include "platform/win32/process_launcher_win32.h"

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/command_line.h"
#include "platform/failure_texts.h"
#include "platform/image_name.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

// Programs that Windows itself provides, as CreateProcessW names them
// (".exe" appended): never taken from the current folder.
constexpr std::u16string_view kWindowsOwnPrograms[] = {u"ntsd.exe", u"explorer.exe"};

// The one place that asks the system for a process's session.
SessionAnswer AskSession(SessionLookup sessionOf, DWORD id) {
  DWORD session = 0;
  if (sessionOf(id, &session)) return static_cast<std::uint32_t>(session);
  // Windows answers only a caller that may open the process with
  // PROCESS_QUERY_INFORMATION: a service's copy or another user's refuses.
  if (GetLastError() == ERROR_ACCESS_DENIED) return SessionRefused{};
  return SessionUntold{};
}

std::optional<std::uint32_t> SessionNumber(const SessionAnswer& answer) {
  if (const auto* number = std::get_if<std::uint32_t>(&answer)) return *number;
  return std::nullopt;
}

DWORD PanelSession(SessionLookup sessionOf) {
  return SessionNumber(AskSession(sessionOf, GetCurrentProcessId())).value_or(0);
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

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  const std::wstring fullA = FullFolderPath(a);
  const std::wstring fullB = FullFolderPath(b);
  return EqualsIgnoringAsciiCase(FromWide(fullA), FromWide(fullB));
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

bool IsWindowsOwnProgram(std::u16string_view program) {
  std::u16string name(program);
  if (name.find(u'.') == std::u16string::npos) name += u".exe";
  return std::ranges::any_of(kWindowsOwnPrograms, [&](std::u16string_view own) {
    return EqualsIgnoringAsciiCase(name, own);
  });
}

Failure StartFailure(std::u16string object, std::u16string_view reason) {
  return Failure{std::u16string(failure_text::kStartProgram), std::move(object),
                 std::u16string(reason)};
}

Failure StopFailure(std::u16string_view imageName, std::u16string reason) {
  return Failure{std::u16string(failure_text::kStopServer), std::u16string(imageName),
                 std::move(reason)};
}

}  // namespace

std::vector<std::wstring> FoldersWithoutTheCurrentOne() {
  const std::wstring windows = SystemText(GetWindowsDirectoryW);
  std::vector<std::wstring> folders = {OwnFolder(), SystemText(GetSystemDirectoryW),
                                       windows.empty() ? windows : windows + L"\\System", windows};
  for (std::wstring& folder : PathFolders()) folders.push_back(std::move(folder));
  wchar_t current[MAX_PATH + 1];
  const DWORD currentLength = GetCurrentDirectoryW(MAX_PATH + 1, current);
  const std::wstring currentFolder(current, currentLength <= MAX_PATH ? currentLength : 0);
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
    std::u16string_view imageName, SessionLookup sessionOf) {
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
    processes.push_back(ProcessEntry{entry.th32ProcessID, std::move(name),
                                     AskSession(sessionOf, entry.th32ProcessID)});
  } while (Process32NextW(snapshot, &entry));
  CloseHandle(snapshot);
  return processes;
}

StopChoice ChooseProcessToEnd(const std::vector<ProcessEntry>& processes,
                              std::u16string_view imageName, std::uint32_t panelSession,
                              std::uint32_t panelId) {
  std::vector<std::uint32_t> operators;
  for (const ProcessEntry& process : processes) {
    if (process.id == panelId || !HasImageName(process.imageName, imageName)) continue;
    // This user may not open it: a service's or another user's, which the
    // panel could not end either.
    if (std::holds_alternative<SessionRefused>(process.session)) continue;
    const auto session = SessionNumber(process.session);
    if (!session) return SessionUnknown{process.id};
    if (*session == panelSession) operators.push_back(process.id);
  }
  // The debugger attaches only to a name that is unique.
  if (operators.size() != 1) return NoProcessToEnd{};
  return ProcessToEnd{operators.front()};
}

Outcome EndTheProcessNamed(std::u16string_view imageName, SessionLookup sessionOf) {
  auto failed = [&](DWORD error) { return StopFailure(imageName, ReasonFromWin32Error(error)); };
  const auto before = SnapshotProcessesNamed(imageName, sessionOf);
  if (const auto* error = std::get_if<std::uint32_t>(&before)) return failed(*error);
  const StopChoice choice =
      ChooseProcessToEnd(std::get<std::vector<ProcessEntry>>(before), imageName,
                         PanelSession(sessionOf), GetCurrentProcessId());
  if (std::holds_alternative<NoProcessToEnd>(choice)) return std::nullopt;
  if (std::holds_alternative<SessionUnknown>(choice)) {
    return StopFailure(imageName, u"无法确定同名的进程是否属于本会话");
  }

  const DWORD id = std::get<ProcessToEnd>(choice).id;
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) {
    const DWORD error = GetLastError();
    // The process has ended since the snapshot.
    if (error == ERROR_INVALID_PARAMETER) return std::nullopt;
    return failed(error);
  }
  // The id may have passed to another program between the snapshot and the
  // opening. While the handle is held it cannot pass on again, so a snapshot
  // taken now shows what the handle holds: the id among the processes of that
  // name, in the same session, is the process that was chosen; anything else
  // means that it has ended.
  Outcome outcome;
  const auto after = SnapshotProcessesNamed(imageName, sessionOf);
  if (const auto* error = std::get_if<std::uint32_t>(&after)) {
    outcome = failed(*error);
  } else if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
    const ProcessEntry* now = EntryOf(std::get<std::vector<ProcessEntry>>(after), id);
    const ProcessEntry* chosen = EntryOf(std::get<std::vector<ProcessEntry>>(before), id);
    if (now == nullptr || std::holds_alternative<SessionRefused>(now->session)) {
      // The id is not among the processes of that name that are the
      // operator's: the server has ended.
    } else if (!SessionNumber(now->session)) {
      outcome = StopFailure(imageName, u"无法确定该进程是否属于本会话");
    } else if (SessionNumber(now->session) == SessionNumber(chosen->session)) {
      // TerminateProcess only starts the ending: the process holds its port
      // and its files until it has gone, and a Start right after the stop
      // would meet them.
      if (!TerminateProcess(process, DBG_TERMINATE_PROCESS)) {
        const DWORD error = GetLastError();
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) outcome = failed(error);
      } else {
        const DWORD waited = WaitForSingleObject(process, kProcessEndWaitMilliseconds);
        if (waited == WAIT_TIMEOUT) {
          outcome = StopFailure(imageName, u"已要求该进程结束，但它 5 秒后仍在运行");
        } else if (waited != WAIT_OBJECT_0) {
          outcome = failed(GetLastError());
        }
      }
    }
  }
  CloseHandle(process);
  return outcome;
}

Outcome Win32ProcessLauncher::Launch(std::u16string_view commandLine, ShowMode mode) {
  const std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) {
    return StartFailure(std::u16string(commandLine), failure_text::kNoProgramName);
  }
  if (auto started = StartIfFound(commandLine, words[0], mode)) return *started;
  return StartFailure(words[0], failure_text::kProgramNotFound);
}

Outcome Win32ProcessLauncher::Stop(const ProgramStop& stop) {
  const std::vector<std::u16string> words = SplitCommandLine(stop.debuggerCommandLine);
  if (!words.empty() && !words[0].empty()) {
    if (auto started = StartIfFound(stop.debuggerCommandLine, words[0], ShowMode::Hide)) {
      return *started;
    }
  }
  return EndTheProcessNamed(stop.imageName, system_.processIdToSessionId);
}

std::optional<Outcome> Win32ProcessLauncher::StartIfFound(std::u16string_view commandLine,
                                                          const std::u16string& program,
                                                          ShowMode mode) {
  // Windows' own programs are found here, outside the current folder, and
  // named in full to CreateProcessW, which then searches no more. The
  // command line stays as it is.
  std::optional<std::wstring> programFile;
  if (IsWindowsOwnProgram(program)) {
    programFile = FindProgramIn(ToWide(program), system_.programFolders());
    if (!programFile) return std::nullopt;
  }
  // CreateProcessW may write into the command line it is given.
  std::wstring writable = ToWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(mode);
  const DWORD flags = mode == ShowMode::Hide ? CREATE_NO_WINDOW : 0;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(programFile ? programFile->c_str() : nullptr, writable.data(), nullptr,
                     nullptr, FALSE, flags, nullptr, nullptr, &startup, &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return Outcome();
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
  return Outcome(StartFailure(program, ReasonFromWin32Error(error)));
}

}  // namespace quenzart
