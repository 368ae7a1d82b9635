#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/win32/win32_text.h"

namespace quenzart {

// A Windows code page: the system's ANSI code page unless another is named
// (936 on a Simplified Chinese Windows; 65001 where Windows 10 and 11 are set
// to use UTF-8).
class AnsiCodePageCodec final : public AnsiCodec {
 public:
  AnsiCodePageCodec();  // the ANSI code page in force
  explicit AnsiCodePageCodec(std::uint32_t codePage) : codePage_(codePage) {}

  // Without best fit: Windows would otherwise write some characters as
  // others ("À" as "à"), where the panel writes "?". UTF-8 and GB18030 hold
  // every character and lose none. Fails when Windows refuses to convert.
  Result<std::string> Encode(std::u16string_view text) const override;
  // Bytes that are no character of the code page become what the system
  // makes of them: "?" or a private-use character.
  Result<std::u16string> Decode(std::string_view bytes) const override;

 private:
  std::uint32_t codePage_;
};

}  // namespace quenzart
