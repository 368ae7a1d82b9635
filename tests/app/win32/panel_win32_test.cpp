#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/environment_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/process_launcher_win32.h"
#include "platform/win32/profile_reader_win32.h"
#include "tests/support/fakes.h"
#include "tests/support/layout_of.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::CopyRecordingProgram;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::HoldFile;
using ::quenzart::testing::Journal;
using ::quenzart::testing::OwnProcess;
using ::quenzart::testing::ProcessesInThisSessionNamed;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::WaitForRecord;
using ::quenzart::testing::WriteFileBytes;
using C = MainControlId;

// The Windows platform's parts, as the program assembles them, with the
// files in a code page that the test names rather than the system's.
struct Win32PlatformIn {
  explicit Win32PlatformIn(std::uint32_t codePage, Win32ProcessLauncher::SystemQueries queries = {})
      : codec(codePage), launcher(queries) {}
  // The system's ANSI code page, as the given calls answer it.
  explicit Win32PlatformIn(CodePageCalls system) : codec(system), launcher() {}

  AnsiCodePageCodec codec;
  Win32FileSystem files{codec};
  Win32ProcessLauncher launcher;
  Win32ProfileReader profile;
  Win32Environment environment;
  Platform platform{launcher, files, profile, codec, environment};
};

// A stand-in for Windows' own folders, whose explorer.exe would open a
// window: Windows' search without the current folder, as the panel makes
// it, with every other folder that holds an explorer.exe left out and this
// folder put last. An explorer.exe in the current folder, were it searched,
// would still come first.
std::filesystem::path windowsFolderStandIn;
std::vector<std::wstring> FoldersWithAWindowsFolderStandIn() {
  std::vector<std::wstring> folders = FoldersWithoutTheCurrentOne();
  const std::filesystem::path current = std::filesystem::current_path();
  std::erase_if(folders, [&](const std::wstring& folder) {
    std::error_code missing;
    return !std::filesystem::equivalent(folder, current, missing) &&
           FindProgramIn(L"explorer.exe", {folder}).has_value();
  });
  folders.push_back(windowsFolderStandIn.wstring());
  return folders;
}

// The panel's handlers over the real Windows platform, with the recording
// program as the server in the panel's current folder.
class PanelOverWin32PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProcessesInThisSessionNamed(u"quenzartsrv.exe").empty()) {
      GTEST_SKIP() << "a quenzartsrv.exe that this test did not start is running";
    }
  }

  // Start over a platform whose files are in codePage.
  void Start(std::uint32_t codePage) {
    Win32PlatformIn windows(codePage);
    MainWindow form(view, program, windows.platform);
    form.Click(MainControlId::StartButton);
    running = form.ServerRunning();
  }

  bool ServerStarted() { return !WaitForRecord(directory.path(), L"quenzartsrv").empty(); }

  ::quenzart::testing::TemporaryDirectory directory;
  ::quenzart::testing::CurrentDirectoryScope inDirectory{directory.path()};
  Journal journal;
  FakeProgram program{journal};
  FakeView view{journal};
  bool running = false;
};

TEST_F(PanelOverWin32PlatformTest, StartWritesBothFilesThenLaunchesTheServerHiddenHere) {
  CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  view.SetText(C::ServerNameBox, u"端到端");
  Start(936);
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.ini")
                  .starts_with("[Last]\r\nServerName=\xB6\xCB\xB5\xBD\xB6\xCB\r\n"));
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.conf").ends_with("AllowWebAccess=1"));
  auto record = WaitForRecord(directory.path(), L"quenzartsrv");
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record["show"], "0");
  EXPECT_EQ(record["cmd"], "quenzartsrv.exe");
  EXPECT_TRUE(fs::equivalent(fs::u8path(record["cwd"]), directory.path()));
}

