// soak-driver: drives the Windows panel for scripts/soak. It reads one
// command a line on standard input and answers one line on standard output,
// "ok ..." or "error ...", so that the script can check files and the status
// page between clicks. Unix paths are given as Wine names them (Z: is /).
//
//   launch PROGRAM FOLDER  start the panel in FOLDER and wait for its window
//   expect FOLDER          write the files a new window's Start must write,
//                          with the address its field shows
//   state                  whether Start and Stop are enabled: "ok 1 0"
//   click start|stop       post BM_CLICK to the button
//   alive PID              "ok 1" while the process with that id runs
//   count PROGRAM          how many processes run that program file
//   resources              the panel's handle, GDI and USER object counts,
//                          each "error:CODE" where the system refused it
//   close                  WM_CLOSE to the window; wait for the panel to end
//   quit

#include <windows.h>
// tlhelp32.h needs windows.h before it.
#include <tlhelp32.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "panel/main_window_controls.h"
#include "tests/soak/expected_files.h"
#include "tests/support/panel_window_win32.h"
#include "ui/win32/window_builder_win32.h"

namespace {

using namespace std::chrono_literals;
using quenzart::MainControlId;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  std::wstring wide(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

// "/tmp/x" as Wine's drive Z: names it.
std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring path = Wide(unixPath);
  for (wchar_t& character : path) {
    if (character == L'/') character = L'\\';
  }
  return unixPath.starts_with('/') ? L"Z:" + path : path;
}

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class Driver {
 public:
  ~Driver() {
    if (panel_.hProcess == nullptr) return;
    if (WaitForSingleObject(panel_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(panel_.hProcess, 1);
      WaitForSingleObject(panel_.hProcess, 10000);
    }
    CloseHandle(panel_.hProcess);
    CloseHandle(panel_.hThread);
  }

  std::string Run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "launch") {
      std::string program, folder;
      words >> program >> folder;
      return Launch(WindowsPath(program), WindowsPath(folder));
    }
    if (window_ == nullptr) return "error the panel is not running";
    if (command == "expect") {
      std::string folder;
      words >> folder;
      const std::string address = ControlText(MainControlId::ServerIpBox);
      if (address.empty()) return "error the address field is empty";
      return quenzart::soak::WriteExpectedFiles(folder, address) ? "ok " + address
                                                                 : "error cannot write " + folder;
    }
    if (command == "state") {
      return "ok " + std::to_string(IsWindowEnabled(Control(MainControlId::StartButton)) ? 1 : 0) +
             " " + std::to_string(IsWindowEnabled(Control(MainControlId::StopButton)) ? 1 : 0);
    }
    if (command == "click") {
      std::string which;
      words >> which;
      const HWND button =
          Control(which == "start" ? MainControlId::StartButton : MainControlId::StopButton);
      return PostMessageW(button, BM_CLICK, 0, 0) ? "ok" : "error PostMessageW failed";
    }
    if (command == "alive") {
      DWORD processId = 0;
      words >> processId;
      return std::string("ok ") + (IsRunning(processId) ? "1" : "0");
    }
    if (command == "count") {
      std::string program;
      words >> program;
      return "ok " + std::to_string(CountRunning(WindowsPath(program)));
    }
    if (command == "resources") {
      DWORD handles = 0;
      const std::string handleCount = GetProcessHandleCount(panel_.hProcess, &handles)
                                          ? std::to_string(handles)
                                          : Refused(GetLastError());
      return "ok " + handleCount + " " + GuiObjects(GR_GDIOBJECTS) + " " +
             GuiObjects(GR_USEROBJECTS);
    }
    if (command == "close") {
      PostMessageW(window_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(panel_.hProcess, 30000) != WAIT_OBJECT_0) {
        return "error the panel did not end within 30 s of WM_CLOSE";
      }
      DWORD exitCode = 1;
      GetExitCodeProcess(panel_.hProcess, &exitCode);
      window_ = nullptr;
      return "ok " + std::to_string(exitCode);
    }
    return "error unknown command: " + line;
  }

 private:
  std::string Launch(const std::wstring& program, const std::wstring& folder) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &panel_)) {
      return "error CreateProcessW failed: " + std::to_string(GetLastError());
    }
    HWND found = nullptr;
    const bool shown = WaitUntil(
        [&] {
          return (found = quenzart::testing::VisiblePanelWindowOf(panel_.dwProcessId)) != nullptr;
        },
        60s);
    if (!shown) return "error the panel's window did not appear within 60 s";
    window_ = found;
    return "ok " + std::to_string(panel_.dwProcessId);
  }

  // A figure the system would not give: "error:" and the error code.
  static std::string Refused(DWORD error) { return "error:" + std::to_string(error); }

  // GetGuiResources answers 0 both for none and when it fails; only the
  // last error tells them apart (Wine does not implement it).
  std::string GuiObjects(DWORD kind) const {
    SetLastError(ERROR_SUCCESS);
    const DWORD count = GetGuiResources(panel_.hProcess, kind);
    const DWORD error = GetLastError();
    return count == 0 && error != ERROR_SUCCESS ? Refused(error) : std::to_string(count);
  }

  HWND Control(MainControlId id) const {
    return GetDlgItem(window_, quenzart::kFirstControlId + static_cast<int>(id));
  }

  std::string ControlText(MainControlId id) const {
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(Control(id), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                        5000, &length);
    return std::string(text, text + length);  // an address is plain ASCII
  }

  static bool IsRunning(DWORD processId) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
  }

  // Counted by the full path of the program file, never by its name alone.
  static int CountRunning(const std::wstring& program) {
    using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    const auto queryImageName = reinterpret_cast<QueryImageName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
    if (queryImageName == nullptr) return -1;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
      const HANDLE process =
          OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
      if (process == nullptr) continue;
      wchar_t path[MAX_PATH * 2] = {};
      DWORD length = MAX_PATH * 2;
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
          queryImageName(process, 0, path, &length) &&
          SamePath(std::wstring(path, length), program)) {
        ++count;
      }
      CloseHandle(process);
    }
    CloseHandle(snapshot);
    return count;
  }

  static bool SamePath(const std::wstring& left, const std::wstring& right) {
    return lstrcmpiW(left.c_str(), right.c_str()) == 0;
  }

  PROCESS_INFORMATION panel_{};
  HWND window_ = nullptr;
};

}  // namespace

int wmain() {
  Driver driver;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "quit") break;
    std::printf("%s\n", driver.Run(line).c_str());
    std::fflush(stdout);
  }
  return 0;
}
