// Stands in for the server program in the program file's test: copied as
// quenzartsrv.exe beside the panel, it writes how it was started into
// quenzartsrv.record in its current folder ("pid=", "flags=" and "show=" of
// its start-up information, one per line), then waits to be ended, for a
// minute at most.

#include <windows.h>

#include <string>

int main() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const std::string record = "pid=" + std::to_string(GetCurrentProcessId()) + "\n" +
                             "flags=" + std::to_string(startup.dwFlags) + "\n" +
                             "show=" + std::to_string(startup.wShowWindow) + "\n";
  // Written under another name first, so that the test never reads half of it.
  HANDLE file = CreateFileW(L"quenzartsrv.record.part", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(L"quenzartsrv.record.part", L"quenzartsrv.record", MOVEFILE_REPLACE_EXISTING);
  Sleep(60 * 1000);
  return 0;
}
