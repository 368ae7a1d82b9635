#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/codec_posix.h"
#include "platform/posix/profile_reader_posix.h"
#include "platform/profile_lookup.h"
#include "tests/platform/profile_lookup_cases.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

class PosixProfileReaderTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  std::string path = (directory / "quenzartsrv.ini").string();
  Cp936Codec codec;
  PosixProfileReader reader{codec};

  // The bytes and count of one lookup with the panel's 255-byte buffer.
  std::pair<std::string, std::uint32_t> Lookup(const char* section, const char* key,
                                               const std::string& file) {
    std::string buffer(255, '\0');
    const std::uint32_t count =
        reader.GetPrivateProfileStringA(section, key, "", buffer.data(), 255, file.c_str());
    EXPECT_EQ(buffer[count], '\0');
    return {buffer.substr(0, count), count};
  }
  std::string Value(const char* section, const char* key) {
    return Lookup(section, key, path).first;
  }
};

TEST_F(PosixProfileReaderTest, MissingFileSectionAndKeyGiveTheEmptyText) {
  EXPECT_EQ(Lookup("Last", "Port", path), (std::pair<std::string, std::uint32_t>{"", 0}));
  WriteFileBytes(path, "[Last]\r\nPort=1\r\n");
  EXPECT_EQ(Lookup("Other", "Port", path).second, 0u);
  EXPECT_EQ(Lookup("Last", "URL", path).second, 0u);
  EXPECT_EQ(Lookup("Last", "Port", (directory / "no-such-dir" / "x.ini").string()).second, 0u);
}

// The same table drives the tests of Windows' own lookup.
TEST_F(PosixProfileReaderTest, AgreesWithTheSharedTable) {
  for (const auto& c : ::quenzart::testing::ProfileLookupCases()) {
    WriteFileBytes(path, c.file);
    const auto [value, count] = Lookup(c.section, c.key, path);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(count, c.expected.size()) << c.name;
    EXPECT_EQ(LookUpProfileBytes(reader, c.section, c.key, path), c.expected) << c.name;
  }
}

TEST_F(PosixProfileReaderTest, EveryLookupSeesTheFileAsItIsNow) {
  WriteFileBytes(path, "[Last]\r\nPort=1111\r\n");
  EXPECT_EQ(Value("Last", "Port"), "1111");
  // Same size, rewritten in place.
  WriteFileBytes(path, "[Last]\r\nPort=2222\r\n");
  EXPECT_EQ(Value("Last", "Port"), "2222");
  // Replaced by a rename, as the panel saves it.
  WriteFileBytes(directory / "new.ini", "[Last]\r\nPort=3333\r\n");
  std::filesystem::rename(directory / "new.ini", path);
  EXPECT_EQ(Value("Last", "Port"), "3333");
  std::filesystem::remove(path);
  EXPECT_EQ(Value("Last", "Port"), "");
}

TEST_F(PosixProfileReaderTest, HostileFilesGiveValuesWithoutCrashing) {
  std::string junk;
  for (int i = 0; i < 200000; ++i) junk += static_cast<char>((i * 7919) % 256);
  WriteFileBytes(path, junk + "\r\n[Last]\r\nPort=27888\r\n");
  EXPECT_EQ(Value("Last", "Port"), "27888");

  WriteFileBytes(path,
                 "[Last]\r\nMotdLine=" + std::string(10 * 1024 * 1024, 'x') + "\r\nPort=1\r\n");
  EXPECT_EQ(Value("Last", "MotdLine").size(), 254u);
  EXPECT_EQ(Value("Last", "Port"), "1");

  WriteFileBytes(path, "[Last]\r\nURL=\xFF\xFE\x80\x81\r\n");
  EXPECT_EQ(Value("Last", "URL"), "??\x80?");
}

TEST_F(PosixProfileReaderTest, DefaultIsCopiedAndCut) {
  char buffer[8];
  EXPECT_EQ(
      reader.GetPrivateProfileStringA("Last", "Port", "fallback-value", buffer, 8, path.c_str()),
      7u);
  EXPECT_STREQ(buffer, "fallbac");
}

}  // namespace
}  // namespace quenzart
