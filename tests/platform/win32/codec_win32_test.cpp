#include <gtest/gtest.h>

#include "platform/win32/codec_win32.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

std::u16string Surrogate(char16_t unit) {
  return std::u16string(1, unit);
}

// Each code page named, whatever the system's own is: the flags that Windows
// accepts differ by code page (UTF-8 takes no best-fit flag and no default
// character, and loses nothing).
TEST(Win32CodecTest, EncodesInTheCodePageItIsGiven) {
  const struct {
    std::uint32_t codePage;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {936, u"服务器端口=27888\r\n", "\xB7\xFE\xCE\xF1\xC6\xF7\xB6\xCB\xBF\xDA=27888\r\n"},
      {936, u"À", "?"},  // best fit would write "à" (A8 A4)
      {936, u"ß", "?"},
      {936, u"€", "\x80"},
      {936, u"a\U0001F600b", "a?b"},  // beyond U+FFFF: one "?", as on POSIX
      {936, u"x" + Surrogate(0xD800) + u"y", "x?y"},
      {1252, u"Àé€", "\xC0\xE9\x80"},
      {1252, u"服", "?"},
      {1252, u"Ā", "?"},  // best fit would write "A"
      {65001, u"服务器", "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8"},
      {65001, u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {65001, u"À", "\xC3\x80"},
  };
  for (const auto& c : cases) {
    const Result<std::string> bytes = AnsiCodePageCodec(c.codePage).Encode(c.text);
    ASSERT_TRUE(bytes.ok()) << c.codePage;
    EXPECT_EQ(bytes.value(), c.bytes) << c.codePage;
  }
}

TEST(Win32CodecTest, DecodesInTheCodePageItIsGiven) {
  const struct {
    std::uint32_t codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {936, "\xB7\xFE\xCE\xF1\xC6\xF7", u"服务器"},
      {1252, "\xC0\x80", u"À€"},
      {65001, "\xE6\x9C\x8D\xF0\x9F\x98\x80", u"服\U0001F600"},
  };
  for (const auto& c : cases) {
    const Result<std::u16string> text = AnsiCodePageCodec(c.codePage).Decode(c.bytes);
    ASSERT_TRUE(text.ok()) << c.codePage;
    EXPECT_EQ(text.value(), c.text) << c.codePage;
  }
}

// On a Windows set to use UTF-8 as its ANSI code page, the codec of the
// system's code page writes every character whole, calling the conversion as
// Windows documents it for UTF-8, where Wine would accept any call.
TEST(Win32CodecTest, TheSystemsCodePageSetToUtf8LosesNothing) {
  const AnsiCodePageCodec codec(::quenzart::testing::WindowsSetToUtf8());
  const Result<std::string> bytes = codec.Encode(u"服务器 À \U0001F600");
  ASSERT_TRUE(bytes.ok()) << ::testing::PrintToString(bytes.failure().reason);
  EXPECT_EQ(bytes.value(), "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8 \xC3\x80 \xF0\x9F\x98\x80");
  const Result<std::u16string> text = codec.Decode(bytes.value());
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), u"服务器 À \U0001F600");
}

// A code page that Windows refuses converts nothing, and says why.
TEST(Win32CodecTest, ACodePageTheSystemRefusesIsAFailure) {
  const AnsiCodePageCodec refused(99);
  const Result<std::string> bytes = refused.Encode(u"ServerName=x");
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.failure().object, u"代码页 99");
  EXPECT_TRUE(bytes.failure().reason.starts_with(u"系统无法按代码页 99 转换文字（"));
  EXPECT_FALSE(refused.Decode("x").ok());
}

}  // namespace
}  // namespace quenzart
