#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quenzart {

// UTF-16 to UTF-8 and back; an unpaired surrogate or a malformed byte
// sequence becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

inline bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
inline bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Encodes text into an ANSI code page, which holds no character beyond
// U+FFFF: each surrogate pair, like each lone surrogate, becomes one "?", and
// the runs between them go to encodeRun(run, bytes).
template <typename EncodeRun>
std::string EncodeOutsideSurrogates(std::u16string_view text, EncodeRun&& encodeRun) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogate(text[i])) continue;
    encodeRun(text.substr(runStart, i - runStart), bytes);
    bytes += '?';
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    runStart = i + 1;
  }
  encodeRun(text.substr(runStart), bytes);
  return bytes;
}

}  // namespace quenzart
