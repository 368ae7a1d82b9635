/*
 * Checks the code page 936 codec in four ways. Chinese text maps to double-byte sequences and
 * back, characters outside the code page become single question marks, each undecodable byte
 * becomes one replacement character, and a long text survives a round trip.
 */
#include <gtest/gtest.h>

#include "platform/posix/codec_posix.h"

namespace quenzart {
namespace {

TEST(Cp936CodecTest, EncodesChineseAsDoubleBytes) {
  const Cp936Codec codec;
  EXPECT_EQ(codec.Encode(u"欢迎光临！").value(), "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1");
  EXPECT_EQ(codec.Decode("\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1").value(), u"欢迎光临！");
  EXPECT_EQ(codec.Encode(u"€").value(), "\x80");
}

TEST(Cp936CodecTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const Cp936Codec codec;
  // Korean, an emoji (a surrogate pair is one character) and a lone surrogate.
  EXPECT_EQ(codec.Encode(u"a한b\U0001F600c").value(), "a?b?c");
  // A lone low surrogate here, and a high surrogate at the very end below, each become one
  // question mark without taking a neighbouring character.
  EXPECT_EQ(codec.Encode(std::u16string{u'x', char16_t(0xDC00), u'y'}).value(), "x?y");
  EXPECT_EQ(codec.Encode(std::u16string{u'x', char16_t(0xD800)}).value(), "x?");
}

TEST(Cp936CodecTest, InvalidBytesDecodeWithoutSwallowingTheirNeighbours) {
  const Cp936Codec codec;
  EXPECT_EQ(codec
                .Decode("a\xFF"
                        "b")
                .value(),
            u"a\uFFFDb");
  EXPECT_EQ(codec.Decode("a\xB0").value(), u"a\uFFFD");  // lead byte at the end
  // An embedded zero byte is decoded as a character, not taken as the end of the text.
  EXPECT_EQ(codec.Decode(std::string("\0a", 2)).value(), std::u16string(u"\0a", 2));
}

TEST(Cp936CodecTest, LongTextsRoundTrip) {
  const Cp936Codec codec;
  std::u16string text;
  // 5000 repeats of mixed Chinese and ASCII text exercise encoding and decoding of one long input.
  for (int i = 0; i < 5000; ++i) text += u"服务器IP=1.2.3.4;";
  EXPECT_EQ(codec.Decode(codec.Encode(text).value()).value(), text);
}

}  // namespace
}  // namespace quenzart
