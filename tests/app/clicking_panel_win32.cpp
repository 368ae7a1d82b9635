#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/app/clicking_panel.h"
#include "tests/support/test_support_win32.h"

namespace quenzart::testing {

struct ClickingPanel::Process {
  HANDLE process = nullptr;
  DWORD id = 0;
  HANDLE input = nullptr;
  HANDLE output = nullptr;
};

std::filesystem::path ClickingPanelPath() {
  return TestProgramFolder() / "start_clicking_panel.exe";
}

// The panel program itself, which ends at once when started as the server is.
void PlaceQuickServer(const std::filesystem::path& folder) {
  std::filesystem::copy_file(ClickingPanelPath(), folder / "quenzartsrv.exe");
}

namespace {

// The ids of every panel this test has started.
std::set<DWORD>& PanelIds() {
  static std::set<DWORD> ids;
  return ids;
}

// Ends the servers that the panels of these ids started and that are still
// there; whether there was one.
bool EndServersStartedBy(const std::set<DWORD>& panels) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (panels.count(entry.th32ParentProcessID) == 0 ||
        lstrcmpiW(entry.szExeFile, L"quenzartsrv.exe") != 0) {
      continue;
    }
    const HANDLE server = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (server == nullptr) continue;
    found = true;
    TerminateProcess(server, 1);
    WaitForSingleObject(server, 10000);
    CloseHandle(server);
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

// The servers end by themselves soon. Under Wine, though, one whose panel was
// terminated while creating it hangs before it starts, and shows in the
// process list only a while later: the list is looked at until it has shown
// none of them for half a second.
void WaitForQuickServers(const std::filesystem::path&) {
  for (int quiet = 0; quiet < 5;) {
    quiet = EndServersStartedBy(PanelIds()) ? 0 : quiet + 1;
    Sleep(100);
  }
}

// Sleep counts in whole milliseconds, and often more: the time is watched.
void PauseMicroseconds(int microseconds) {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  LARGE_INTEGER now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const LONGLONG ticks = frequency.QuadPart * microseconds / 1000000;
  do {
    QueryPerformanceCounter(&now);
  } while (now.QuadPart - start.QuadPart < ticks);
}

ClickingPanel::ClickingPanel(const std::filesystem::path& directory, const std::string& name,
                             const std::string& mode, int pauseMicroseconds)
    : process_(new Process) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  if (!CreatePipe(&childInput, &process_->input, &inheritable, 0) ||
      !CreatePipe(&process_->output, &childOutput, &inheritable, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  // The test's own ends stay with the test, so that a panel sees the end of
  // its input when the test closes it.
  SetHandleInformation(process_->input, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(process_->output, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring program = ClickingPanelPath().wstring();
  // The name and mode are ASCII: the panel program reads its arguments in
  // the ANSI code page.
  std::wstring commandLine = L"\"" + program + L"\" " + std::wstring(name.begin(), name.end()) +
                             L" " + std::wstring(mode.begin(), mode.end());
  if (pauseMicroseconds > 0) commandLine += L" " + std::to_wstring(pauseMicroseconds);
  // Wine now and then refuses a start right after a panel was terminated in
  // the middle of starting its server; a few more tries, each refusal said,
  // keep that from failing the test while a lasting refusal still does.
  PROCESS_INFORMATION started{};
  std::string refusals;
  BOOL ok = FALSE;
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, directory.wstring().c_str(), &startup, &started);
    if (!ok) {
      refusals += " " + std::to_string(GetLastError());
      std::fprintf(stderr, "starting the panel program was refused (error%s)\n", refusals.c_str());
      Sleep(200);
    }
  }
  CloseHandle(childInput);
  CloseHandle(childOutput);
  if (!ok) throw std::runtime_error("cannot start the panel program (errors" + refusals + ")");
  CloseHandle(started.hThread);
  process_->process = started.hProcess;
  process_->id = started.dwProcessId;
  PanelIds().insert(started.dwProcessId);
}

ClickingPanel::~ClickingPanel() {
  Kill();
  CloseInput();
  if (process_->output != nullptr) CloseHandle(process_->output);
  delete process_;
}

bool ClickingPanel::ReadMore() {
  char chunk[4096];
  DWORD got = 0;
  DWORD available = 0;
  if (killed_ && (!PeekNamedPipe(process_->output, nullptr, 0, nullptr, &available, nullptr) ||
                  available == 0)) {
    return false;
  }
  if (!ReadFile(process_->output, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
  buffered_.append(chunk, got);
  return true;
}

void ClickingPanel::ClickStart() {
  const char byte = 's';
  DWORD written = 0;
  WriteFile(process_->input, &byte, 1, &written, nullptr);
}

void ClickingPanel::CloseInput() {
  if (process_->input != nullptr) CloseHandle(process_->input);
  process_->input = nullptr;
}

void ClickingPanel::Kill() {
  if (process_->process == nullptr) return;
  TerminateProcess(process_->process, 1);
  Wait();
  killed_ = true;
}

int ClickingPanel::Wait() {
  if (process_->process == nullptr) return -1;
  WaitForSingleObject(process_->process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_->process, &code);
  CloseHandle(process_->process);
  process_->process = nullptr;
  EndServersStartedBy({process_->id});
  return static_cast<int>(code);
}

}  // namespace quenzart::testing
