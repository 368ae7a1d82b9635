#include "tests/standin/standin_harness.h"

#include <cstdlib>
#include <iostream>
#include <thread>

namespace quenzart::standin_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = 20ms;

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

HttpReply ParseReply(std::string raw, bool closedByServer) {
  HttpReply reply;
  reply.raw = std::move(raw);
  reply.closedByServer = closedByServer;
  const std::size_t headEnd = reply.raw.find("\r\n\r\n");
  if (headEnd == std::string::npos) return reply;
  reply.head = reply.raw.substr(0, headEnd + 2);
  reply.body = reply.raw.substr(headEnd + 4);
  if (reply.head.size() > 12 && reply.head.starts_with("HTTP/1.")) {
    reply.status = std::atoi(reply.head.substr(9, 3).c_str());
  }
  return reply;
}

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

std::optional<std::string> HttpReply::Header(std::string_view name) const {
  std::string_view rest = head;
  rest.remove_prefix(std::min(rest.size(), rest.find("\r\n") + 2));  // the status line
  for (int line = 0; line < 200 && !rest.empty(); ++line) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || !EqualIgnoringCase(field.substr(0, colon), name)) {
      continue;
    }
    std::string_view value = field.substr(colon + 1);
    while (value.starts_with(' ')) value.remove_prefix(1);
    return std::string(value);
  }
  return std::nullopt;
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
  WriteConfig(ComposeConfig(fields));
  return Start(arguments).WaitForPidFile();
}

}  // namespace quenzart::standin_test
