#pragma once

#include "platform/platform.h"

namespace quenzart {

// The system's own profile lookup. Note that Windows may count one byte more
// than it wrote when the buffer ends inside a double-byte character.
class Win32ProfileReader final : public ProfileReader {
 public:
  std::uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                         const char* defaultValue, char* returnedString,
                                         std::uint32_t size, const char* fileName) override;
};

}  // namespace quenzart
