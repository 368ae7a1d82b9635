#pragma once

#include "platform/platform.h"

namespace quenzart {

// The system's ANSI code page (936 on a Simplified Chinese Windows).
class AnsiCodePageCodec final : public AnsiCodec {
 public:
  // Without best fit: Windows would otherwise write some characters as
  // others ("À" as "à"), where the panel writes "?".
  std::string Encode(std::u16string_view text) const override;
  // Bytes that are no character of the code page become what the system
  // makes of them: "?" or a private-use character.
  std::u16string Decode(std::string_view bytes) const override;
};

// Text for calls that take wide-character strings.
std::wstring ToWide(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);

}  // namespace quenzart
