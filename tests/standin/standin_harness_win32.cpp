#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <cwctype>
#include <stdexcept>
#include <thread>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStopLimit = 5s;

bool SameNameIgnoringCase(const wchar_t* a, const wchar_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

// Windows joins the words into one command line; the program parses it back.
std::wstring QuoteArgument(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  for (const wchar_t c : word) {
    if (c == L'"') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

HANDLE Process(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::optional<ProcessId> FindRunningStandin() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<ProcessId> found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    if (SameNameIgnoringCase(entry.szExeFile, L"quenzartsrv.exe")) {
      found = static_cast<ProcessId>(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return found;
}

StandinProcess::StandinProcess(const std::filesystem::path& program,
                               const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments)
    : directory_(directory) {
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE log =
      CreateFileW((directory / "standin.log").wstring().c_str(), GENERIC_WRITE, shareAll,
                  &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE input =
      CreateFileW(L"NUL", GENERIC_READ, shareAll, &inherited, OPEN_EXISTING, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    throw std::runtime_error("cannot open the stand-in's log or input");
  }

  std::wstring commandLine = QuoteArgument(program.wstring());
  for (const std::string& argument : arguments) {
    commandLine += L" " + QuoteArgument(std::filesystem::path(argument).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = log;
  startup.hStdError = log;
  PROCESS_INFORMATION started{};
  // A process group of its own, so that a test can send it Ctrl+Break alone.
  const BOOL created = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr,
                                      nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                                      directory.wstring().c_str(), &startup, &started);
  const DWORD error = GetLastError();
  CloseHandle(log);
  CloseHandle(input);
  if (!created) {
    throw std::runtime_error("cannot start " + program.string() + ": error " +
                             std::to_string(error));
  }
  CloseHandle(started.hThread);
  handle_ = reinterpret_cast<std::intptr_t>(started.hProcess);
  pid_ = static_cast<ProcessId>(started.dwProcessId);
}

StandinProcess::~StandinProcess() {
  if (!exit_) Stop();
  CloseHandle(Process(handle_));
}

bool StandinProcess::Running() {
  if (exit_) return false;
  if (WaitForSingleObject(Process(handle_), 0) != WAIT_OBJECT_0) return true;
  DWORD code = 0;
  GetExitCodeProcess(Process(handle_), &code);
  exit_ = ExitStatus{.exited = true, .code = static_cast<int>(code)};
  return false;
}

ExitStatus StandinProcess::Stop() {
  if (Running()) {
    TerminateProcess(Process(handle_), 1);
    WaitForSingleObject(Process(handle_),
                        static_cast<DWORD>(std::chrono::milliseconds(kStopLimit).count()));
  }
  if (Running()) throw std::runtime_error("the stand-in does not end");
  return *exit_;
}

std::optional<int> StandinProcess::OpenSocketCount() const {
  return std::nullopt;
}

}  // namespace quenzart::standin_test
