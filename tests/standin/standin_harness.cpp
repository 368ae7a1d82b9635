#include "tests/standin/standin_harness.h"

#include <cstdlib>
#include <iostream>
#include <thread>

namespace quenzart::standin_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = 20ms;

}  // namespace

std::string ComposeConfig(const ConfigFields& fields, std::string_view lineEnd,
                          bool breakAfterLast) {
  std::vector<std::string> lines{
      "ServerName=" + fields.serverName,
      "Location=" + fields.location,
      "URL=" + fields.url,
      "MaxUsers=" + fields.maxUsers,
      "Port=" + fields.port,
      "Public=1",
      "IP=192.0.2.2",
      "FloodMsgNb=3",
      "FloodMsgTime=5",
      "MinPing=0",
      "MaxConnSet=0",
  };
  for (const std::string& line : fields.welcomeLines) lines.push_back("MotdLine=" + line);
  lines.push_back("AllowWebAccess=" + fields.allowWebAccess);

  std::string text;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    text += lines[index];
    if (index + 1 < lines.size() || breakAfterLast) text += lineEnd;
  }
  return text;
}

std::string StandinProcess::Output() const {
  return ::quenzart::testing::ReadFileBytes(directory_ / "standin.log");
}

bool StandinProcess::WaitForPidFile(std::chrono::milliseconds limit) {
  const std::string expected = std::to_string(pid_) + "\n";
  const auto deadline = Clock::now() + limit;
  for (int attempt = 0; attempt < 10000 && Clock::now() < deadline; ++attempt) {
    if (::quenzart::testing::ReadFileBytes(pidFilePath()) == expected) return true;
    if (!Running()) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return false;
}

std::optional<ExitStatus> StandinProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    if (!Running() || Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollStep);
  }
  return exit_;
}

void StandinTest::SetUp() {
  if (const std::optional<ProcessId> other = FindRunningStandin()) {
    GTEST_SKIP() << "a quenzartsrv that these tests did not start runs as pid " << *other
                 << "; it is left alone, and these tests run once it has ended";
  }
  const char* program = std::getenv("QUENZART_STANDIN");
  ASSERT_NE(program, nullptr) << "QUENZART_STANDIN must name the stand-in program";
  program_ = program;
  directory_.emplace();
  port_ = FreeLoopbackPort();
}

void StandinTest::TearDown() {
  if (standin_ && HasFailure()) {
    std::cerr << "stand-in output:\n" << standin_->Output() << '\n';
  }
  standin_.reset();
}

ConfigFields StandinTest::DefaultFields() const {
  ConfigFields fields;
  fields.port = std::to_string(port_);
  return fields;
}

void StandinTest::WriteConfig(std::string_view bytes) {
  ::quenzart::testing::WriteFileBytes(directory_->path() / "quenzartsrv.conf", bytes);
}

StandinProcess& StandinTest::Start(const std::vector<std::string>& arguments) {
  standin_.reset();
  return standin_.emplace(program_, directory_->path(), arguments);
}

bool StandinTest::StartServing(const ConfigFields& fields,
                               const std::vector<std::string>& arguments) {
  ConfigFields chosen = fields;
  for (int attempt = 1;; ++attempt) {
    WriteConfig(ComposeConfig(chosen));
    if (Start(arguments).WaitForPidFile()) return true;
    // The test's port was free when it was chosen, but another program may
    // have taken it before the stand-in could: then the test moves to another.
    const bool portTaken = chosen.port == std::to_string(port_) &&
                           standin().Output().find("cannot listen on port") != std::string::npos;
    if (!portTaken || attempt == 3) return false;
    port_ = FreeLoopbackPort();
    chosen.port = std::to_string(port_);
  }
}

}  // namespace quenzart::standin_test
