#include "platform/posix/codec_posix.h"

#include <iconv.h>

#include <cerrno>

#include "platform/utf.h"

namespace quenzart {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false at a sequence it cannot take,
  // with in and inLeft standing on it, or true when all input is consumed.
  bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char chunk[1024];
      char* outPtr = chunk;
      std::size_t outLeft = sizeof chunk;
      const std::size_t result =
          iconv(handle_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
      out.append(chunk, outPtr - chunk);
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      return false;
    }
    return true;
  }

 private:
  iconv_t handle_;
};

// One converter per direction and thread: opening one costs far more than a
// short conversion.
Converter& Encoder() {
  thread_local Converter converter("CP936", "UTF-16LE");
  return converter;
}
Converter& Decoder() {
  thread_local Converter converter("UTF-16LE", "CP936");
  return converter;
}

Failure NoConverter() {
  return Failure{u"转换文字", u"代码页 936", u"系统没有代码页 936 的转换程序（iconv 的 CP936）"};
}

// A run of text without surrogates, converted as a whole.
void EncodeRun(std::u16string_view run, std::string& bytes) {
  std::string units;
  units.reserve(run.size() * 2);
  for (const char16_t c : run) {
    units += static_cast<char>(c & 0xFF);
    units += static_cast<char>(c >> 8);
  }
  const char* in = units.data();
  std::size_t inLeft = units.size();
  while (!Encoder().Convert(in, inLeft, bytes)) {
    // A character that code page 936 cannot hold.
    bytes += '?';
    const std::size_t skip = std::min<std::size_t>(2, inLeft);
    in += skip;
    inLeft -= skip;
  }
}

}  // namespace

Result<std::string> Cp936Codec::Encode(std::u16string_view text) const {
  if (!Encoder().valid()) return NoConverter();
  // (iconv would drop some characters beyond U+FFFF, the tag characters
  // U+E0000 to U+E007F, without a trace.)
  return EncodeOutsideSurrogates(text, EncodeRun);
}

Result<std::u16string> Cp936Codec::Decode(std::string_view bytes) const {
  if (!Decoder().valid()) return NoConverter();
  std::string units;
  units.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  while (!Decoder().Convert(in, inLeft, units)) {
    units += static_cast<char>(0xFD);
    units += static_cast<char>(0xFF);
    ++in;
    --inLeft;
  }
  std::u16string text(units.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                    (static_cast<unsigned char>(units[2 * i + 1]) << 8));
  }
  return text;
}

}  // namespace quenzart
