#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "platform/win32/profile_reader_win32.h"
#include "tests/profile_lookup_cases.h"
#include "tests/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::ProfileLookupCases;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

// The system's own lookup agrees with the POSIX one on the shared table,
// except where a case says what Windows does instead.
TEST(Win32ProfileReaderTest, AgreesWithTheSharedTable) {
  if (GetACP() != 936) GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
  TemporaryDirectory directory;
  // The lookup takes an absolute name; a relative one is looked for in the
  // Windows folder.
  const std::string path = (directory / "quenzartsrv.ini").string();
  Win32ProfileReader reader;
  for (const auto& c : ProfileLookupCases()) {
    WriteFileBytes(path, c.file);
    std::string buffer(255, '\0');
    const std::uint32_t count =
        reader.GetPrivateProfileStringA(c.section, c.key, "", buffer.data(), 255, path.c_str());
    const std::string value(buffer.c_str());
    EXPECT_EQ(value, c.onWindows.value_or(c.expected)) << c.name;
    // The count may take in a character that did not fit, never less.
    EXPECT_GE(count, value.size()) << c.name;
    EXPECT_LE(count, 254u) << c.name;
  }
}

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
