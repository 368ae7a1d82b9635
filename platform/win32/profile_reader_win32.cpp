#include "platform/win32/profile_reader_win32.h"

#include <windows.h>

namespace quenzart {

std::uint32_t Win32ProfileReader::GetPrivateProfileStringA(const char* appName, const char* keyName,
                                                           const char* defaultValue,
                                                           char* returnedString, std::uint32_t size,
                                                           const char* fileName) {
  return ::GetPrivateProfileStringA(appName, keyName, defaultValue, returnedString, size, fileName);
}

}  // namespace quenzart
