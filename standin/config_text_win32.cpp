#include <windows.h>

#include <limits>

#include "standin/config_text.h"
#include "standin/windows_error.h"

namespace quenzart::standin {

// Windows' own conversion turns a byte that starts no valid sequence into "?"
// or a private-use character rather than U+FFFD; either way the text shows.
std::string DecodeConfigText(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) {
    throw FatalError("the text is too long to decode");
  }
  const int byteCount = static_cast<int>(bytes.size());
  const int wideCount = MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, nullptr, 0);
  if (wideCount <= 0) throw WindowsError("cannot decode the ANSI code page", GetLastError());
  std::wstring wide(static_cast<std::size_t>(wideCount), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, wide.data(), wideCount);
  const int utf8Count =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideCount, nullptr, 0, nullptr, nullptr);
  if (utf8Count <= 0) throw WindowsError("cannot encode UTF-8", GetLastError());
  std::string text(static_cast<std::size_t>(utf8Count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideCount, text.data(), utf8Count, nullptr, nullptr);
  return text;
}

}  // namespace quenzart::standin
