#include <filesystem>
#include <ostream>
#include <string>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using LifecycleTest = StandinTest;

TEST_F(LifecycleTest, WithoutWebAccessRunsWithoutListening) {
  ConfigFields fields = DefaultFields();
  fields.allowWebAccess = "0";
  ASSERT_TRUE(StartServing(fields)) << standin().Output();

  const HttpReply reply = Exchange(port_, kPlainGet, {.limit = 2s});
  EXPECT_EQ(reply.raw, "");
  EXPECT_FALSE(reply.closedByServer) << "something accepted on port " << port_;
  EXPECT_TRUE(standin().Running());

  // How it ends when stopped differs by system: see the signal tests (POSIX)
  // and the Windows tests.
}

TEST_F(LifecycleTest, UnknownArgumentExitsWithTwo) {
  WriteConfig(ComposeConfig(DefaultFields()));
  Start({"--bogus"});
  const std::optional<ExitStatus> status = standin().WaitForExit(10s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 2) << *status;
  EXPECT_NE(standin().Output().find("--bogus"), std::string::npos) << standin().Output();
  EXPECT_FALSE(std::filesystem::exists(standin().pidFilePath()));
}

enum class ConfigSetup { kNoFile, kPortValue, kPortTaken };

struct BadConfigCase {
  const char* name;
  ConfigSetup setup;
  std::string port;  // for kPortValue
  std::string messageMentions;

  friend void PrintTo(const BadConfigCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class BadConfigTest : public StandinTest, public ::testing::WithParamInterface<BadConfigCase> {};

TEST_P(BadConfigTest, ExitsWithAOneLineMessage) {
  const BadConfigCase& testCase = GetParam();
  std::optional<PortHolder> holder;
  ConfigFields fields = DefaultFields();
  if (testCase.setup == ConfigSetup::kPortTaken) {
    holder.emplace(port_);
    ASSERT_TRUE(holder->holding());
  }
  if (testCase.setup == ConfigSetup::kPortValue) fields.port = testCase.port;
  if (testCase.setup != ConfigSetup::kNoFile) WriteConfig(ComposeConfig(fields));

  Start();
  const std::optional<ExitStatus> status = standin().WaitForExit(10s);
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(status->exited && status->code != 0) << *status;
  const std::string output = standin().Output();
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  EXPECT_NE(output.find(testCase.messageMentions), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(standin().pidFilePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, BadConfigTest,
    ::testing::Values(BadConfigCase{"NoFile", ConfigSetup::kNoFile, "", "quenzartsrv.conf"},
                      BadConfigCase{"PortNotANumber", ConfigSetup::kPortValue, "abc", "abc"},
                      BadConfigCase{"PortZero", ConfigSetup::kPortValue, "0", "Port"},
                      BadConfigCase{"PortTooLarge", ConfigSetup::kPortValue, "70000", "70000"},
                      BadConfigCase{"PortOverflowing", ConfigSetup::kPortValue,
                                    "99999999999999999999", "Port"},
                      BadConfigCase{"PortSigned", ConfigSetup::kPortValue, "+80", "Port"},
                      BadConfigCase{"PortEmpty", ConfigSetup::kPortValue, "", "Port"},
                      BadConfigCase{"PortTaken", ConfigSetup::kPortTaken, "", "port"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quenzart::standin_test
