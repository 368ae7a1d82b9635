/*
 * Pins the fixed server and stop command lines. It shows that the status command line joins
 * address and port exactly as typed. It also checks which command lines StopCommandImageName reads
 * as a stop of one named image, returning that name, and which it rejects with nullopt.
 */
#include <gtest/gtest.h>

#include "server/command_lines.h"

namespace quenzart {
namespace {

TEST(CommandLinesTest, FixedCommandLines) {
  EXPECT_EQ(kServerCommandLine, u"quenzartsrv.exe");
  EXPECT_EQ(kStopCommandLine, u"ntsd -noshell -c q -pn quenzartsrv.exe");
}

TEST(CommandLinesTest, StatusCommandLineJoinsAddressAndPortAsTyped) {
  const struct {
    std::u16string ip, port, line;
  } cases[] = {
      {u"10.0.0.5", u"27888", u"explorer.exe http://10.0.0.5:27888"},
      {u"10.0.0.5", u"", u"explorer.exe http://10.0.0.5:"},
      {u"127.0.0.1", u" 80 x", u"explorer.exe http://127.0.0.1: 80 x"},
  };
  // Neither part is trimmed or checked: an empty port leaves the colon at the end, and " 80 x"
  // passes through with its blanks.
  for (const auto& c : cases) EXPECT_EQ(StatusCommandLine(c.ip, c.port), c.line);
}

TEST(CommandLinesTest, OnlyTheStopCommandLinesFormIsReadAsAStop) {
  const struct {
    std::u16string commandLine;
    std::optional<std::u16string> imageName;
  } cases[] = {
      {u"ntsd -noshell -c q -pn quenzartsrv.exe", u"quenzartsrv.exe"},
      {u"NTSD.EXE -noshell -c q -pn \"my server.exe\"", u"my server.exe"},
      {u"ntsd  -noshell\t-c q -pn srv", u"srv"},                  // any blanks between words
      {u"ntsd -c q -pn quenzartsrv.exe", std::nullopt},           // without -noshell
      {u"ntsd -noshell -pn quenzartsrv.exe", std::nullopt},       // does not quit
      {u"ntsd -noshell -c g -pn quenzartsrv.exe", std::nullopt},  // another command
      {u"ntsd -noshell -c q -p 1234", std::nullopt},              // by id
      {u"ntsd -noshell -c q -pn a.exe -pn b.exe", std::nullopt},  // two names
      {u"ntsd -noshell -c q -pn", std::nullopt},
      {u"ntsd -noshell -c q -pn \"\"", std::nullopt},                  // an empty name
      {u"ntsd -NOSHELL -c Q -PN quenzartsrv.exe", std::nullopt},       // options as they stand
      {u"c:\\tools\\ntsd.exe -noshell -c q -pn a.exe", std::nullopt},  // a given path
      {u"cdb -noshell -c q -pn quenzartsrv.exe", std::nullopt},
      {u"quenzartsrv.exe", std::nullopt},
      {u"", std::nullopt},
  };
  // The ntsd word is accepted in any case and with an .EXE ending, but not with a path. The
  // options and the q command must match in lower case. Exactly one -pn with a non-empty name,
  // quoted or not, is accepted.
  for (const auto& c : cases) {
    EXPECT_EQ(StopCommandImageName(c.commandLine), c.imageName)
        << std::string(c.commandLine.begin(), c.commandLine.end());
  }
  // The fixed stop command line must itself be read as a stop of the server image.
  EXPECT_EQ(StopCommandImageName(kStopCommandLine), u"quenzartsrv.exe");
}

}  // namespace
}  // namespace quenzart
