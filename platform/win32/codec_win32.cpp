#include "platform/win32/codec_win32.h"

#include <windows.h>

#include <climits>

namespace quenzart {
namespace {

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// A run of text without surrogates; calls are made in pieces that fit an int.
void EncodeRun(std::u16string_view run, std::string& bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  while (!run.empty()) {
    std::size_t length = std::min(run.size(), kPiece);
    const int units = static_cast<int>(length);
    const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
    const int needed =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0, "?", nullptr);
    if (needed > 0) {
      const std::size_t start = bytes.size();
      bytes.resize(start + static_cast<std::size_t>(needed));
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, bytes.data() + start, needed,
                          "?", nullptr);
    }
    run.remove_prefix(length);
  }
}

}  // namespace

std::string AnsiCodePageCodec::Encode(std::u16string_view text) const {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  // No ANSI code page holds a character beyond U+FFFF: a surrogate pair, like
  // a lone surrogate, becomes one "?", as on every other system the panel
  // runs on (Windows itself would write one "?" per surrogate).
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogate(text[i])) continue;
    EncodeRun(text.substr(runStart, i - runStart), bytes);
    bytes += '?';
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    runStart = i + 1;
  }
  EncodeRun(text.substr(runStart), bytes);
  return bytes;
}

std::u16string AnsiCodePageCodec::Decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  if (bytes.size() > static_cast<std::size_t>(INT_MAX / 2)) bytes = bytes.substr(0, INT_MAX / 2);
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()),
                      needed);
  return text;
}

std::wstring ToWide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

std::u16string FromWide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace quenzart
