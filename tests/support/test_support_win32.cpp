#include "tests/support/test_support_win32.h"

#include "platform/win32/process_launcher_win32.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quenzart::testing {

namespace {

UINT WINAPI Utf8AnsiCodePage() {
  return CP_UTF8;
}

// WC_ERR_INVALID_CHARS, which Windows Vista brought; the headers of the
// oldest Windows served do not name it.
constexpr DWORD kErrorOnInvalidCharacters = 0x80;

int WINAPI DocumentedWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int units,
                                         LPSTR bytes, int size, LPCCH defaultChar,
                                         LPBOOL usedDefaultChar) {
  if (codePage == CP_UTF8) {
    if ((flags & ~kErrorOnInvalidCharacters) != 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (defaultChar != nullptr || usedDefaultChar != nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  return WideCharToMultiByte(codePage, flags, wide, units, bytes, size, defaultChar,
                             usedDefaultChar);
}

}  // namespace

CodePageCalls WindowsSetToUtf8() {
  CodePageCalls calls;
  calls.ansiCodePage = &Utf8AnsiCodePage;
  calls.wideCharToMultiByte = &DocumentedWideCharToMultiByte;
  return calls;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path TestProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return fs::path(std::wstring(path, length)).parent_path();
}

fs::path CopyRecordingProgram(const fs::path& folder, const std::wstring& fileName) {
  const fs::path copy = folder / fileName;
  fs::copy_file(TestProgramFolder() / "recording_program.exe", copy,
                fs::copy_options::overwrite_existing);
  return copy;
}

std::map<std::string, std::string> WaitForRecord(const fs::path& folder, const std::wstring& name) {
  const fs::path path = folder / (name + L".record");
  std::map<std::string, std::string> record;
  // The record is renamed into place whole, yet it may refuse to be opened
  // for a moment after it appears, while the handle that renamed it is still
  // open: wait until it reads, each line ended.
  std::string text;
  const auto readable = [&] { return (text = ReadFileBytes(path)).ends_with('\n'); };
  if (!WaitUntil(readable, 30s)) return record;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return record;
}

std::unique_ptr<OwnProcess> HoldFile(const fs::path& folder, const fs::path& file,
                                     std::chrono::milliseconds holding) {
  static int counter = 0;
  const std::wstring name = L"holder-" + std::to_wstring(counter++);
  const fs::path program = CopyRecordingProgram(folder, name + L".exe");
  auto holder = std::make_unique<OwnProcess>(
      program, L"--hold \"" + file.wstring() + L"\" " + std::to_wstring(holding.count()), folder);
  if (WaitForRecord(folder, name).empty()) throw std::runtime_error("the holder did not start");
  return holder;
}

OwnProcess::OwnProcess(const fs::path& program, const std::wstring& arguments,
                       const fs::path& folder) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, folder.wstring().c_str(), &startup, &started)) {
    throw std::runtime_error("cannot start a test process");
  }
  CloseHandle(started.hThread);
  handle_ = started.hProcess;
  id_ = started.dwProcessId;
}

OwnProcess::OwnProcess(DWORD id)
    : handle_(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id)),
      id_(id) {}

OwnProcess::~OwnProcess() {
  if (handle_ == nullptr) return;
  if (!EndsWithin(0ms)) {
    TerminateProcess(handle_, 1);
    WaitForSingleObject(handle_, 5000);
  }
  CloseHandle(handle_);
}

bool OwnProcess::EndsWithin(std::chrono::milliseconds within) const {
  return handle_ != nullptr &&
         WaitForSingleObject(handle_, static_cast<DWORD>(within.count())) == WAIT_OBJECT_0;
}

DWORD OwnProcess::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  return code;
}

std::vector<std::uint32_t> ProcessesInThisSessionNamed(std::u16string_view imageName) {
  std::vector<std::uint32_t> found;
  DWORD ownSession = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &ownSession)) return found;
  const auto snapshot = SnapshotProcessesNamed(imageName);
  if (const auto* processes = std::get_if<std::vector<ProcessEntry>>(&snapshot)) {
    for (const ProcessEntry& process : *processes) {
      const auto* session = std::get_if<std::uint32_t>(&process.session);
      if (session && *session == ownSession) found.push_back(process.id);
    }
  }
  return found;
}

}  // namespace quenzart::testing
