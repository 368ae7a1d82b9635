#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>

#include "platform/utf.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/file_system_win32.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::CurrentDirectoryScope;
using ::quenzart::testing::HoldFile;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

// The files in code page 936, named, whatever the system's own is.
class Win32FilesTest : public ::testing::Test {
 protected:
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
  AnsiCodePageCodec codec{936};
  Win32FileSystem files{codec};
};

// Windows holds every name it is given, relative ones made full against the
// current folder, to MAX_PATH characters with the terminating zero ("Naming
// Files, Paths, and Namespaces", Maximum Path Length Limitation); a longer
// one is refused. Wine takes longer names: these replay the refusal, and
// note the longest full name that they were given.
std::size_t longestName = 0;
bool FitsMaxPath(LPCWSTR name) {
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(name, MAX_PATH * 4, full, nullptr);
  longestName = std::max<std::size_t>(longestName, length);
  if (length < MAX_PATH) return true;
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return false;
}
HANDLE WINAPI CreateFileWithinMaxPath(LPCWSTR name, DWORD access, DWORD share,
                                      LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                      DWORD flags, HANDLE templateFile) {
  if (!FitsMaxPath(name)) return INVALID_HANDLE_VALUE;
  return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}
BOOL WINAPI MoveFileWithinMaxPath(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (!FitsMaxPath(from) || !FitsMaxPath(to)) return FALSE;
  return MoveFileExW(from, to, flags);
}

// A server folder whose path leaves just room for quenzartsrv.conf holds
// both settings files and lets Start save them: the new file's name is no
// longer than the target's, and none of ours is left beside them.
TEST(Win32FilesNearMaxPathTest, AFolderWithJustRoomForTheTargetTakesItsNewFileToo) {
  ::quenzart::testing::TemporaryDirectory top;
  fs::path folder = top.path();
  const std::size_t room = MAX_PATH - 1 - std::wstring(L"\\quenzartsrv.conf").size();
  while (folder.wstring().size() < room) {
    const std::size_t missing = room - folder.wstring().size() - 1;
    folder /= std::wstring(std::min<std::size_t>(missing, 100), L'd');
  }
  ASSERT_EQ(folder.wstring().size(), room);
  fs::create_directories(folder);
  CurrentDirectoryScope inFolder(folder);
  AnsiCodePageCodec codec{936};
  Win32FileSystem files{codec, {&CreateFileWithinMaxPath, &MoveFileWithinMaxPath}};
  WriteFileBytes(folder / "quenzartsrv.conf", "old config");
  longestName = 0;
  for (const std::u16string name : {u"quenzartsrv.conf", u"quenzartsrv.ini"}) {
    auto created = files.CreateTextFile(name);
    ASSERT_TRUE(created.ok()) << ToUtf8(created.failure().reason);
    ASSERT_EQ(created.value()->Write(u"new"), std::nullopt);
    EXPECT_EQ(created.value()->Close(), std::nullopt);
  }
  EXPECT_EQ(longestName, static_cast<std::size_t>(MAX_PATH - 1));
  std::set<fs::path> present;
  for (const auto& entry : fs::directory_iterator(folder)) present.insert(entry.path().filename());
  EXPECT_EQ(present, (std::set<fs::path>{"quenzartsrv.conf", "quenzartsrv.ini"}));
  EXPECT_EQ(ReadFileBytes(folder / "quenzartsrv.conf"), "new");
}

// The new file beside the target is named "~qz" and hexadecimal digits, so
// that one left by a panel that was ended while writing is known as ours.
TEST_F(Win32FilesTest, TheNewFileIsNamedAsThePanelsOwn) {
  auto created = files.CreateTextFile(u"quenzartsrv.ini");
  ASSERT_TRUE(created.ok());
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    names.push_back(entry.path().filename().wstring());
  }
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with(kTemporaryFilePrefix)) << fs::path(names[0]).string();
  EXPECT_LE(names[0].size(), std::wstring(L"quenzartsrv.ini").size());
  EXPECT_EQ(names[0].find_first_not_of(L"0123456789abcdef", kTemporaryFilePrefix.size()),
            std::wstring::npos);
  // Its first eight digits are the writer's process id.
  EXPECT_EQ(std::stoul(names[0].substr(kTemporaryFilePrefix.size(), 8), nullptr, 16),
            GetCurrentProcessId());
}

// The name of a new file of the settings files written by that process.
std::wstring NewFileNameOf(DWORD writer, unsigned count) {
  std::wstring name(kTemporaryFilePrefix);
  const std::uint64_t value = (std::uint64_t{writer} << 16) | (count & 0xFFFF);
  for (int shift = 44; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(value >> shift) & 0xF];
  return name;
}

