// What differs on Windows: there is no signal to stop the stand-in in order.
// The panel's stop ends it with TerminateProcess, which leaves its pid file
// behind; the next start must not mind. A console's Ctrl+Break still ends it
// cleanly.

#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using WindowsStandinTest = StandinTest;

TEST_F(WindowsStandinTest, AfterTerminateProcessTheNextStartServesWithItsOwnPidFile) {
  ASSERT_TRUE(StartServing(DefaultFields())) << standin().Output();
  ASSERT_EQ(Exchange(port_, kPlainGet).status, 200);
  const ProcessId first = standin().pid();
  standin().Stop();

  // The file of the ended process may still be there: it must not stop or
  // mislead the next server.
  ASSERT_TRUE(StartServing(DefaultFields())) << standin().Output();
  EXPECT_NE(standin().pid(), first);
  EXPECT_EQ(Exchange(port_, kPlainGet).status, 200);
}

TEST_F(WindowsStandinTest, CtrlBreakEndsItCleanlyAndRemovesThePidFile) {
  ASSERT_TRUE(StartServing(DefaultFields())) << standin().Output();
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(standin().pid()))) {
    GTEST_SKIP() << "no console to send Ctrl+Break through (error " << GetLastError() << ")";
  }
  const std::optional<ExitStatus> status = standin().WaitForExit(10s);
  ASSERT_TRUE(status) << "still running after Ctrl+Break";
  EXPECT_TRUE(status->exited && status->code == 0) << *status << "\n" << standin().Output();
  EXPECT_FALSE(std::filesystem::exists(standin().pidFilePath()));
}

}  // namespace
}  // namespace quenzart::standin_test
