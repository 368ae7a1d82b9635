// A program for the DLL search test: it looks up the machine's address as the
// panel does, through Windows' sockets, and writes where the ws2_32.dll that
// it loaded for that came from into winsock_probe.record in its current
// folder (UTF-8), or "none" when no ws2_32.dll is loaded.

#include <windows.h>

#include <fstream>
#include <string>

#include "platform/win32/dll_search_win32.h"
#include "platform/win32/environment_win32.h"
#include "platform/win32/wide_text_win32.h"

int main() {
  quenzart::KeepDllSearchToTheSystemFolder();
  quenzart::LookUpLocalIP();
  std::string loaded = "none";
  if (const HMODULE winsock = GetModuleHandleW(L"ws2_32.dll")) {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(winsock, path, MAX_PATH * 4);
    loaded = quenzart::Utf8FromWide(std::wstring_view(path, length));
  }
  std::ofstream("winsock_probe.record-partial", std::ios::binary) << loaded;
  return MoveFileExW(L"winsock_probe.record-partial", L"winsock_probe.record",
                     MOVEFILE_REPLACE_EXISTING)
             ? 0
             : 1;
}
