#include <gtest/gtest.h>

#include <filesystem>

#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "platform/win32/process_launcher_win32.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::FreeLoopbackPort;
using ::quenzart::testing::HttpGetLoopback;
using ::quenzart::testing::Journal;
using ::quenzart::testing::OwnProcess;
using ::quenzart::testing::ProcessesInThisSessionNamed;
using ::quenzart::testing::WaitUntil;
using C = MainControlId;

// The panel's handlers over the real platform with the stand-in server as
// quenzartsrv.exe in the panel's current folder: Start, the status page on
// 127.0.0.1, and Stop through the platform's own stop.
class Win32EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProcessesInThisSessionNamed(u"quenzartsrv.exe").empty()) {
      GTEST_SKIP() << "a quenzartsrv.exe that this test did not start is running";
    }
    fs::copy_file(::quenzart::testing::TestProgramFolder() / "standin-server.exe",
                  directory / "quenzartsrv.exe");
  }

  // The server that the test's own Start launched: the only one of its name,
  // since none ran before.
  std::unique_ptr<OwnProcess> StartedServer() {
    std::vector<std::uint32_t> found;
    WaitUntil([&] { return (found = ProcessesInThisSessionNamed(u"quenzartsrv.exe")).size() == 1; },
              30s);
    if (found.size() != 1) return nullptr;
    return std::make_unique<OwnProcess>(found.front());
  }

  ::quenzart::testing::TemporaryDirectory directory;
  ::quenzart::testing::CurrentDirectoryScope inDirectory{directory.path()};
  Journal journal;
  FakeProgram program{journal};
  FakeView view{journal};
  NativePlatform native;
};

// The Chinese texts reach the page through the configuration, which the
// panel writes in the system's code page: this needs 936.
TEST_F(Win32EndToEndTest, StartLaunchesTheServerThatAnswersAndStopEndsIt) {
  if (GetACP() != 936) GTEST_SKIP() << "needs the ANSI code page 936, not " << GetACP();
  MainWindow form(view, program, native.platform());
  form.Load();
  const std::string port = std::to_string(FreeLoopbackPort());
  view.SetText(C::PortBox, std::u16string(port.begin(), port.end()));
  view.SetText(C::ServerNameBox, u"端到端");
  view.SetText(C::WelcomeMessageBox, u"第一行\r\nsecond");

  form.Click(MainControlId::StartButton);
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_TRUE(form.ServerRunning());
  const auto server = StartedServer();
  ASSERT_NE(server, nullptr);

  std::string page;
  ASSERT_TRUE(WaitUntil([&] { return !(page = HttpGetLoopback(std::stoi(port))).empty(); }, 30s));
  EXPECT_NE(page.find("200 OK"), std::string::npos);
  EXPECT_NE(page.find("端到端"), std::string::npos);
  EXPECT_NE(page.find("第一行"), std::string::npos);

  form.Click(MainControlId::StopButton);
  EXPECT_TRUE(program.reports.empty()) << journal.back();
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_EQ(view.texts.at(C::StatusLine), u"Quenzart服务器端已停止运行");
  EXPECT_TRUE(server->EndsWithin(15s));
  EXPECT_TRUE(HttpGetLoopback(std::stoi(port)).empty());
}

TEST_F(Win32EndToEndTest, ExitInTheRunningStateStopsTheServer) {
  MainWindow form(view, program, native.platform());
  const std::string port = std::to_string(FreeLoopbackPort());
  view.SetText(C::PortBox, std::u16string(port.begin(), port.end()));
  form.Click(MainControlId::StartButton);
  ASSERT_TRUE(program.reports.empty()) << journal.back();
  const auto server = StartedServer();
  ASSERT_NE(server, nullptr);
  form.Click(MainControlId::ExitButton);
  EXPECT_EQ(journal.back(), "end program");
  EXPECT_TRUE(server->EndsWithin(15s));
}

}  // namespace
}  // namespace quenzart
