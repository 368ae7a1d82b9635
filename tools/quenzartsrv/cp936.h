#pragma once

#include <string>
#include <string_view>

namespace quenzart::standin {

// Converts code page 936 bytes to UTF-8, so that any file gives text the page
// can show. A byte that starts no valid sequence becomes U+FFFD with iconv
// (POSIX), and "?" or a private-use character with Windows' conversion.
// Throws FatalError when the system has no such conversion.
std::string DecodeCp936(std::string_view bytes);

}  // namespace quenzart::standin
