#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "tests/support/fakes.h"
#include "tests/support/test_processes_posix.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::WaitUntil;
using C = MainControlId;

// The panel's handlers over the real platform, with the stand-in server on
// PATH under the server's name, in a temporary working directory.
class EndToEndTest : public ::testing::Test {
 protected:
  quenzart::testing::TemporaryDirectory directory;
  fs::path work = directory / "work";
  fs::path bin = directory / "bin";
  std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  Journal journal;
  FakeProgram program{journal};
  FakeView view{journal};
  pid_t server = 0;

  void SetUp() override {
    if (quenzart::testing::OtherStandInRunning()) {
      GTEST_SKIP() << "a quenzartsrv process that this test did not start is running; "
                      "end it to run this test";
    }
    fs::create_directories(work);
    fs::create_directories(bin);
    fs::copy_file(quenzart::testing::StandInPath(), bin / "quenzartsrv");
    setenv("PATH", (bin.string() + ":" + previousPath).c_str(), 1);
    fs::current_path(work);
  }
  void TearDown() override {
    if (server > 0) quenzart::testing::EndDetached(server);
    setenv("PATH", previousPath.c_str(), 1);
    fs::current_path(directory.path());
  }
  // The stand-in creates its pid file and then writes its one line into it:
  // the file is whole once that line has its end.
  pid_t ServerPid() {
    std::string text;
    const auto whole = [&] {
      return (text = ReadFileBytes(work / "quenzartsrv.pid")).ends_with('\n');
    };
    return WaitUntil(whole, 5s) ? std::stoi(text) : 0;
  }
};

TEST_F(EndToEndTest, StartLaunchesTheServerThatAnswersAndStopEndsIt) {
  NativePlatform native;
  MainWindow form(view, program, native.platform());
  form.Load();
  const int port = quenzart::testing::FreeLoopbackPort();
  const std::string portText = std::to_string(port);
  view.SetText(C::PortBox, std::u16string(portText.begin(), portText.end()));
  view.SetText(C::ServerNameBox, u"端到端");
  view.SetText(C::WelcomeMessageBox, u"第一行\r\nsecond");

  form.Click(MainControlId::StartButton);
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_TRUE(form.ServerRunning());
  EXPECT_TRUE(ReadFileBytes(work / "quenzartsrv.ini")
                  .starts_with("[Last]\r\nServerName=\xB6\xCB\xB5\xBD\xB6\xCB\r\n"));
  server = ServerPid();
  ASSERT_GT(server, 0);

  std::string page;
  ASSERT_TRUE(
      WaitUntil([&] { return !(page = quenzart::testing::HttpGetLoopback(port)).empty(); }, 5s));
  EXPECT_NE(page.find("200 OK"), std::string::npos);
  EXPECT_NE(page.find("端到端"), std::string::npos);
  EXPECT_NE(page.find("第一行"), std::string::npos);

  form.Click(MainControlId::StopButton);
  EXPECT_TRUE(program.reports.empty());
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_EQ(view.texts.at(C::StatusLine), u"Quenzart服务器端已停止运行");
  EXPECT_TRUE(WaitUntil([&] { return quenzart::testing::ProcessGone(server); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(work / "quenzartsrv.pid"); }, 5s));
}

TEST_F(EndToEndTest, ServerThatEndsAtOnceLeavesTheRunningStateAndStopFindsNothing) {
  NativePlatform native;
  MainWindow form(view, program, native.platform());
  view.SetText(C::PortBox, u"not a port");
  form.Click(MainControlId::StartButton);
  EXPECT_TRUE(program.reports.empty());
  EXPECT_TRUE(form.ServerRunning());
  EXPECT_TRUE(WaitUntil([&] { return quenzart::testing::FindStandIns().empty(); }, 5s));
  form.Click(MainControlId::StopButton);
  EXPECT_TRUE(program.reports.empty());
  EXPECT_FALSE(form.ServerRunning());
}

TEST_F(EndToEndTest, MissingServerProgramIsShownAndTheFilesStayWritten) {
  fs::remove(bin / "quenzartsrv");
  NativePlatform native;
  MainWindow form(view, program, native.platform());
  form.Click(MainControlId::StartButton);
  ASSERT_EQ(program.reports.size(), 1u);
  EXPECT_EQ(program.reports[0], u"无法启动程序“quenzartsrv.exe”：找不到该程序。");
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_TRUE(fs::exists(work / "quenzartsrv.conf"));
  EXPECT_TRUE(fs::exists(work / "quenzartsrv.ini"));
}

// The round trip of the settings through both files, in folders whose names
// code page 936 can and cannot hold: the lookups must find the file that
// start-up found, whatever the folder is called.
TEST_F(EndToEndTest, AFreshPanelShowsTheValuesOfTheLastStartInAnyFolder) {
  // Every value differs from the window's defaults, so a value that is not
  // restored shows.
  const std::pair<C, std::u16string> typed[] = {
      {C::ServerNameBox, u"名字"},
      {C::LocationBox, u"北京"},
      {C::HomePageBox, u"http://example.org/"},
      {C::MaxUsersBox, u"7"},
      {C::PortBox, u"not a port"},
      {C::ServerIpBox, u"192.0.2.1"},  // not restored: always the local address
      {C::MaxPingBox, u"150"},
      {C::FloodSecondsBox, u"9"},
      {C::FloodCountBox, u"4"},
      {C::WelcomeMessageBox, u"欢迎\r\n\r\n再见"}};
  NativePlatform native;
  for (const char* folder : {"work", "서버", "เซิร์ฟเวอร์ 🖥"}) {
    const fs::path here = directory / fs::u8path(folder);
    fs::create_directories(here);
    fs::current_path(here);
    {
      FakeView first(journal);
      MainWindow form(first, program, native.platform());
      for (const auto& [id, text] : typed) first.SetText(id, text);
      first.Select(C::LanOption);
      first.Select(C::SpeedClass30Fps);
      form.Click(MainControlId::StartButton);
      ASSERT_TRUE(program.reports.empty()) << folder;
    }
    FakeView second(journal);
    MainWindow restored(second, program, native.platform());
    restored.Load();
    for (const auto& [id, text] : typed) {
      if (id == C::ServerIpBox) {
        EXPECT_NE(second.texts.at(id), text) << folder;
      } else {
        EXPECT_EQ(second.texts.at(id), text) << folder << " " << quenzart::testing::Named(id);
      }
    }
    EXPECT_TRUE(second.IsSelected(C::LanOption)) << folder;
    EXPECT_TRUE(second.IsSelected(C::SpeedClass30Fps)) << folder;
    EXPECT_FALSE(second.IsSelected(C::SpeedClassOff)) << folder;
  }
}

}  // namespace
}  // namespace quenzart
