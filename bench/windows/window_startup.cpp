// Start-up of a window program under Windows (or Wine) against its floor,
// interleaved run by run:
//
//   bench-window-startup PRODUCT.exe FLOOR.exe DIRECTORY PAIRS
//
// Each run starts the program afresh in DIRECTORY and times, from just before
// CreateProcessW, until the program is first idle for input
// (WaitForInputIdle): its window created, shown and painted, its queue empty.
// It then checks that the program shows a top-level window, closes that window
// and waits for the program to end. One line per run:
//
//   product|floor FIRST_PAINT_MS WHOLE_PROCESS_MS PROCESSOR_MS

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "bench/measure.h"

namespace {

double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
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
  const DWORD idle = WaitForInputIdle(process.hProcess, 60'000);
  const LONGLONG painted = Now();

  WindowSearch search{process.dwProcessId, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  std::string failure;
  if (idle != 0) {
    failure = "was never idle";
  } else if (search.found == nullptr) {
    failure = "was idle before it showed a window";
  } else {
    PostMessageW(search.found, WM_CLOSE, 0, 0);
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
