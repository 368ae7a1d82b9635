#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace quenzart {

class Win32Environment final : public Environment {
 public:
  // The first IPv4 address of the machine's host name, else 127.0.0.1.
  std::u16string LocalIP() override;
  std::u16string_view PathSeparator() const override { return u"\\"; }
};

// The first IPv4 address of the machine's host name; nothing when Winsock
// cannot start or the name cannot be looked up.
std::optional<std::u16string> LookUpLocalIP();

}  // namespace quenzart
