#include "platform/win32/dll_search_win32.h"

#include <windows.h>

#include "platform/win32/system_library_win32.h"

namespace quenzart {
namespace {

// From the headers of Windows 8, which the programs are not built against.
constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;

}  // namespace

DllSearch KeepDllSearchToTheSystemFolder() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories = FunctionOf<SetDefaultDllDirectoriesFunction>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(kLoadLibrarySearchSystem32)) {
    return DllSearch::SystemFolderOnly;
  }
  // An empty folder takes the current folder out of the search.
  if (SetDllDirectoryW(L"")) return DllSearch::WithoutCurrentFolder;
  return DllSearch::Unchanged;
}

}  // namespace quenzart
