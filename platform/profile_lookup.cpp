#include "platform/profile_lookup.h"

#include <vector>

namespace quenzart {
namespace {

// 254 bytes of value and the closing zero.
constexpr std::uint32_t kBufferSize = 255;

}  // namespace

std::string LookUpProfileBytes(ProfileReader& reader, const std::string& section,
                               const std::string& key, const std::string& path) {
  std::vector<char> buffer(kBufferSize, '\0');
  std::uint32_t count = reader.GetPrivateProfileStringA(section.c_str(), key.c_str(), "",
                                                        buffer.data(), kBufferSize, path.c_str());
  if (count >= kBufferSize) count = kBufferSize - 1;
  // The value ends at its first zero byte: when the buffer cuts a double-byte
  // character, Windows counts one byte more than the text it leaves.
  const std::string_view value(buffer.data(), count);
  return std::string(value.substr(0, value.find('\0')));
}

std::u16string LookUpProfileText(ProfileReader& reader, const AnsiCodec& codec,
                                 std::u16string_view section, std::u16string_view key,
                                 std::u16string_view path) {
  const Result<std::string> sectionBytes = codec.Encode(section);
  const Result<std::string> keyBytes = codec.Encode(key);
  const Result<std::string> pathBytes = codec.Encode(path);
  if (!sectionBytes.ok() || !keyBytes.ok() || !pathBytes.ok()) return u"";
  Result<std::u16string> text = codec.Decode(
      LookUpProfileBytes(reader, sectionBytes.value(), keyBytes.value(), pathBytes.value()));
  return text.ok() ? std::move(text.value()) : u"";
}

}  // namespace quenzart
