#include <gtest/gtest.h>

#include "server_contract/command_lines.h"

namespace quenzart {
namespace {

TEST(CommandLinesTest, FixedCommandLines) {
  EXPECT_EQ(kServerCommandLine, u"quenzartsrv.exe");
  EXPECT_EQ(kServerStop.debuggerCommandLine, u"ntsd -noshell -c q -pn quenzartsrv.exe");
  EXPECT_EQ(kServerStop.imageName, u"quenzartsrv.exe");
}

TEST(CommandLinesTest, StatusPageJoinsAddressAndPortAsTyped) {
  const struct {
    std::u16string ip, port, address;
  } cases[] = {
      {u"10.0.0.5", u"27888", u"http://10.0.0.5:27888"},
      {u"10.0.0.5", u"", u"http://10.0.0.5:"},
      {u"127.0.0.1", u" 80 x", u"http://127.0.0.1: 80 x"},
  };
  for (const auto& c : cases) {
    const WebPage page = StatusPage(c.ip, c.port);
    EXPECT_EQ(page.address, c.address);
    EXPECT_EQ(page.windowsCommandLine, u"explorer.exe " + c.address);
  }
}

}  // namespace
}  // namespace quenzart
