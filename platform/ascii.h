#pragma once

#include <algorithm>
#include <string_view>

namespace quenzart {

// ASCII letters in small letters; every other character as it is.
template <typename Char>
constexpr Char ToLowerAscii(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// A blank between the words of a command line or around a number: a space or
// a tab.
constexpr bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Windows compares names of programs and files letter for letter, ASCII
// letters without regard to case.
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, {}, ToLowerAscii<char16_t>, ToLowerAscii<char16_t>);
}

}  // namespace quenzart
