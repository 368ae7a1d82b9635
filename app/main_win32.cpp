#include <windows.h>

#include "platform/win32/application_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return quenzart::RunPanel();
}
