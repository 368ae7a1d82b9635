// Start on a full disk, over the real Windows platform. The current folder
// must lie on a disk of a few megabytes that nothing else writes to:
// full_disk_win32.sh mounts a tmpfs for it, which Wine reaches through its
// drive Z:. The test fills that disk up to what each case leaves free: room
// for data, or entries for new files.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "panel/main_window.h"
#include "panel/messages.h"
#include "platform/utf.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/process_launcher_win32.h"
#include "platform/win32/profile_reader_win32.h"
#include "tests/support/fakes.h"
#include "tests/support/sample_settings.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::CopyRecordingProgram;
using ::quenzart::testing::FakeEnvironment;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using ::quenzart::testing::ProcessesInThisSessionNamed;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::WaitForRecord;
using ::quenzart::testing::WriteFileBytes;
using C = MainControlId;
using Lines = std::vector<std::string>;

// The folder that full_disk_win32.sh mounts the disk on, and the largest
// disk that the test fills: it empties the folder.
const fs::path kDiskFolderName = "full-disk";
constexpr ULONGLONG kLargestDisk = 64ull << 20;
const fs::path kPageFiller = "filler-pages";
const std::wstring kEntryFiller = L"filler-entry-";
const std::string kOldConfig = "ServerName=old\r\nAllowWebAccess=1";
const std::string kOldSavedSettings = "[Last]\r\nServerName=old\r\n";

struct Disk {
  ULONGLONG total = 0;
  ULONGLONG free = 0;
  DWORD cluster = 0;
};

Disk CurrentDisk() {
  Disk disk;
  const std::wstring folder = fs::current_path().wstring() + L"\\";
  ULARGE_INTEGER available{}, total{}, free{};
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &free) &&
      GetDiskFreeSpaceW(folder.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &clusters)) {
    disk = {total.QuadPart, available.QuadPart, sectorsPerCluster * bytesPerSector};
  }
  return disk;
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    names.insert(entry.path().filename().string());
  return names;
}

// The files of the panel and of the fillers, each with its bytes.
Lines FolderState() {
  Lines lines;
  for (const std::string& name : Entries()) {
    if (name == "quenzartsrv.exe" || name.starts_with("quenzartsrv.record")) continue;
    if (name.starts_with("filler-")) {
      if (lines.empty() || lines.back() != "fillers") lines.push_back("fillers");
      continue;
    }
    lines.push_back(name + ": " + ReadFileBytes(name));
  }
  return lines;
}

void RemoveFillers() {
  for (const std::string& name : Entries()) {
    if (name.starts_with("filler-")) fs::remove(name);
  }
}

// Takes every entry the folder's disk has left, then gives back `keep`.
// Returns false when the disk never said it was full.
bool FillEntries(int keep) {
  std::vector<std::wstring> made;
  for (int index = 0; index < 100000; ++index) {
    const std::wstring name = kEntryFiller + std::to_wstring(index);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() != ERROR_DISK_FULL) return false;
      for (int given = 0; given < keep && !made.empty(); ++given) {
        DeleteFileW(made.back().c_str());
        made.pop_back();
      }
      return true;
    }
    CloseHandle(file);
    made.push_back(name);
  }
  return false;
}

// The data room of the folder's disk filled up to `keep` clusters.
bool FillClusters(ULONGLONG keep) {
  const Disk disk = CurrentDisk();
  if (disk.cluster == 0 || disk.free < keep * disk.cluster) return false;
  WriteFileBytes(kPageFiller, std::string(disk.free - keep * disk.cluster, '\0'));
  return CurrentDisk().free == keep * disk.cluster;
}

