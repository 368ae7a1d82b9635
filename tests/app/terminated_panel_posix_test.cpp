// The Qt program ended by SIGTERM while its server runs: it stops the server,
// ends normally and shows nothing that would hold the end up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/loopback.h"
#include "tests/support/test_processes_posix.h"
#include "tests/support/test_support.h"

namespace quenzart::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The panel and its server are ended whatever the test's outcome.
struct RunningPanel {
  pid_t panel = 0;
  pid_t server = 0;
  ~RunningPanel() {
    if (panel > 0) EndChild(panel);
    EndDetached(server);
  }
};

TEST(TerminatedPanelTest, SigtermStopsTheServerEndsThePanelAndShowsNothing) {
  if (OtherStandInRunning()) {
    GTEST_SKIP() << "a quenzartsrv process that this test did not start is running; "
                    "end it to run this test";
  }
  TemporaryDirectory folder;
  fs::copy_file(StandInPath(), folder / "quenzartsrv");
  const std::uint16_t port = FreeLoopbackPort();
  RunningPanel running;
  running.panel = StartChild(QUENZART_TERMINATED_PANEL_PATH, {std::to_string(port)}, folder.path());

  const fs::path log = folder / "child.log";
  ASSERT_TRUE(
      WaitUntil([&] { return ReadFileBytes(log).find("started\n") != std::string::npos; }, 30s))
      << ReadFileBytes(log);
  std::string pid;
  ASSERT_TRUE(WaitUntil(
      [&] { return (pid = ReadFileBytes(folder / "quenzartsrv.pid")).ends_with('\n'); }, 10s));
  running.server = std::stoi(pid);
  ASSERT_TRUE(WaitUntil([&] { return !HttpGetLoopback(port).empty(); }, 10s))
      << "the server does not answer on port " << port;

  ASSERT_EQ(kill(running.panel, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(
      WaitUntil([&] { return waitpid(running.panel, &status, WNOHANG) == running.panel; }, 10s))
      << "the panel is still running:\n"
      << ReadFileBytes(log);
  running.panel = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the panel did not end normally (status " << status << ")";
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(running.server); }, 10s))
      << "the server still runs";
  const std::string output = "\n" + ReadFileBytes(log);
  EXPECT_EQ(output.find("\nshown "), std::string::npos) << output;
}

}  // namespace
}  // namespace quenzart::testing
