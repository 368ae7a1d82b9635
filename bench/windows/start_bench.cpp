// Start under Windows (or Wine) against its floor, interleaved run by run:
//
//   bench-start DIRECTORY SERVER.exe PAIRS
//
// The product is one click of the Start button (MainWindow::Click) over a
// recording view and the real Windows platform, in DIRECTORY, where
// SERVER.exe (a program that ends at once) has been copied as
// quenzartsrv.exe. The floor writes the same two files' bytes with the same
// durability (new file, write, flush, move over the old one with
// write-through) and starts the same program once, hidden.
// One line per run: product|floor MILLISECONDS.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/timed_start.h"
#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "server_contract/command_lines.h"
#include "tests/support/fakes.h"

namespace {

namespace fs = std::filesystem;
using quenzart::bench::Clock;
using quenzart::bench::MillisecondsSince;

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return bytes.str();
}

// The floor of one file: the same durable replace in the fewest calls.
void WriteDurably(const std::wstring& temporary, const std::wstring& target,
                  const std::string& bytes) {
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(file != INVALID_HANDLE_VALUE, "CreateFileW");
  DWORD written = 0;
  Check(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size(),
        "WriteFile");
  Check(FlushFileBuffers(file), "FlushFileBuffers");
  Check(CloseHandle(file), "CloseHandle");
  Check(MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
        "MoveFileExW");
}

// The floor of one launch: the program started hidden and not waited for.
void Launch() {
  std::wstring commandLine = L"quenzartsrv.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  Check(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process),
        "CreateProcessW");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void Run(const fs::path& directory, const fs::path& server, int pairs) {
  fs::create_directories(directory);
  fs::copy_file(server, directory / "quenzartsrv.exe", fs::copy_options::overwrite_existing);
  fs::current_path(directory);

  using namespace quenzart;
  testing::Journal journal;
  testing::FakeProgram program(journal);
  NativePlatform native;
  testing::FakeView view(journal);
  MainWindow form(view, program, native.platform());

  auto product = [&] { return quenzart::bench::TimeOneStart(form, program, journal); };
  // The first Start writes the files whose bytes the floor writes again.
  product();
  const std::string config = ReadFile("quenzartsrv.conf");
  const std::string saved = ReadFile("quenzartsrv.ini");
  const std::wstring configPath = (directory / "quenzartsrv.conf").wstring();
  const std::wstring savedPath = (directory / "quenzartsrv.ini").wstring();
  auto floor = [&] {
    const Clock::time_point start = Clock::now();
    WriteDurably(configPath + L".floor", configPath, config);
    WriteDurably(savedPath + L".floor", savedPath, saved);
    Launch();
    return MillisecondsSince(start);
  };
  floor();

  bench::RunInterleaved(
      pairs, [&] { std::printf("product %.3f\n", product()); },
      [&] { std::printf("floor %.3f\n", floor()); });
  std::fflush(stdout);
  if (ReadFile("quenzartsrv.conf") != config || ReadFile("quenzartsrv.ini") != saved) {
    throw std::runtime_error("Start wrote other bytes than the first time");
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench-start DIRECTORY SERVER.exe PAIRS\n");
    return 1;
  }
  try {
    Run(argv[1], argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench-start: %s\n", error.what());
    return 1;
  }
  return 0;
}
