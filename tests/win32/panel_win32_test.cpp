#include <gtest/gtest.h>

#include <filesystem>

#include "panel/form1.h"
#include "platform/native_platform.h"
#include "server/command_lines.h"
#include "platform/win32/process_launcher_win32.h"
#include "tests/fakes.h"
#include "tests/test_support.h"
#include "tests/win32/win32_test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using ::quenzart::testing::ReadFileBytes;
using C = ControlId;

// The panel's handlers over the real Windows platform, with the recording
// program as the server in the panel's current folder.
class PanelOverWin32PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 936) GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
    if (!FindProcessesByImageName(u"quenzartsrv.exe").empty()) {
      GTEST_SKIP() << "a quenzartsrv.exe that this test did not start is running";
    }
  }

  ::quenzart::testing::TemporaryDirectory directory;
  ::quenzart::testing::CurrentDirectoryScope inDirectory{directory.path()};
  Journal journal;
  FakeProgram program{journal};
  NativePlatform native{&StopCommandImageName};
};

TEST_F(PanelOverWin32PlatformTest, StartWritesBothFilesThenLaunchesTheServerHiddenHere) {
  ::quenzart::testing::CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  FakeView view(journal);
  Form1 form(view, program, native.platform());
  view.SetText(C::Text1_0, u"端到端");
  form.command1_Click();
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.ini")
                  .starts_with("[Last]\r\nServerName=\xB6\xCB\xB5\xBD\xB6\xCB\r\n"));
  EXPECT_TRUE(ReadFileBytes(directory / "quenzartsrv.conf").ends_with("AllowWebAccess=1"));
  auto record = ::quenzart::testing::WaitForRecord(directory.path(), L"quenzartsrv");
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record["show"], "0");
  EXPECT_EQ(record["cmd"], "quenzartsrv.exe");
  EXPECT_TRUE(fs::equivalent(fs::u8path(record["cwd"]), directory.path()));
}

TEST_F(PanelOverWin32PlatformTest, MissingServerProgramIsShownAndTheFilesStayWritten) {
  FakeView view(journal);
  Form1 form(view, program, native.platform());
  form.command1_Click();
  ASSERT_EQ(program.reports.size(), 1u);
  EXPECT_EQ(program.reports[0], u"无法启动程序“quenzartsrv.exe”：找不到该程序。");
  EXPECT_FALSE(form.ServerRunning);
  EXPECT_TRUE(fs::exists(directory / "quenzartsrv.conf"));
  EXPECT_TRUE(fs::exists(directory / "quenzartsrv.ini"));
}

// What Start saves, Windows' own lookup gives back to a fresh panel.
TEST_F(PanelOverWin32PlatformTest, AFreshPanelShowsTheValuesOfTheLastStart) {
  ::quenzart::testing::CopyRecordingProgram(directory.path(), L"quenzartsrv.exe");
  const std::pair<C, std::u16string> fields[] = {{C::Text1_0, u"名字"},
                                                 {C::Text1_1, u"北京"},
                                                 {C::Text1_2, u"http://example.org/"},
                                                 {C::Text1_3, u"7"},
                                                 {C::Text1_4, u"not a port"},
                                                 {C::Text1_8, u"150"},
                                                 {C::Text3, u"9"},
                                                 {C::Text4, u"4"},
                                                 {C::Text2, u"欢迎\r\n\r\n再见"}};
  {
    FakeView first(journal);
    Form1 form(first, program, native.platform());
    for (const auto& [id, text] : fields) first.SetText(id, text);
    first.Select(C::Option1);
    first.Select(C::Option3_5);
    form.command1_Click();
    ASSERT_TRUE(program.reports.empty()) << journal.back();
  }
  FakeView second(journal);
  Form1 restored(second, program, native.platform());
  restored.Load();
  for (const auto& [id, text] : fields) EXPECT_EQ(second.texts.at(id), text) << LayoutOf(id).name;
  EXPECT_TRUE(second.IsSelected(C::Option1));
  EXPECT_TRUE(second.IsSelected(C::Option3_5));
  EXPECT_FALSE(second.IsSelected(C::Option3_0));
  // Let the launched program finish before its folder goes.
  ::quenzart::testing::WaitForRecord(directory.path(), L"quenzartsrv");
}

}  // namespace
}  // namespace quenzart
