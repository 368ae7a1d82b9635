#pragma once

#include <string>

#include "platform/platform.h"

namespace quenzart {

class Win32Environment final : public Environment {
 public:
  // The first IPv4 address of the machine's host name, else 127.0.0.1.
  std::u16string LocalIP() override;
  std::u16string CurrentDirectory() override;
  std::u16string_view PathSeparator() const override { return u"\\"; }
};

// The folder that holds the running program file, without a trailing
// separator unless it is a drive's root.
std::u16string RunningProgramFolder();

}  // namespace quenzart
