#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/win32/wide_text_win32.h"

namespace quenzart {

// The system calls behind the codec, replaceable so that a test can replay
// what Windows answers where Wine answers otherwise: the ANSI code page 65001
// (UTF-8), which Wine cannot be set to, and the conversion's refusal of flags
// and a default character that UTF-8 does not take, which Wine accepts.
struct CodePageCalls {
  decltype(&GetACP) ansiCodePage = &GetACP;
  decltype(&WideCharToMultiByte) wideCharToMultiByte = &WideCharToMultiByte;
  decltype(&MultiByteToWideChar) multiByteToWideChar = &MultiByteToWideChar;
};

// A Windows code page: the system's ANSI code page unless another is named
// (936 on a Simplified Chinese Windows; 65001 where Windows 10 and 11 are set
// to use UTF-8).
class AnsiCodePageCodec final : public AnsiCodec {
 public:
  // The ANSI code page in force.
  explicit AnsiCodePageCodec(CodePageCalls calls = {})
      : codePage_(calls.ansiCodePage()), calls_(calls) {}
  explicit AnsiCodePageCodec(std::uint32_t codePage, CodePageCalls calls = {})
      : codePage_(codePage), calls_(calls) {}

  // Without best fit: Windows would otherwise write some characters as
  // others ("À" as "à"), where the panel writes "?". UTF-8 and GB18030 hold
  // every character and lose none. Fails when Windows refuses to convert.
  Result<std::string> Encode(std::u16string_view text) const override;
  // Bytes that are no character of the code page become what the system
  // makes of them: "?" or a private-use character.
  Result<std::u16string> Decode(std::string_view bytes) const override;

 private:
  std::uint32_t codePage_;
  CodePageCalls calls_;
};

}  // namespace quenzart
