#include "platform/win32/process_launcher_win32.h"

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include "platform/command_line.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

constexpr std::u16string_view kStartAction = u"启动程序";
constexpr std::u16string_view kStopAction = u"结束服务器程序";

char16_t ToLowerAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

std::u16string_view BaseName(std::u16string_view path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

bool HasImageName(HANDLE process, std::u16string_view imageName) {
  wchar_t path[MAX_PATH * 4];
  DWORD length = static_cast<DWORD>(std::size(path));
  if (!QueryFullProcessImageNameW(process, 0, path, &length)) return false;
  const std::u16string full = FromWide(std::wstring_view(path, length));
  return EqualsIgnoringAsciiCase(BaseName(full), imageName);
}

}  // namespace

std::optional<std::u16string> DebuggerStopImageName(std::u16string_view commandLine) {
  const std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.empty()) return std::nullopt;
  if (!EqualsIgnoringAsciiCase(words[0], u"ntsd") &&
      !EqualsIgnoringAsciiCase(words[0], u"ntsd.exe")) {
    return std::nullopt;
  }
  // Only the options of the panel's own stop command line are understood;
  // anything else is left to a real debugger.
  std::optional<std::u16string> imageName;
  bool quits = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == u"-noshell") continue;
    if (words[i] == u"-c" && i + 1 < words.size() && words[i + 1] == u"q") {
      quits = true;
      ++i;
    } else if (words[i] == u"-pn" && i + 1 < words.size() && !imageName) {
      imageName = words[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!quits || !imageName || imageName->empty()) return std::nullopt;
  return imageName;
}

namespace {

// The ids of the processes of that image name, or the error of the snapshot.
DWORD ListProcessesNamed(std::u16string_view imageName, std::vector<std::uint32_t>& found) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return GetLastError();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    const std::u16string name = FromWide(entry.szExeFile);
    if (EqualsIgnoringAsciiCase(BaseName(name), imageName)) found.push_back(entry.th32ProcessID);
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
  if (HasImageName(process, imageName) && !TerminateProcess(process, DBG_TERMINATE_PROCESS)) {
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
    if (const auto imageName = DebuggerStopImageName(commandLine)) {
      return EndTheProcessNamed(*imageName);
    }
    return Failure{std::u16string(kStartAction), words[0], u"找不到该程序"};
  }
  return Failure{std::u16string(kStartAction), words[0], ReasonFromWin32Error(error)};
}

}  // namespace quenzart