TEST_F(PanelOverWin32PlatformTest, MissingServerProgramIsShownAndTheFilesStayWritten) {
  Start(936);
  ASSERT_EQ(program.reports.size(), 1u);
  EXPECT_EQ(program.reports[0], u"无法启动程序“quenzartsrv.exe”：找不到该程序。");
  EXPECT_FALSE(running);
  EXPECT_TRUE(fs::exists(directory / "quenzartsrv.conf"));
  EXPECT_TRUE(fs::exists(directory / "quenzartsrv.ini"));
}

// In a code page that Windows will not convert, nothing is written: the old
// files stay as they were, nothing is launched, and the operator learns why.
TEST_F(PanelOverWin32PlatformTest, StartInACodePageTheSystemRefusesWritesNothingAndSaysWhy) {
  CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  WriteFileBytes(directory / "quenzartsrv.conf", "old config");
  WriteFileBytes(directory / "quenzartsrv.ini", "old settings");
  Start(99);
  ASSERT_EQ(program.reports.size(), 1u);
  EXPECT_TRUE(program.reports[0].starts_with(
      u"无法写入文件“quenzartsrv.conf”：系统无法按代码页 99 转换文字（"));
  EXPECT_FALSE(running);
  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.conf"), "old config");
  EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.ini"), "old settings");
  EXPECT_FALSE(fs::exists(directory / "quenzartsrv.record"));
}

// A Windows 10 or 11 set to use UTF-8 as its ANSI code page: Start writes
// both files in UTF-8, whole, and launches the server.
TEST_F(PanelOverWin32PlatformTest, StartOnAWindowsSetToUtf8WritesBothFilesWhole) {
  CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  view.SetText(C::ServerNameBox, u"端到端 À");
  Win32PlatformIn windows(::quenzart::testing::WindowsSetToUtf8());
  MainWindow form(view, program, windows.platform);
  form.Click(MainControlId::StartButton);
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_TRUE(form.ServerRunning());
  const std::string name = "\xE7\xAB\xAF\xE5\x88\xB0\xE7\xAB\xAF \xC3\x80";
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.ini")
                  .starts_with("[Last]\r\nServerName=" + name + "\r\n"));
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.conf").starts_with("ServerName=" + name));
  EXPECT_TRUE(ServerStarted());
}

// A scanner or an indexer that holds the configuration for a moment no
// longer fails Start; one that holds on still does, after the wait, with the
// old bytes kept and nothing launched.
TEST_F(PanelOverWin32PlatformTest, AConfigurationHeldForAMomentIsWaitedOutAndOneHeldOnIsReported) {
  CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  const fs::path holders = directory / "holders";
  fs::create_directory(holders);
  WriteFileBytes(directory / "quenzartsrv.conf", "old config");
  WriteFileBytes(directory / "quenzartsrv.ini", "old settings");
  {
    auto holder = HoldFile(holders, directory / "quenzartsrv.conf", 30s);
    Start(936);
    holder.reset();  // lets go, so that the test can read the file
    ASSERT_EQ(program.reports.size(), 1u);
    EXPECT_EQ(program.reports[0], u"无法保存文件“quenzartsrv.conf”：文件正被另一个程序使用。");
    EXPECT_FALSE(running);
    EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.conf"), "old config");
    EXPECT_EQ(ReadFileBytes(directory / "quenzartsrv.ini"), "old settings");
    EXPECT_FALSE(fs::exists(directory / "quenzartsrv.record"));
  }
  program.reports.clear();
  {
    auto holder = HoldFile(holders, directory / "quenzartsrv.conf", 700ms);
    Start(936);
    EXPECT_TRUE(program.reports.empty()) << journal.back();
    EXPECT_TRUE(running);
    EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.conf").starts_with("ServerName="));
    EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.ini").starts_with("[Last]\r\n"));
    EXPECT_TRUE(ServerStarted());
  }
}

