#include <windows.h>

#include "app/panel_win32.h"
#include "platform/win32/dll_search_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything loads a DLL: the panel often runs from a folder that
  // others can write to, such as Downloads or the server's folder.
  quenzart::KeepDllSearchToTheSystemFolder();
  return quenzart::RunPanel();
}
