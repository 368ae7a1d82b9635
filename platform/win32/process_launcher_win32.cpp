#include "platform/win32/process_launcher_win32.h"

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include "platform/command_line.h"
#include "platform/image_name.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

constexpr std::u16string_view kStartAction = u"启动程序";
constexpr std::u16string_view kStopAction = u"结束服务器程序";

DWORD PanelSession() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return session;
}

// The entry of a process in a snapshot, if it is there.
const ProcessEntry* EntryOf(const std::vector<ProcessEntry>& processes, std::uint32_t id) {
  for (const ProcessEntry& entry : processes) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

std::variant<std::vector<ProcessEntry>, std::uint32_t> SnapshotProcessesNamed(
    std::u16string_view imageName) {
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
    ProcessEntry process{entry.th32ProcessID, std::move(name), std::nullopt};
    DWORD session = 0;
    if (ProcessIdToSessionId(entry.th32ProcessID, &session)) process.session = session;
    processes.push_back(std::move(process));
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
    if (!process.session) return SessionUnknown{process.id};
    if (*process.session == panelSession) operators.push_back(process.id);
  }
  // The debugger attaches only to a name that is unique.
  if (operators.size() != 1) return NoProcessToEnd{};
  return ProcessToEnd{operators.front()};
}

std::vector<std::uint32_t> FindProcessesByImageName(std::u16string_view imageName) {
  std::vector<std::uint32_t> found;
  const auto snapshot = SnapshotProcessesNamed(imageName);
  if (const auto* processes = std::get_if<std::vector<ProcessEntry>>(&snapshot)) {
    const DWORD session = PanelSession();
    for (const ProcessEntry& process : *processes) {
      if (process.session == session) found.push_back(process.id);
    }
  }
  return found;
}

Outcome EndTheProcessNamed(std::u16string_view imageName) {
  auto failed = [&](DWORD error) {
    return Failure{std::u16string(kStopAction), std::u16string(imageName),
                   ReasonFromWin32Error(error)};
  };
  const auto before = SnapshotProcessesNamed(imageName);
  if (const auto* error = std::get_if<std::uint32_t>(&before)) return failed(*error);
  const StopChoice choice = ChooseProcessToEnd(std::get<std::vector<ProcessEntry>>(before),
                                               imageName, PanelSession(), GetCurrentProcessId());
  if (std::holds_alternative<NoProcessToEnd>(choice)) return std::nullopt;
  if (std::holds_alternative<SessionUnknown>(choice)) {
    return Failure{std::u16string(kStopAction), std::u16string(imageName),
                   u"无法确定同名的进程是否属于本会话"};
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
  const auto after = SnapshotProcessesNamed(imageName);
  if (const auto* error = std::get_if<std::uint32_t>(&after)) {
    outcome = failed(*error);
  } else if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
    const ProcessEntry* now = EntryOf(std::get<std::vector<ProcessEntry>>(after), id);
    const ProcessEntry* chosen = EntryOf(std::get<std::vector<ProcessEntry>>(before), id);
    if (now == nullptr) {
      // The id is not among the processes of that name: the server has ended.
    } else if (!now->session) {
      outcome = Failure{std::u16string(kStopAction), std::u16string(imageName),
                        u"无法确定该进程是否属于本会话"};
    } else if (*now->session == *chosen->session &&
               !TerminateProcess(process, DBG_TERMINATE_PROCESS)) {
      const DWORD error = GetLastError();
      if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) outcome = failed(error);
    }
  }
  CloseHandle(process);
  return outcome;
}

Outcome Win32ProcessLauncher::Launch(std::u16string_view commandLine, ShowMode mode) {
  const std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) {
    return Failure{std::u16string(kStartAction), std::u16string(commandLine),
                   u"命令行中没有程序名"};
  }
  // CreateProcessW may write into the command line it is given.
  std::wstring writable = ToWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(mode);
  const DWORD flags = mode == ShowMode::Hide ? CREATE_NO_WINDOW : 0;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                     &startup, &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return std::nullopt;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) {
    if (const auto imageName = readStopCommand_(commandLine)) {
      return EndTheProcessNamed(*imageName);
    }
    return Failure{std::u16string(kStartAction), words[0], u"找不到该程序"};
  }
  return Failure{std::u16string(kStartAction), words[0], ReasonFromWin32Error(error)};
}

}  // namespace quenzart
