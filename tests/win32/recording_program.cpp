// A program for the launch tests: it writes what it finds about its start
// into NAME.record in its current folder (NAME: its own file name without
// ".exe"), one "key=value" line each, UTF-8:
//   flags=   dwFlags of its start-up information
//   show=    wShowWindow of its start-up information
//   cwd=     its current folder
//   cmd=     its command line as it was given
// With the argument --wait it then stays until it is ended, or a minute has
// passed.

#include <windows.h>

#include <string>

namespace {

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length,
                      nullptr, nullptr);
  return bytes;
}

std::wstring OwnName() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring name(path, length);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  const auto dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

int main() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  wchar_t folder[MAX_PATH * 4];
  const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  const std::wstring commandLine = GetCommandLineW();

  const std::string record = "flags=" + std::to_string(startup.dwFlags) + "\n" +
                             "show=" + std::to_string(startup.wShowWindow) + "\n" +
                             "cwd=" + ToUtf8(std::wstring(folder, folderLength)) + "\n" +
                             "cmd=" + ToUtf8(commandLine) + "\n";
  // Written under another name first, so that a reader never sees half of it.
  const std::wstring name = OwnName();
  const std::wstring partial = name + L".record-partial";
  if (!WriteWhole(partial, record)) return 2;
  if (!MoveFileExW(partial.c_str(), (name + L".record").c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return 3;
  }
  if (commandLine.find(L" --wait") != std::wstring::npos) Sleep(60'000);
  return 0;
}
