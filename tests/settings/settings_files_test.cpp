#include <gtest/gtest.h>

#include "settings/settings_files.h"
#include "tests/support/fakes.h"
#include "tests/support/sample_settings.h"

namespace quenzart {
namespace {

using ::quenzart::testing::FakeFileSystem;
using ::quenzart::testing::Journal;
using ::quenzart::testing::NewWindowSettings;
using ::quenzart::testing::ValueOf;

TEST(ComposeTest, NewWindowGivesBothFilesLineForLine) {
  const PanelSettings settings = NewWindowSettings();
  EXPECT_EQ(ComposeServerConfig(settings), quenzart::testing::kNewWindowConfig);
  EXPECT_EQ(ComposeSavedSettings(settings), quenzart::testing::kNewWindowSavedSettings);
}

// Every field differs from the defaults and from each other, so a field
// written under the wrong key or dropped shows.
TEST(ComposeTest, EveryFieldReachesItsOwnKey) {
  PanelSettings settings = NewWindowSettings();
  const std::pair<std::u16string_view, std::u16string_view> values[] = {
      {u"ServerName", u"n"}, {u"Location", u"l"},    {u"URL", u"u"},
      {u"MaxUsers", u"m"},   {u"Port", u"p"},        {u"Public", u"0"},
      {u"IP", u"i"},         {u"FloodMsgNb", u"fn"}, {u"FloodMsgTime", u"ft"},
      {u"MinPing", u"mp"},   {u"MaxConnSet", u"6"},  {u"MotdLine", u"w1\r\nw2"},
  };
  for (const auto& [key, value] : values) ValueOf(settings, key) = value;
  EXPECT_EQ(ComposeServerConfig(settings),
            u"ServerName=n\r\nLocation=l\r\nURL=u\r\nMaxUsers=m\r\nPort=p\r\nPublic=0\r\nIP=i\r\n"
            u"FloodMsgNb=fn\r\nFloodMsgTime=ft\r\nMinPing=mp\r\nMaxConnSet=6\r\nMotdLine=w1\r\n"
            u"MotdLine=w2\r\nAllowWebAccess=1");
  EXPECT_EQ(ComposeSavedSettings(settings),
            u"[Last]\r\nServerName=n\r\nLocation=l\r\nURL=u\r\nMaxUsers=m\r\nPort=p\r\n"
            u"Public=0\r\nFloodMsgNb=fn\r\nFloodMsgTime=ft\r\nMinPing=mp\r\nMaxConnSet=6\r\n"
            u"MotdLine=w1@w2@\r\n");
}

TEST(ComposeTest, ValuesAreWrittenAsTyped) {
  PanelSettings settings = NewWindowSettings();
  ValueOf(settings, u"ServerName") = u"  a=b @ c  ";
  ValueOf(settings, u"Port") = u"";
  ValueOf(settings, u"MaxUsers") = u"many";
  ValueOf(settings, u"MotdLine") = u"x@y";
  const std::u16string config = ComposeServerConfig(settings);
  EXPECT_TRUE(config.starts_with(u"ServerName=  a=b @ c  \r\n"));
  EXPECT_NE(config.find(u"\r\nPort=\r\n"), std::u16string::npos);
  EXPECT_NE(config.find(u"\r\nMaxUsers=many\r\n"), std::u16string::npos);
  EXPECT_NE(config.find(u"\r\nMotdLine=x@y\r\n"), std::u16string::npos);
  EXPECT_TRUE(ComposeSavedSettings(settings).ends_with(u"\r\nMotdLine=x@y@\r\n"));
}

TEST(ComposeTest, LineBreakInASingleLineValueIsWrittenAsABlank) {
  PanelSettings settings = NewWindowSettings();
  ValueOf(settings, u"Location") = u"a\r\nb\nc\rd";
  EXPECT_NE(ComposeServerConfig(settings).find(u"\r\nLocation=a  b c d\r\n"), std::u16string::npos);
  EXPECT_NE(ComposeSavedSettings(settings).find(u"\r\nLocation=a  b c d\r\n"),
            std::u16string::npos);
}

TEST(ComposeTest, WelcomeMessageLinesBecomeOneConfigLineEach) {
  PanelSettings settings = NewWindowSettings();
  ValueOf(settings, u"MotdLine") = u"a\nb\rc";
  EXPECT_TRUE(ComposeServerConfig(settings).ends_with(
      u"MotdLine=a\r\nMotdLine=b\r\nMotdLine=c\r\nAllowWebAccess=1"));
  EXPECT_TRUE(ComposeSavedSettings(settings).ends_with(u"MotdLine=a@b@c@\r\n"));

  ValueOf(settings, u"MotdLine") = u"";
  EXPECT_TRUE(ComposeServerConfig(settings).ends_with(
      u"MinPing=0\r\nMaxConnSet=0\r\nMotdLine=\r\nAllowWebAccess=1"));
  EXPECT_TRUE(ComposeSavedSettings(settings).ends_with(u"\r\nMotdLine=@\r\n"));
}

TEST(WriteSettingsFilesTest, CreatesBothThenWritesThenClosesInOrder) {
  Journal journal;
  FakeFileSystem files(journal);
  EXPECT_FALSE(WriteSettingsFiles(NewWindowSettings(), files));
  EXPECT_EQ(journal,
            (Journal{"create quenzartsrv.conf", "create quenzartsrv.ini", "write quenzartsrv.conf",
                     "write quenzartsrv.ini", "close quenzartsrv.conf", "close quenzartsrv.ini"}));
  EXPECT_EQ(files.closed.at(u"quenzartsrv.conf"), ComposeServerConfig(NewWindowSettings()));
  EXPECT_EQ(files.closed.at(u"quenzartsrv.ini"), ComposeSavedSettings(NewWindowSettings()));
}

TEST(WriteSettingsFilesTest, StopsAtTheFirstFailure) {
  struct Case {
    std::string failing;
    Journal expected;
    std::size_t filesClosed;
  };
  const Case cases[] = {
      {"create quenzartsrv.conf", {"create quenzartsrv.conf"}, 0},
      {"create quenzartsrv.ini", {"create quenzartsrv.conf", "create quenzartsrv.ini"}, 0},
      {"write quenzartsrv.ini",
       {"create quenzartsrv.conf", "create quenzartsrv.ini", "write quenzartsrv.conf",
        "write quenzartsrv.ini"},
       0},
      {"close quenzartsrv.ini",
       {"create quenzartsrv.conf", "create quenzartsrv.ini", "write quenzartsrv.conf",
        "write quenzartsrv.ini", "close quenzartsrv.conf", "close quenzartsrv.ini"},
       1},
  };
  for (const Case& c : cases) {
    Journal journal;
    FakeFileSystem files(journal);
    files.failing.insert(c.failing);
    const Outcome failure = WriteSettingsFiles(NewWindowSettings(), files);
    ASSERT_TRUE(failure) << c.failing;
    EXPECT_EQ(journal, c.expected) << c.failing;
    EXPECT_EQ(files.closed.size(), c.filesClosed) << c.failing;
  }
}

}  // namespace
}  // namespace quenzart
