#include "platform/image_name.h"

namespace quenzart {

std::u16string_view LastPathPart(std::u16string_view path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

bool HasImageName(std::u16string_view programPath, std::u16string_view imageName) {
  return EqualsIgnoringAsciiCase(LastPathPart(programPath), imageName);
}

}  // namespace quenzart
