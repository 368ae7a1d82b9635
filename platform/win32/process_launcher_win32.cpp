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

bool RunsImageNamed(HANDLE process, std::u16string_view imageName) {
  wchar_t path[MAX_PATH * 4];
  DWORD length = static_cast<DWORD>(std::size(path));
  if (!QueryFullProcessImageNameW(process, 0, path, &length)) return false;
  return HasImageName(FromWide(std::wstring_view(path, length)), imageName);
}

// The ids of the processes of that image name, or the error of the snapshot.
DWORD ListProcessesNamed(std::u16string_view imageName, std::vector<std::uint32_t>& found) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return GetLastError();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (HasImageName(FromWide(entry.szExeFile), imageName)) found.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ERROR_SUCCESS;
}

}  // namespace

std::vector<std::uint32_t> FindProcessesByImageName(std::u16string_view imageName) {
  std::vector<std::uint32_t> found;
  ListProcessesNamed(imageName, found);
  return found;
}

Outcome EndTheProcessNamed(std::u16string_view imageName) {
  auto failed = [&](DWORD error) {
    return Failure{std::u16string(kStopAction), std::u16string(imageName),
                   ReasonFromWin32Error(error)};
  };
  std::vector<std::uint32_t> processes;
  if (const DWORD error = ListProcessesNamed(imageName, processes)) return failed(error);
  // The debugger attaches only to a name that is unique.
  if (processes.size() != 1) return std::nullopt;

  const HANDLE process =
      OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processes.front());
  if (process == nullptr) {
    const DWORD error = GetLastError();
    // The process has ended since the snapshot.
    if (error == ERROR_INVALID_PARAMETER) return std::nullopt;
    return failed(error);
  }
  // The id may have passed to another program since the snapshot; from here
  // on the handle holds the process that is checked.
  Outcome outcome;
  if (RunsImageNamed(process, imageName) && !TerminateProcess(process, DBG_TERMINATE_PROCESS)) {
    const DWORD error = GetLastError();
    DWORD exitCode = 0;
    const bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    if (!ended) outcome = failed(error);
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
  PROCESS_INFORMATION started{};
  if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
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
