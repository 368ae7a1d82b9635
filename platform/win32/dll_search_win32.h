#pragma once

namespace quenzart {

// How the program's search for DLLs that it loads while it runs was narrowed.
enum class DllSearch {
  // Only the system folder (SetDefaultDllDirectories: Windows 8, or 7 and
  // Server 2008 R2 with update KB2533623).
  SystemFolderOnly,
  // The standard order without the current folder (SetDllDirectoryW(L""):
  // Windows XP SP1 and later). The program's own folder stays first in it,
  // before the system folder: a DLL left beside the program is still found
  // there, for the DLLs that are not known DLLs (see
  // packaging/windows/system-folder-dlls.txt). The programs therefore load
  // every such DLL by its full path (LoadSystemLibrary), and name none in
  // their import tables.
  WithoutCurrentFolder,
  // The system refused both: the search is as it was.
  Unchanged,
};

// Keeps DLLs that others can drop from being loaded into the program: a
// program unpacked into Downloads, or started in a shared server folder,
// would otherwise load a DLL of a name that Windows or a library looks for
// from there. To be called first thing in main, before anything loads a DLL.
// SetDefaultDllDirectories is looked up at run time, so that the program
// still starts on Windows that lack it. It narrows only what is loaded
// after it: the DLLs of the import table are loaded before main, which is
// why those may only be DLLs that Windows takes from the system folder
// whatever lies beside the program.
DllSearch KeepDllSearchToTheSystemFolder();

}  // namespace quenzart
