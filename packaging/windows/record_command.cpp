// Stands in for a system program that the installer runs (icacls) in the
// installer test: appends its command line, UTF-8, as one line to the file
// that the environment variable QUENZART_COMMAND_RECORD names, and exits 0,
// or with the code that QUENZART_COMMAND_EXIT_CODE gives, as the program
// would when it refuses. Exits 1 when the record cannot be written.

#include <windows.h>

#include "platform/win32/wide_text_win32.h"

#include <cstdlib>
#include <string>

namespace {}  // namespace

int wmain() {
  wchar_t recordPath[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"QUENZART_COMMAND_RECORD", recordPath, MAX_PATH) == 0) return 1;
  const HANDLE record = CreateFileW(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (record == INVALID_HANDLE_VALUE) return 1;
  const std::string line = quenzart::Utf8FromWide(GetCommandLineW()) + "\n";
  DWORD written = 0;
  const bool ok =
      WriteFile(record, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
      written == line.size();
  CloseHandle(record);
  if (!ok) return 1;
  wchar_t exitCode[16] = {};
  if (GetEnvironmentVariableW(L"QUENZART_COMMAND_EXIT_CODE", exitCode, 16) == 0) return 0;
  return _wtoi(exitCode);
}
