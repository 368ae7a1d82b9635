#include <windows.h>

#include "ui/win32/application_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return quenzart::RunPanel();
}
