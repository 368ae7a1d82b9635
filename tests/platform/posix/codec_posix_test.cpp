#include <gtest/gtest.h>

#include "platform/posix/codec_posix.h"

namespace quenzart {
namespace {

// Chinese as double bytes; what code page 936 cannot hold (Korean, an emoji,
// whose surrogate pair is one character, a lone surrogate) as one "?" each.
TEST(Cp936CodecTest, EncodesWhatTheCodePageHoldsAndQuestionMarksForTheRest) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"欢迎光临！", "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1"},
      {u"€", "\x80"},
      {u"a한b\U0001F600c", "a?b?c"},
      {std::u16string{u'x', char16_t(0xDC00), u'y'}, "x?y"},
      {std::u16string{u'x', char16_t(0xD800)}, "x?"},
  };
  const Cp936Codec codec;
  for (const auto& c : cases) {
    EXPECT_EQ(codec.Encode(c.text).value(), c.bytes) << ::testing::PrintToString(c.text);
  }
}

// An invalid byte, or a lead byte at the end, decodes as one replacement
// character and swallows none of its neighbours.
TEST(Cp936CodecTest, DecodesDoubleBytesAndInvalidBytesWithoutSwallowingTheirNeighbours) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1", u"欢迎光临！"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"a\xB0", u"a\uFFFD"},
      {std::string("\0a", 2), std::u16string(u"\0a", 2)},
  };
  const Cp936Codec codec;
  for (const auto& c : cases) {
    EXPECT_EQ(codec.Decode(c.bytes).value(), c.text) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Cp936CodecTest, LongTextsRoundTrip) {
  const Cp936Codec codec;
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += u"服务器IP=1.2.3.4;";
  EXPECT_EQ(codec.Decode(codec.Encode(text).value()).value(), text);
}

}  // namespace
}  // namespace quenzart
