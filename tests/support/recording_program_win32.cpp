// A program for the launch tests: it writes what it finds about its start
// into NAME.record in its current folder (NAME: its own file name without
// ".exe"), one "key=value" line each, UTF-8:
//   flags=   dwFlags of its start-up information
//   show=    wShowWindow of its start-up information
//   cwd=     its current folder
//   cmd=     its command line as it was given
//   path=    its own program file
// With the argument --wait it then stays until it is ended, or a minute has
// passed. With the arguments --hold FILE MILLISECONDS it first opens FILE
// with no sharing, as a virus scanner or an indexer may, and lets go of it
// that long after its record is written. Started as the console debugger
// is by the stop ("-pn NAME" among its arguments) while the environment
// variable QUENZART_DEBUGGER_ENDS_IT is set, it ends the process of that
// image name in its own session, as the debugger does when it quits, if
// exactly one runs there; otherwise it ends nothing, like a debugger that
// cannot attach.

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include "platform/win32/wide_text_win32.h"
// CommandLineToArgvW.
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

std::wstring OwnPath() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return std::wstring(path, length);
}

std::wstring OwnName() {
  std::wstring name = OwnPath();
  name = name.substr(name.find_last_of(L"\\/") + 1);
  const auto dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

// The file that --hold FILE MILLISECONDS names, opened with no sharing, and
// how long to hold it; INVALID_HANDLE_VALUE without --hold.
HANDLE HoldFileIfAsked(DWORD& milliseconds) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  HANDLE held = INVALID_HANDLE_VALUE;
  for (int i = 1; arguments != nullptr && i + 2 < count; ++i) {
    if (std::wstring(arguments[i]) != L"--hold") continue;
    held = CreateFileW(arguments[i + 1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    milliseconds = static_cast<DWORD>(std::wcstoul(arguments[i + 2], nullptr, 10));
    break;
  }
  LocalFree(arguments);
  return held;
}

DWORD SessionOf(DWORD id) {
  DWORD session = 0;
  return ProcessIdToSessionId(id, &session) ? session : ~DWORD{0};
}

// What "-pn NAME" names, as the debugger reads it; empty without it.
std::wstring ProcessNameAsked() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring name;
  for (int i = 1; arguments != nullptr && i + 1 < count; ++i) {
    if (std::wstring(arguments[i]) == L"-pn") name = arguments[i + 1];
  }
  LocalFree(arguments);
  return name;
}

void EndTheOneNamedAsTheDebuggerDoes() {
  const std::wstring name = ProcessNameAsked();
  if (name.empty() || GetEnvironmentVariableW(L"QUENZART_DEBUGGER_ENDS_IT", nullptr, 0) == 0)
    return;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0 &&
        SessionOf(entry.th32ProcessID) == SessionOf(GetCurrentProcessId())) {
      found = entry.th32ProcessID;
      ++count;
    }
  }
  CloseHandle(snapshot);
  if (count != 1) return;
  if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, found)) {
    TerminateProcess(process, DBG_TERMINATE_PROCESS);
    CloseHandle(process);
  }
}

}  // namespace

int main() {
  EndTheOneNamedAsTheDebuggerDoes();
  DWORD holdMilliseconds = 0;
  const HANDLE held = HoldFileIfAsked(holdMilliseconds);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  wchar_t folder[MAX_PATH * 4];
  const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  const std::wstring commandLine = GetCommandLineW();

  const std::string record = "flags=" + std::to_string(startup.dwFlags) + "\n" +
                             "show=" + std::to_string(startup.wShowWindow) + "\n" +
                             "cwd=" + quenzart::Utf8FromWide(std::wstring(folder, folderLength)) +
                             "\n" + "cmd=" + quenzart::Utf8FromWide(commandLine) + "\n" +
                             "path=" + quenzart::Utf8FromWide(OwnPath()) + "\n";
  // Written under another name first, so that a reader never sees half of it.
  const std::wstring name = OwnName();
  const std::wstring partial = name + L".record-partial";
  if (!WriteWhole(partial, record)) return 2;
  if (!MoveFileExW(partial.c_str(), (name + L".record").c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return 3;
  }
  if (held != INVALID_HANDLE_VALUE) {
    Sleep(holdMilliseconds);
    CloseHandle(held);
  }
  if (commandLine.find(L" --wait") != std::wstring::npos) Sleep(60'000);
  return 0;
}
