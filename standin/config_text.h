#pragma once

#include <string>
#include <string_view>

namespace quenzart::standin {

// Converts the bytes of the configuration file to UTF-8, so that any file
// gives text the page can show. On Windows they are read in the system's
// ANSI code page, as a Windows server of its kind reads its configuration
// (under Wine, the code page of the locale Wine was started in); on POSIX in
// code page 936, the code page in which the panel writes them there. A byte
// that starts no valid sequence becomes U+FFFD with iconv (POSIX), and "?" or
// a private-use character with Windows' conversion. Throws FatalError when
// the system has no such conversion.
std::string DecodeConfigText(std::string_view bytes);

}  // namespace quenzart::standin