struct FullDiskCase {
  const char* name;
  ULONGLONG freeClusters;
  int freeEntries;  // -1: as many as the disk has
  std::u16string report;
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {
 protected:
  void SetUp() override {
    if (fs::current_path().filename() != kDiskFolderName) {
      GTEST_SKIP() << "full_disk_win32.sh runs this test in a folder on a small disk of its own";
    }
    // Run there, a disk that cannot be measured or is not small is a failure:
    // the test would show nothing.
    const Disk disk = CurrentDisk();
    ASSERT_TRUE(disk.total > 0 && disk.total <= kLargestDisk && disk.cluster > 0)
        << "the disk of the current folder: " << disk.total << " bytes in clusters of "
        << disk.cluster;
    for (const std::string& name : Entries()) fs::remove_all(name);
    CopyRecordingProgram(fs::current_path(), L"quenzartsrv.exe");
  }
  void TearDown() override {
    // Anywhere but on the small disk the test skipped, and the folder is
    // someone else's: run by hand from the build folder, it would be emptied.
    if (fs::current_path().filename() != kDiskFolderName) return;
    std::error_code ignored;
    for (const std::string& name : Entries()) fs::remove_all(name, ignored);
  }
};

TEST_P(FullDiskTest, StartShowsTheFailureOnceKeepsTheOldFilesAndWorksOnceThereIsRoomAgain) {
  const FullDiskCase& c = GetParam();
  Journal journal;
  FakeProgram program{journal};
  FakeView view{journal};
  // The window of a new panel on a machine whose local address is 10.0.0.5.
  FakeEnvironment environment;
  view.SetText(C::ServerIpBox, environment.localIp);
  AnsiCodePageCodec codec(936);
  Win32FileSystem files(codec);
  Win32ProcessLauncher launcher;
  Win32ProfileReader profile;
  Platform platform{launcher, files, profile, codec, environment};
  MainWindow form(view, program, platform);

  WriteFileBytes("quenzartsrv.conf", kOldConfig);
  WriteFileBytes("quenzartsrv.ini", kOldSavedSettings);
  ASSERT_TRUE(FillClusters(c.freeClusters)) << "cannot fill the disk to what the case leaves";
  if (c.freeEntries >= 0) {
    ASSERT_TRUE(FillEntries(c.freeEntries)) << "the disk takes any entry";
  }

  const FakeView before = view;
  journal.clear();
  form.Click(MainControlId::StartButton);
  EXPECT_EQ(journal, (Lines{"report " + ToUtf8(c.report)}));
  EXPECT_TRUE(view.texts == before.texts && view.selected == before.selected &&
              view.disabled == before.disabled && view.selection == before.selection)
      << "the window changed";
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_EQ(FolderState(), (Lines{"fillers", "quenzartsrv.conf: " + kOldConfig,
                                  "quenzartsrv.ini: " + kOldSavedSettings}))
      << "each file old and whole, no new file left";

  // Room again: the same panel starts the server.
  RemoveFillers();
  program.reports.clear();
  form.Click(MainControlId::StartButton);
  EXPECT_TRUE(program.reports.empty()) << ToUtf8(program.reports.front());
  EXPECT_TRUE(form.ServerRunning());
  EXPECT_EQ(
      FolderState(),
      (Lines{"quenzartsrv.conf: " + std::string(quenzart::testing::kNewWindowConfigBytes),
             "quenzartsrv.ini: " + std::string(quenzart::testing::kNewWindowSavedSettingsBytes)}));
  EXPECT_FALSE(WaitForRecord(fs::current_path(), L"quenzartsrv").empty());
  // The recording server ends by itself once its record is written; its
  // program file can be removed only then.
  EXPECT_TRUE(::quenzart::testing::WaitUntil(
      [] { return ProcessesInThisSessionNamed(u"quenzartsrv.exe").empty(); }, 30s));
}

std::u16string Report(const std::u16string& action, const std::u16string& file) {
  return DescribeFailure(Failure{action, file, u"磁盘空间不足"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FullDiskTest,
    ::testing::Values(
        FullDiskCase{"NoRoomForTheConfiguration", 0, -1, Report(u"写入文件", u"quenzartsrv.conf")},
        FullDiskCase{"NoRoomForTheSavedSettings", 1, -1, Report(u"写入文件", u"quenzartsrv.ini")},
        FullDiskCase{"NoEntryForTheConfiguration", 2, 0, Report(u"创建文件", u"quenzartsrv.conf")},
        FullDiskCase{"NoEntryForTheSavedSettings", 2, 1, Report(u"创建文件", u"quenzartsrv.ini")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quenzart
