// Starts the program of a Windows shortcut as the shell would (its target, in
// its working folder), waits until that process shows a top-level window with
// the given title, closes the window and waits for the program to end.
//
//   open-shortcut SHORTCUT.lnk TITLE [TIMEOUT_MS [COMMAND_LINE]]
//
// With COMMAND_LINE, it runs that command while the window is shown, with
// this program's standard handles, and waits for it before closing the
// window: an installer run over the running program, for instance.
//
// Prints the shortcut's target= and folder= (UTF-8), window=shown and, with
// a command, command=EXIT_CODE, then exits 0; any step that fails is named on
// standard error with exit code 1.

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include "platform/win32/wide_text_win32.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Fail(const char* step, DWORD error) {
  std::fprintf(stderr, "open-shortcut: %s failed (error %lu)\n", step,
               static_cast<unsigned long>(error));
  return 1;
}

struct Shortcut {
  std::wstring target;
  std::wstring folder;
};

HRESULT ReadShortcut(const wchar_t* path, Shortcut& shortcut) {
  IShellLinkW* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(result)) return result;
  IPersistFile* file = nullptr;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) {
    result = file->Load(path, STGM_READ);
    file->Release();
  }
  wchar_t text[MAX_PATH] = {};
  if (SUCCEEDED(result)) result = link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  if (SUCCEEDED(result)) shortcut.target = text;
  text[0] = L'\0';
  if (SUCCEEDED(result)) result = link->GetWorkingDirectory(text, MAX_PATH);
  if (SUCCEEDED(result)) shortcut.folder = text;
  link->Release();
  return result;
}

struct WindowSearch {
  DWORD processId = 0;
  const wchar_t* title = nullptr;
  HWND found = nullptr;
};

// Runs a command line to its end with this program's standard handles.
// Answers 0, or the error that kept it from ending: one from CreateProcessW,
// or WAIT_TIMEOUT when it has not ended within the timeout (a silent
// installer that waits on a dialog nobody sees), after which it is ended.
DWORD RunToEnd(const wchar_t* command, DWORD timeoutMs, DWORD& exitCode) {
  std::wstring commandLine = command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return GetLastError();
  }
  CloseHandle(process.hThread);
  DWORD error = 0;
  if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    error = WAIT_TIMEOUT;
  }
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  return error;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t title[256] = {};
  if (owner == search.processId && IsWindowVisible(window) &&
      GetWindowTextW(window, title, 256) > 0 && std::wcscmp(title, search.title) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: open-shortcut SHORTCUT.lnk TITLE [TIMEOUT_MS [COMMAND_LINE]]\n");
    return 1;
  }
  const DWORD timeoutMs = argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 30000;
  const wchar_t* whileShown = argc > 4 ? argv[4] : nullptr;

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("CoInitializeEx", 0);
  Shortcut shortcut;
  const HRESULT read = ReadShortcut(argv[1], shortcut);
  CoUninitialize();
  if (FAILED(read)) return Fail("reading the shortcut", static_cast<DWORD>(read));
  std::printf("target=%s\nfolder=%s\n", quenzart::Utf8FromWide(shortcut.target).c_str(),
              quenzart::Utf8FromWide(shortcut.folder).c_str());
  std::fflush(stdout);

  std::wstring commandLine = L"\"" + shortcut.target + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shortcut.target.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, shortcut.folder.empty() ? nullptr : shortcut.folder.c_str(),
                      &startup, &process)) {
    return Fail("starting the target", GetLastError());
  }
  CloseHandle(process.hThread);

  // The window may come a while after the process: look until the timeout.
  WindowSearch search{process.dwProcessId, argv[2], nullptr};
  // Elapsed time as a difference of tick counts, right across their wrap.
  const DWORD start = GetTickCount();
  while (search.found == nullptr && GetTickCount() - start < timeoutMs) {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
      if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
    }
  }
  int status = 0;
  if (search.found == nullptr) {
    status = Fail("waiting for the window", WAIT_TIMEOUT);
  } else {
    std::printf("window=shown\n");
    std::fflush(stdout);
    DWORD exitCode = 0;
    if (whileShown != nullptr) {
      const DWORD error = RunToEnd(whileShown, timeoutMs, exitCode);
      if (error == 0) {
        std::printf("command=%lu\n", static_cast<unsigned long>(exitCode));
        std::fflush(stdout);
      } else {
        status = Fail("running the command to its end", error);
      }
    }
    PostMessageW(search.found, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    // Ends the process this program started, by its handle.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    if (status == 0) status = Fail("waiting for the program to end after closing", WAIT_TIMEOUT);
  }
  CloseHandle(process.hProcess);
  return status;
}
