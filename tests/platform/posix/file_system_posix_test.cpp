#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/posix/codec_posix.h"
#include "platform/posix/file_system_posix.h"
#include "settings/settings_files.h"
#include "tests/support/fakes.h"
#include "tests/support/sample_settings.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::CurrentDirectoryScope;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WriteFileBytes;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  CurrentDirectoryScope inside{directory.path()};
  Cp936Codec codec;
  PosixFileSystem files{codec};

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PosixFileSystemTest, NewWindowFilesAreTheseBytes) {
  ASSERT_FALSE(WriteSettingsFiles(quenzart::testing::NewWindowSettings(), files));

  EXPECT_EQ(ReadFileBytes("quenzartsrv.conf"), quenzart::testing::kNewWindowConfigBytes);
  EXPECT_EQ(ReadFileBytes("quenzartsrv.ini"), quenzart::testing::kNewWindowSavedSettingsBytes);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"quenzartsrv.conf", "quenzartsrv.ini"}));
}

// A codec that cannot convert at all stops the writing: both old files stay
// as they were, and the failure says why.
TEST_F(PosixFileSystemTest, TextTheCodecCannotConvertIsAFailureThatKeepsTheOldFiles) {
  WriteFileBytes("quenzartsrv.conf", "old config");
  WriteFileBytes("quenzartsrv.ini", "old settings");
  quenzart::testing::FakeCodec refusing;
  refusing.refusing = true;
  PosixFileSystem refusingFiles(refusing);
  const Outcome outcome = WriteSettingsFiles(quenzart::testing::NewWindowSettings(), refusingFiles);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, (Failure{u"写入文件", u"quenzartsrv.conf", u"系统无法按代码页 1 转换文字"}));
  EXPECT_EQ(ReadFileBytes("quenzartsrv.conf"), "old config");
  EXPECT_EQ(ReadFileBytes("quenzartsrv.ini"), "old settings");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"quenzartsrv.conf", "quenzartsrv.ini"}));
}

TEST_F(PosixFileSystemTest, ALongerOldFileIsReplacedWhole) {
  WriteFileBytes("f.txt", std::string(10000, 'x'));
  auto file = files.CreateTextFile(u"f.txt");
  ASSERT_TRUE(file.ok());
  ASSERT_FALSE(file.value()->Write(u"new"));
  ASSERT_FALSE(file.value()->Close());
  EXPECT_EQ(ReadFileBytes("f.txt"), "new");
}

TEST_F(PosixFileSystemTest, AFileNotClosedLeavesTheOldOneAndNoLeftovers) {
  WriteFileBytes("f.txt", "old");
  {
    auto file = files.CreateTextFile(u"f.txt");
    ASSERT_TRUE(file.ok());
    ASSERT_FALSE(file.value()->Write(u"half"));
  }
  EXPECT_EQ(ReadFileBytes("f.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"f.txt"}));
}

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A panel killed while writing leaves its new file behind. The next file
// written to that name removes the new files of that name whose writer has
// ended and which are ten minutes old by their own time stamps; fresh ones,
// which a panel on another machine sharing the folder may be writing under
// an id that names nothing here, those of a running process, of other names
// and of other forms stay.
TEST_F(PosixFileSystemTest, OldNewFilesOfEndedWritersAreRemovedByTheNextFileOfTheirName) {
  const std::string ended = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  struct Case {
    std::string name;
    std::chrono::minutes age;
    bool removed;
  };
  using std::chrono::minutes;
  const std::vector<Case> cases = {
      {".f.txt.new-" + ended + "-0", minutes(11), true},
      {".f.txt.new-" + ended + "-17", minutes(60 * 24), true},
      {".f.txt.new-" + ended + "-18", minutes(0), false},
      {".f.txt.new-" + ended + "-19", minutes(9), false},
      {".f.txt.new-" + ended + "-20", minutes(-30), false},
      {".f.txt.new-" + running + "-0", minutes(11), false},
      {".f.txt.new-" + own + "-999", minutes(11), false},
      {".g.txt.new-" + ended + "-0", minutes(11), false},
      {".f.txt.new-" + ended, minutes(11), false},
      {".f.txt.new-" + ended + "-", minutes(11), false},
      {".f.txt.new-x" + ended + "-0", minutes(11), false},
      {".f.txt.new-" + ended + "-0.bak", minutes(11), false},
      {"f.txt.new-" + ended + "-0", minutes(11), false},
  };
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const Case& leftover : cases) {
    WriteFileBytes(leftover.name, "left");
    std::filesystem::last_write_time(leftover.name, now - leftover.age);
  }

  auto file = files.CreateTextFile(u"f.txt");
  ASSERT_TRUE(file.ok());
  ASSERT_FALSE(file.value()->Write(u"new"));
  ASSERT_FALSE(file.value()->Close());

  EXPECT_EQ(ReadFileBytes("f.txt"), "new");
  for (const Case& leftover : cases) {
    EXPECT_EQ(std::filesystem::exists(leftover.name), !leftover.removed)
        << leftover.name << ", " << leftover.age.count() << " minutes old";
  }
}

TEST_F(PosixFileSystemTest, ASymbolicLinkIsReplacedAndItsTargetLeftAlone) {
  WriteFileBytes("target.txt", "precious");
  ASSERT_EQ(symlink("target.txt", "f.txt"), 0);
  auto file = files.CreateTextFile(u"f.txt");
  ASSERT_TRUE(file.ok());
  ASSERT_FALSE(file.value()->Write(u"new"));
  ASSERT_FALSE(file.value()->Close());
  EXPECT_EQ(ReadFileBytes("target.txt"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink("f.txt"));
  EXPECT_EQ(ReadFileBytes("f.txt"), "new");
}

TEST_F(PosixFileSystemTest, AFolderAtTheNameIsAFailureThatSaysSo) {
  std::filesystem::create_directory("quenzartsrv.conf");
  auto file = files.CreateTextFile(u"quenzartsrv.conf");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.failure(),
            (Failure{u"创建文件", u"quenzartsrv.conf", u"该名称已被一个文件夹占用"}));
}

TEST_F(PosixFileSystemTest, NewFilesFollowTheUmask) {
  const mode_t previous = umask(022);
  auto file = files.CreateTextFile(u"f.txt");
  umask(previous);
  ASSERT_TRUE(file.ok());
  ASSERT_FALSE(file.value()->Close());
  struct stat status {};
  ASSERT_EQ(stat("f.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PosixFileSystemTest, FileExistsOnlyForFiles) {
  WriteFileBytes("f.txt", "");
  std::filesystem::create_directory("d");
  EXPECT_TRUE(files.FileExists(u"f.txt"));
  EXPECT_FALSE(files.FileExists(u"d"));
  EXPECT_FALSE(files.FileExists(u"missing"));
}

}  // namespace
}  // namespace quenzart
