#pragma once

#include <windows.h>

namespace quenzart {

// A DLL of Windows loaded from the system folder by its full path, never
// found by the search, which on Windows before 8 (without update KB2533623)
// still looks in the program's own folder first: a DLL of that name left
// beside a portable copy, in Downloads or in a shared server folder, would be
// loaded instead. What the DLL itself imports is looked for in the system
// folder first. The DLL stays loaded until the program ends; null when
// Windows refuses (GetLastError says why).
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// A function of a loaded DLL, as the type its header declares; null when
// the DLL lacks it.
template <typename Function>
Function FunctionOf(HMODULE library, const char* functionName) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, functionName)));
}

// A function of a DLL of the system folder; null when the DLL or the function
// is missing.
template <typename Function>
Function SystemFunction(const wchar_t* fileName, const char* functionName) {
  const HMODULE library = LoadSystemLibrary(fileName);
  return library == nullptr ? nullptr : FunctionOf<Function>(library, functionName);
}

}  // namespace quenzart
