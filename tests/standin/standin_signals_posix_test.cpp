// How the stand-in meets POSIX signals: the stops end it in order, and with
// --ignore-term only SIGKILL does.

#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using LifecycleTest = StandinTest;

class StopSignalTest : public StandinTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, EndsCleanlyAndRemovesThePidFile) {
  ASSERT_TRUE(StartServing(DefaultFields())) << standin().Output();
  ASSERT_EQ(Exchange(port_, kPlainGet).status, 200);

  standin().Signal(GetParam());
  const std::optional<ExitStatus> status = standin().WaitForExit(10s);
  ASSERT_TRUE(status) << "still running after the signal";
  ASSERT_TRUE(status->exited) << *status;
  EXPECT_EQ(status->code, 0) << standin().Output();
  EXPECT_FALSE(std::filesystem::exists(standin().pidFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(LifecycleTest, IgnoreTermOutlivesSigtermUntilKilled) {
  ASSERT_TRUE(StartServing(DefaultFields(), {"--ignore-term"})) << standin().Output();

  standin().Signal(SIGTERM);
  // Once a request made after the signal is answered, the signal has been
  // delivered: the stand-in has run since.
  EXPECT_EQ(Exchange(port_, kPlainGet).status, 200);
  EXPECT_TRUE(standin().Running());
  EXPECT_TRUE(std::filesystem::exists(standin().pidFilePath()));

  standin().Signal(SIGKILL);
  const std::optional<ExitStatus> status = standin().WaitForExit(10s);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGKILL) << *status;
}

}  // namespace
}  // namespace quenzart::standin_test