// A panel ended while writing leaves its new file behind. The next file
// written deletes those beside it whose writer has ended or is not there and
// which are ten minutes old by their own time stamps; fresh ones (a panel on
// another machine sharing the folder may be writing one under an id that
// names nothing here), those of a running process (another panel, which may
// be about to move its file), of this process, held open by another program,
// or of a name too short to say its writer stay, and nothing fails for them.
TEST_F(Win32FilesTest, OldNewFilesOfEndedWritersAreDeletedByTheNextFileWritten) {
  const fs::path elsewhere = directory / "holders";
  fs::create_directory(elsewhere);
  WriteFileBytes(elsewhere / "held", "");
  // Its handle, held until the end, keeps its id from going to another process.
  auto ended = HoldFile(elsewhere, elsewhere / "held", 0ms);
  ASSERT_TRUE(ended->EndsWithin(10s));
  auto running = HoldFile(elsewhere, elsewhere / "held", 30s);
  // Windows' process ids are multiples of four: this one is no process.
  const DWORD none = 0xFFFFFFF0;
  struct Case {
    std::wstring name;
    std::chrono::minutes age;
    bool deleted;
  };
  using std::chrono::minutes;
  const std::vector<Case> cases = {
      {NewFileNameOf(ended->id(), 0), minutes(11), true},
      {NewFileNameOf(ended->id(), 0xBEEF), minutes(60 * 24), true},
      {NewFileNameOf(none, 1), minutes(11), true},
      {NewFileNameOf(none, 6), minutes(0), false},
      {NewFileNameOf(none, 7), minutes(9), false},
      {NewFileNameOf(none, 8), minutes(-30), false},
      {NewFileNameOf(running->id(), 0), minutes(11), false},
      {NewFileNameOf(GetCurrentProcessId(), 0x7777), minutes(11), false},
      {NewFileNameOf(none, 2) + L"0", minutes(11), false},
      {NewFileNameOf(none, 3).substr(0, 10), minutes(11), false},
      {L"~qz" + std::wstring(L"fffffff0000g"), minutes(11), false},
      {L"~QZfffffff00004", minutes(11), false},
  };
  const auto now = fs::file_time_type::clock::now();
  for (const Case& leftover : cases) {
    WriteFileBytes(directory.path() / leftover.name, "left");
    fs::last_write_time(directory.path() / leftover.name, now - leftover.age);
  }
  const std::wstring heldOpen = NewFileNameOf(none, 5);
  WriteFileBytes(directory.path() / heldOpen, "left");
  fs::last_write_time(directory.path() / heldOpen, now - minutes(11));
  auto holder = HoldFile(elsewhere, directory.path() / heldOpen, 30s);

  ASSERT_EQ(Save(u"quenzartsrv.ini", {u"new"}), std::nullopt);

  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.ini"), "new");
  for (const Case& leftover : cases) {
    EXPECT_EQ(fs::exists(directory.path() / leftover.name), !leftover.deleted)
        << fs::path(leftover.name).string() << ", " << leftover.age.count() << " minutes old";
  }
  EXPECT_TRUE(fs::exists(directory.path() / heldOpen));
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

// Another program holding the file for a moment, as scanners and indexers
// do right after a file is closed, is waited out; one that holds on is a
// failure that says so, after about two seconds, and the old file stays.
TEST_F(Win32FilesTest, AFileHeldForAMomentIsReplacedOnceLetGoAndOneHeldOnIsAFailure) {
  const fs::path target = directory / "quenzartsrv.ini";
  const fs::path elsewhere = directory / "holders";
  fs::create_directory(elsewhere);
  {
    WriteFileBytes(target, "old settings");
    auto holder = HoldFile(elsewhere, target, 700ms);
    EXPECT_EQ(Save(u"quenzartsrv.ini", {u"new settings"}), std::nullopt);
    EXPECT_EQ(ReadFileBytes(target), "new settings");
  }
  WriteFileBytes(target, "old settings");
  Outcome outcome;
  {
    auto holder = HoldFile(elsewhere, target, 30s);
    const auto start = std::chrono::steady_clock::now();
    outcome = Save(u"quenzartsrv.ini", {u"new settings"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
  }
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, (Failure{u"保存文件", u"quenzartsrv.ini", u"文件正被另一个程序使用"}));
  EXPECT_EQ(ReadFileBytes(target), "old settings");
  fs::remove_all(elsewhere);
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
