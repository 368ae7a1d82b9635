// Start-up of a window program under Windows (or Wine) against its floor,
// interleaved run by run:
//
//   bench-window-startup PRODUCT.exe FLOOR.exe DIRECTORY PAIRS
//
// Each run starts the program afresh in DIRECTORY and times, from just before
// CreateProcessW, until its first paint is done: a visible top-level window
// of the process whose update region is empty, and that of every visible
// control in it. WaitForInputIdle is waited for first, but it is not enough
// alone: under Wine a program can be idle for a moment before it shows its
// window. Then the window is closed and the program waited for. One line per
// run:
//
//   product|floor FIRST_PAINT_MS WHOLE_PROCESS_MS PROCESSOR_MS

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "bench/measure.h"

namespace {

LONGLONG TicksPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

double Milliseconds(LONGLONG ticks) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(TicksPerSecond());
}

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double FiletimeMs(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 10'000.0;
}

struct WindowSearch {
  DWORD processId = 0;
  HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == nullptr) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindUnpaintedControl(HWND control, LPARAM parameter) {
  if (IsWindowVisible(control) && GetUpdateRect(control, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(parameter) = true;
    return FALSE;
  }
  return TRUE;
}

// The process's window when it is shown and painted, controls included.
HWND PaintedWindow(DWORD processId) {
  WindowSearch search{processId, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr || GetUpdateRect(search.found, nullptr, FALSE)) return nullptr;
  bool unpainted = false;
  EnumChildWindows(search.found, FindUnpaintedControl, reinterpret_cast<LPARAM>(&unpainted));
  return unpainted ? nullptr : search.found;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

void RunOnce(const char* role, const std::wstring& program, const std::wstring& directory) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const LONGLONG started = Now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + Narrow(program) + ": error " +
                             std::to_string(GetLastError()));
  }
  CloseHandle(process.hThread);
  WaitForInputIdle(process.hProcess, 60'000);
  HWND window = PaintedWindow(process.dwProcessId);
  const LONGLONG deadline = started + 60 * TicksPerSecond();
  while (window == nullptr && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    window = PaintedWindow(process.dwProcessId);
    if (window == nullptr && Now() > deadline) break;
  }
  const LONGLONG painted = Now();

  std::string failure;
  if (window == nullptr) {
    failure = "showed no painted window";
  } else {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, 30'000) != WAIT_OBJECT_0) {
    // Ends the process this program started, by its handle.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    if (failure.empty()) failure = "did not end when its window was closed";
  }
  const LONGLONG ended = Now();
  FILETIME creation, exit, kernel, user;
  GetProcessTimes(process.hProcess, &creation, &exit, &kernel, &user);
  CloseHandle(process.hProcess);
  if (!failure.empty()) throw std::runtime_error(Narrow(program) + " " + failure);
  std::printf("%s %.3f %.3f %.3f\n", role, Milliseconds(painted - started),
              Milliseconds(ended - started), FiletimeMs(kernel) + FiletimeMs(user));
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench-window-startup PRODUCT.exe FLOOR.exe DIRECTORY PAIRS\n");
    return 1;
  }
  try {
    const std::wstring product = argv[1], floor = argv[2], directory = argv[3];
    const int pairs = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
    // Warm the caches for both alike.
    RunOnce("warm", product, directory);
    RunOnce("warm", floor, directory);
    quenzart::bench::RunInterleaved(
        pairs, [&] { RunOnce("product", product, directory); },
        [&] { RunOnce("floor", floor, directory); });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench-window-startup: %s\n", error.what());
    return 1;
  }
  return 0;
}
