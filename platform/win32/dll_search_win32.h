#pragma once

namespace quenzart {

// How the program's search for DLLs that it loads while it runs was narrowed.
enum class DllSearch {
  // Only the system folder (SetDefaultDllDirectories: Windows 8, or 7 and
  // Server 2008 R2 with update KB2533623).
  SystemFolderOnly,
  // The standard order without the current folder (SetDllDirectoryW(L""):
  // Windows XP SP1 and later).
  WithoutCurrentFolder,
  // The system refused both: the search is as it was.
  Unchanged,
};

// Keeps DLLs that others can drop from being loaded into the program: a
// program unpacked into Downloads, or started in a shared server folder,
// would otherwise load a DLL of a name that Windows or a library looks for
// from there. To be called first thing in main, before anything loads a DLL.
// SetDefaultDllDirectories is looked up at run time, so that the program
// still starts on Windows that lack it.
DllSearch KeepDllSearchToTheSystemFolder();

}  // namespace quenzart