// The server's folder is one that others may write to: neither Stop nor the
// status button runs a program of Windows' that was left there. Stop ends
// the server itself, which is gone when the window shows it stopped; the
// status button runs the explorer.exe of Windows' folders.
TEST_F(PanelOverWin32PlatformTest, StopAndStatusRunNoProgramLeftInTheServerFolder) {
  wchar_t debugger[MAX_PATH];
  if (SearchPathW(nullptr, L"ntsd.exe", nullptr, MAX_PATH, debugger, nullptr) != 0) {
    GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  }
  CopyRecordingProgram(directory.path(), L"ntsd.exe");
  CopyRecordingProgram(directory.path(), L"explorer.exe");
  windowsFolderStandIn = directory / "windows";
  fs::create_directories(windowsFolderStandIn);
  const fs::path windowsExplorer = CopyRecordingProgram(windowsFolderStandIn, L"explorer.exe");
  const fs::path serverFolder = directory / "server";
  fs::create_directories(serverFolder);
  const fs::path serverProgram = CopyRecordingProgram(serverFolder, L"quenzartsrv.exe");
  OwnProcess server(serverProgram, L"--wait", serverFolder);
  ASSERT_FALSE(WaitForRecord(serverFolder, L"quenzartsrv").empty());

  Win32PlatformIn windows(936, {.programFolders = &FoldersWithAWindowsFolderStandIn});
  MainWindow form(view, program, windows.platform);
  // Stop ends the server whichever state the window shows.
  form.Click(MainControlId::StopButton);
  EXPECT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_EQ(view.Text(C::StatusLine), kStoppedCaption);
  EXPECT_TRUE(server.EndsWithin(0ms));
  EXPECT_FALSE(fs::exists(directory / "ntsd.record"));

  view.SetText(C::PortBox, u"27888");
  form.Click(MainControlId::StatusPageButton);
  EXPECT_TRUE(program.reports.empty()) << journal.back();
  auto record = WaitForRecord(directory.path(), L"explorer");
  ASSERT_FALSE(record.empty());
  EXPECT_TRUE(fs::equivalent(fs::u8path(record["path"]), windowsExplorer)) << record["path"];
  EXPECT_TRUE(record["cmd"].starts_with("explorer.exe http://")) << record["cmd"];
  EXPECT_EQ(record["show"], "2");
}

// What Start saves, Windows' own lookup gives back to a fresh panel. The
// lookup reads the file in the system's code page: this needs 936.
TEST_F(PanelOverWin32PlatformTest, AFreshPanelShowsTheValuesOfTheLastStart) {
  if (GetACP() != 936) GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
  CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  NativePlatform native;
  const std::pair<C, std::u16string> fields[] = {{C::ServerNameBox, u"名字"},
                                                 {C::LocationBox, u"北京"},
                                                 {C::HomePageBox, u"http://example.org/"},
                                                 {C::MaxUsersBox, u"7"},
                                                 {C::PortBox, u"not a port"},
                                                 {C::MaxPingBox, u"150"},
                                                 {C::FloodSecondsBox, u"9"},
                                                 {C::FloodCountBox, u"4"},
                                                 {C::WelcomeMessageBox, u"欢迎\r\n\r\n再见"}};
  {
    FakeView first(journal);
    MainWindow form(first, program, native.platform());
    for (const auto& [id, text] : fields) first.SetText(id, text);
    first.Select(C::LanOption);
    first.Select(C::SpeedClass30Fps);
    form.Click(MainControlId::StartButton);
    ASSERT_TRUE(program.reports.empty()) << journal.back();
  }
  FakeView second(journal);
  MainWindow restored(second, program, native.platform());
  restored.Load();
  for (const auto& [id, text] : fields) EXPECT_EQ(second.texts.at(id), text) << LayoutOf(id).name;
  EXPECT_TRUE(second.IsSelected(C::LanOption));
  EXPECT_TRUE(second.IsSelected(C::SpeedClass30Fps));
  EXPECT_FALSE(second.IsSelected(C::SpeedClassOff));
  // Let the launched program finish before its folder goes.
  ServerStarted();
}

}  // namespace
}  // namespace quenzart
