#pragma once

#include <string_view>

#include "platform/ascii.h"

namespace quenzart {

// The last part of a path, after its last "\" or "/".
std::u16string_view LastPathPart(std::u16string_view path);

// Whether a program file's path (or bare name) has the image name imageName:
// its last part, compared as Windows compares names.
bool HasImageName(std::u16string_view programPath, std::u16string_view imageName);

}  // namespace quenzart
