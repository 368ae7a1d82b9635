#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/profile_lookup.h"
#include "platform/win32/profile_reader_win32.h"
#include "tests/platform/profile_lookup_cases.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::ProfileLookupCase;
using ::quenzart::testing::ProfileLookupCases;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

class Win32ProfileLookupTest : public ::testing::TestWithParam<ProfileLookupCase> {};

// The system's own lookup agrees with the POSIX one on the shared table,
// except where a case says what it gives under Wine instead. A case whose
// bytes go beyond ASCII reads them in the system's code page: it needs 936.
TEST_P(Win32ProfileLookupTest, AgreesWithTheSharedTable) {
  const ProfileLookupCase& c = GetParam();
  const auto beyondAscii = [](const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return b & 0x80; });
  };
  if (GetACP() != 936 && (beyondAscii(c.file) || beyondAscii(c.section))) {
    GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
  }
  TemporaryDirectory directory;
  // The lookup takes an absolute name; a relative one is looked for in the
  // Windows folder.
  const std::string path = (directory / "quenzartsrv.ini").string();
  WriteFileBytes(path, c.file);
  Win32ProfileReader reader;
  const std::string value = LookUpProfileBytes(reader, c.section, c.key, path);
  EXPECT_EQ(value, c.underWine.value_or(c.expected));
  std::string buffer(255, '\0');
  const std::uint32_t count =
      reader.GetPrivateProfileStringA(c.section, c.key, "", buffer.data(), 255, path.c_str());
  // The count may take in a character that did not fit, never less.
  EXPECT_GE(count, value.size());
  EXPECT_LE(count, 254u);
}

std::string CaseName(const ::testing::TestParamInfo<ProfileLookupCase>& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ProfileLookupTest, ::testing::ValuesIn(ProfileLookupCases()),
                         CaseName);

TEST(Win32ProfileReaderTest, MissingFileGivesTheDefault) {
  TemporaryDirectory directory;
  const std::string path = (directory / "none.ini").string();
  char buffer[16];
  Win32ProfileReader reader;
  EXPECT_EQ(reader.GetPrivateProfileStringA("Last", "Port", "fallback", buffer, 16, path.c_str()),
            8u);
  EXPECT_STREQ(buffer, "fallback");
}

}  // namespace
}  // namespace quenzart
