#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>

#include "platform/win32/codec_win32.h"
#include "platform/win32/file_system_win32.h"
#include "tests/test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using ::quenzart::testing::CurrentDirectoryScope;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 936) GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
  }

  // Writes the texts into name and closes it; the first failure, if any.
  Outcome Save(std::u16string_view name, std::initializer_list<std::u16string_view> texts) {
    auto created = files.CreateTextFile(name);
    if (!created.ok()) return created.failure();
    for (const auto text : texts) {
      if (auto failed = created.value()->Write(text)) return failed;
    }
    return created.value()->Close();
  }

  // Only the named files are in the folder: no temporary file was left.
  void ExpectOnlyFiles(std::set<fs::path> names) {
    std::set<fs::path> present;
    for (const auto& entry : fs::directory_iterator(directory.path())) {
      present.insert(entry.path().filename());
    }
    EXPECT_EQ(present, names);
  }

  TemporaryDirectory directory;
  CurrentDirectoryScope inDirectory{directory.path()};
  AnsiCodePageCodec codec;
  Win32FileSystem files{codec};
};

TEST_F(Win32FilesTest, CodePageTextWithoutBestFit) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"服务器端口=27888\r\n", "\xB7\xFE\xCE\xF1\xC6\xF7\xB6\xCB\xBF\xDA=27888\r\n"},
      // Windows' best fit would write "à" (A8 A4) for À.
      {u"À", "?"},
      {u"ß", "?"},
      {u"€", "\x80"},
      {u"a\U0001F600b", "a?b"},  // beyond U+FFFF: one "?", as on POSIX
      {std::u16string(u"x") + char16_t(0xD800) + u"y", "x?y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec.Encode(c.text), c.bytes);
  }
  EXPECT_EQ(codec.Decode("\xB7\xFE\xCE\xF1\xC6\xF7"), u"服务器");
}

TEST_F(Win32FilesTest, SavedFileHoldsTheCodePageBytesExactly) {
  WriteFileBytes(directory / "quenzartsrv.ini", "old");
  ASSERT_EQ(Save(u"quenzartsrv.ini", {u"[Last]\r\n", u"ServerName=欢迎À\r\n", u"MotdLine=a@"}),
            std::nullopt);
  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.ini"),
            "[Last]\r\nServerName=\xBB\xB6\xD3\xAD?\r\nMotdLine=a@");
  ExpectOnlyFiles({"quenzartsrv.ini"});
}

TEST_F(Win32FilesTest, NothingIsReplacedBeforeClose) {
  WriteFileBytes(directory / "quenzartsrv.conf", "old");
  {
    auto created = files.CreateTextFile(u"quenzartsrv.conf");
    ASSERT_TRUE(created.ok());
    ASSERT_EQ(created.value()->Write(u"new"), std::nullopt);
    EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.conf"), "old");
  }
  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.conf"), "old");
  ExpectOnlyFiles({"quenzartsrv.conf"});
}

TEST_F(Win32FilesTest, NamesOutsideTheCodePageWork) {
  // ก (Thai) is in no Chinese code page.
  const std::u16string name = u"设置-\u0E01.txt";
  ASSERT_EQ(Save(name, {u"x"}), std::nullopt);
  EXPECT_TRUE(files.FileExists(name));
  EXPECT_EQ(ReadFileBytes(directory.path() / fs::path(std::wstring(name.begin(), name.end()))),
            "x");
}

TEST_F(Win32FilesTest, FileHeldOpenWithoutSharingIsAFailureThatSaysSoAndKeepsTheOldFile) {
  WriteFileBytes(directory / "quenzartsrv.ini", "old settings");
  const HANDLE holder = CreateFileW((directory / "quenzartsrv.ini").wstring().c_str(), GENERIC_READ,
                                    0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const Outcome outcome = Save(u"quenzartsrv.ini", {u"new settings"});
  CloseHandle(holder);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, (Failure{u"保存文件", u"quenzartsrv.ini", u"文件正被另一个程序使用"}));
  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.ini"), "old settings");
  ExpectOnlyFiles({"quenzartsrv.ini"});
}

TEST_F(Win32FilesTest, ReadOnlyTargetIsAFailureThatSaysSoAndKeepsTheOldFile) {
  const fs::path target = directory / "quenzartsrv.conf";
  WriteFileBytes(target, "old config");
  ASSERT_TRUE(SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  const Outcome outcome = Save(u"quenzartsrv.conf", {u"new config"});
  SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, (Failure{u"保存文件", u"quenzartsrv.conf", u"文件是只读的"}));
  EXPECT_EQ(ReadFileBytes(target), "old config");
  ExpectOnlyFiles({"quenzartsrv.conf"});
}

TEST_F(Win32FilesTest, FolderOrMissingFolderInTheWay) {
  fs::create_directory(directory / "quenzartsrv.conf");
  const struct {
    std::u16string name;
    std::u16string reason;
  } cases[] = {
      {u"quenzartsrv.conf", u"该名称已被一个文件夹占用"},
      {u"no-such-folder\\quenzartsrv.ini", u"找不到该路径"},
  };
  for (const auto& c : cases) {
    auto created = files.CreateTextFile(c.name);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.failure(), (Failure{u"创建文件", c.name, c.reason}));
  }
  EXPECT_FALSE(files.FileExists(u"quenzartsrv.conf"));
  EXPECT_FALSE(files.FileExists(u"quenzartsrv.ini"));
}

}  // namespace
}  // namespace quenzart
