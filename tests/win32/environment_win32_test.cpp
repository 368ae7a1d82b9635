#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <filesystem>

#include "platform/win32/environment_win32.h"
#include "tests/test_support.h"
#include "tests/win32/win32_test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::u16string& text) {
  return fs::path(std::wstring(text.begin(), text.end()));
}

TEST(Win32EnvironmentTest, CurrentFolderHasNoTrailingSeparatorButARootKeepsIt) {
  Win32Environment environment;
  EXPECT_EQ(environment.PathSeparator(), u"\\");
  ::quenzart::testing::TemporaryDirectory directory;
  {
    ::quenzart::testing::CurrentDirectoryScope inDirectory(directory.path());
    const std::u16string current = environment.CurrentDirectory();
    EXPECT_FALSE(current.ends_with(u"\\"));
    EXPECT_TRUE(fs::equivalent(PathOf(current), directory.path()));
  }
  {
    ::quenzart::testing::CurrentDirectoryScope inRoot(directory.path().root_path());
    const std::u16string root = environment.CurrentDirectory();
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root.substr(1), u":\\");
  }
}

TEST(Win32EnvironmentTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
  EXPECT_EQ(PathOf(RunningProgramFolder()), ::quenzart::testing::TestProgramFolder());
}

TEST(Win32EnvironmentTest, LocalAddressIsADottedIPv4Address) {
  const std::u16string address = Win32Environment().LocalIP();
  const std::string text(address.begin(), address.end());
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &parsed), 1) << text;
}

}  // namespace
}  // namespace quenzart
