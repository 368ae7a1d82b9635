#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quenzart {

// One value of a profile file as the panel reads it through the system's
// lookup: a buffer of 255 bytes, so at most 254 bytes of value, which end at
// their first zero byte. "" when the file, the section or the key is missing.
std::string LookUpProfileBytes(ProfileReader& reader, const std::string& section,
                               const std::string& key, const std::string& path);

// The same with the names, the path and the value in the ANSI code page.
// Names or a value that the code page in force cannot convert are as good as
// a file that cannot be read: the value is "".
std::u16string LookUpProfileText(ProfileReader& reader, const AnsiCodec& codec,
                                 std::u16string_view section, std::u16string_view key,
                                 std::u16string_view path);

}  // namespace quenzart
