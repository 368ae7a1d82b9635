#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/loopback.h"
#include "tests/support/test_support.h"

namespace quenzart::standin_test {

using namespace std::chrono_literals;

// CP936 bytes of text the tests put in configurations, and the same text in
// UTF-8 as the page must show it.
inline constexpr std::string_view kWelcomeCp936 = "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1";
inline constexpr std::string_view kWelcomeUtf8 = "欢迎光临！";
inline constexpr std::string_view kServerNameCp936 = "\xC7\xE0\xC9\xBD\xB7\xFE\xCE\xF1\xC6\xF7";
inline constexpr std::string_view kServerNameUtf8 = "青山服务器";
inline constexpr std::string_view kLocationCp936 = "\xB1\xB1\xBE\xA9";
inline constexpr std::string_view kLocationUtf8 = "北京";
inline constexpr std::string_view kSecondLineCp936 = "\xB5\xDA\xB6\xFE\xD0\xD0";
inline constexpr std::string_view kSecondLineUtf8 = "第二行";

// The values of a quenzartsrv.conf, laid out in the order the panel writes.
struct ConfigFields {
  std::string serverName = "Tamberlow";
  std::string location;
  std::string url = "http://";
  std::string maxUsers = "50";
  std::string port;
  std::vector<std::string> welcomeLines{std::string(kWelcomeCp936), ""};
  std::string allowWebAccess = "1";
};

// The bytes of the file: lines joined by lineEnd, with or without a break
// after the last one.
std::string ComposeConfig(const ConfigFields& fields, std::string_view lineEnd = "\r\n",
                          bool breakAfterLast = false);

using ::quenzart::testing::ClientBehaviour;
using ::quenzart::testing::Exchange;
using ::quenzart::testing::FreeLoopbackPort;
using ::quenzart::testing::HttpReply;
using ::quenzart::testing::kPlainGet;
using ::quenzart::testing::LoopbackConnection;
using ::quenzart::testing::PortHolder;
using ::quenzart::testing::TemporaryDirectory;

// A process id, as the system shows it.
using ProcessId = long;

// A quenzartsrv process that this test did not start, such as one an
// operator left running.
std::optional<ProcessId> FindRunningStandin();

// How a process ended: with an exit code, or (POSIX) by a signal.
struct ExitStatus {
  bool exited = false;
  int code = 0;    // when exited
  int signal = 0;  // when ended by a signal

  friend std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.exited) return out << "exit code " << status.code;
    return out << "signal " << status.signal;
  }
};

// The stand-in started as a child of the test in a directory, its stdout and
// stderr in a file there. Whatever the test does, the child is ended by its
// id and reaped when the object goes.
class StandinProcess {
 public:
  StandinProcess(const std::filesystem::path& program, const std::filesystem::path& directory,
                 const std::vector<std::string>& arguments);
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  ProcessId pid() const { return pid_; }
  std::filesystem::path pidFilePath() const { return directory_ / "quenzartsrv.pid"; }
  std::string Output() const;

  // True once the pid file holds this process's id; false when the process
  // ended first or the time ran out.
  bool WaitForPidFile(std::chrono::milliseconds limit = 10s);

  // How the process ended, once it has within the limit.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit);
  bool Running();
  // Sends a signal while the process runs (POSIX only).
  void Signal(int signal);

  // POSIX: SIGTERM, then SIGKILL when it has not ended after a few seconds.
  // Windows: TerminateProcess, as the panel's stop does there.
  ExitStatus Stop();

  // Sockets the process holds open, where the system shows them.
  std::optional<int> OpenSocketCount() const;

 private:
  std::filesystem::path directory_;
  ProcessId pid_ = -1;
  std::intptr_t handle_ = 0;  // the process handle on Windows
  std::optional<ExitStatus> exit_;
};

// Each test gets its own directory and port; it skips when a quenzartsrv
// that it did not start is running, and leaves that one alone.
class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ConfigFields DefaultFields() const;
  void WriteConfig(std::string_view bytes);
  // Starts the stand-in; expects nothing about how it fares.
  StandinProcess& Start(const std::vector<std::string>& arguments = {});
  // Writes the configuration, starts the stand-in and waits for its pid
  // file; false when it never appears.
  [[nodiscard]] bool StartServing(const ConfigFields& fields,
                                  const std::vector<std::string>& arguments = {});
  StandinProcess& standin() { return *standin_; }

  std::filesystem::path program_;
  std::optional<TemporaryDirectory> directory_;
  std::uint16_t port_ = 0;
  std::optional<StandinProcess> standin_;
};

}  // namespace quenzart::standin_test
