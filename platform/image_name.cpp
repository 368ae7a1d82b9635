#include "platform/image_name.h"

#include <algorithm>

namespace quenzart {
namespace {

char16_t ToLowerAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, {}, ToLowerAscii, ToLowerAscii);
}

std::u16string_view LastPathPart(std::u16string_view path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

bool HasImageName(std::u16string_view programPath, std::u16string_view imageName) {
  return EqualsIgnoringAsciiCase(LastPathPart(programPath), imageName);
}

}  // namespace quenzart
