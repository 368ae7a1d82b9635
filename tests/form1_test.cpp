/*
 * Drives Form1's click, load and unload handlers over a FakePlatform and a FakeView that record
 * every effect into one shared Journal. Each test compares the recorded steps, the written file
 * contents and the control states with what the handler should produce. Start writes both settings
 * files, launches the server and switches the buttons, while Stop launches the stop command. Exit
 * and close stop the server only while it runs, and Load restores the fields one profile lookup at
 * a time. Failing creations and launches are injected into the fakes by name, to show that each
 * failure is reported and changes no state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "panel/form1.h"
#include "settings/settings_files.h"
#include "tests/fakes.h"

namespace quenzart {
namespace {

using ::quenzart::testing::FakePlatform;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using C = ControlId;

// Launch entries end with the mode number the handler passed: 0 for the server and its stop
// command, 2 for the status page further down.
const std::string kStartServer = "launch quenzartsrv.exe mode 0";
const std::string kStopServer = "launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0";
// Both files are created before either is written, and both are written before either is closed; a
// failed creation stops before any write, as a test below shows.
const Journal kWriteBothFiles = {"create quenzartsrv.conf", "create quenzartsrv.ini",
                                 "write quenzartsrv.conf",  "write quenzartsrv.ini",
                                 "close quenzartsrv.conf",  "close quenzartsrv.ini"};
// The two states order their steps differently: entering the running state changes the buttons
// before the caption, and the stopped state sets the caption first.
const Journal kEnterRunningState = {"disable command1", "enable command2", "enable Command5",
                                    "caption Label4 Quenzart服务器端正在运行....."};
const Journal kEnterStoppedState = {"caption Label4 Quenzart服务器端已停止运行", "enable command1",
                                    "disable command2", "disable Command5"};

// Joins journal pieces in order, so an expected sequence can be built from the shared constants.
Journal Concat(std::initializer_list<Journal> parts) {
  Journal all;
  for (const Journal& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class Form1Test : public ::testing::Test {
 protected:
  // fake is declared before view and form, so it is built first and outlives them; view records
  // into fake.journal.
  FakePlatform fake;
  FakeView view{fake.journal};
  Form1 form{view, fake.platform};

  // Runs a handler and returns only what it did.
  template <typename Handler>
  Journal Run(Handler handler) {
    // Clearing first drops what construction and earlier steps recorded, so the result holds only
    // this handler's entries.
    fake.journal.clear();
    handler();
    return fake.journal;
  }
  Journal Start() {
    return Run([&] { form.command1_Click(); });
  }
};

TEST_F(Form1Test, StartWritesFilesThenLaunchesThenEntersTheRunningState) {
  view.SetText(C::Text1_5, u"10.0.0.5");
  EXPECT_EQ(Start(),
            Concat({kWriteBothFiles, {kStartServer}, kEnterRunningState, {"select text 7+0"}}));
  EXPECT_TRUE(form.ServerRunning);
  EXPECT_TRUE(view.disabled.count(C::command1));
  EXPECT_FALSE(view.disabled.count(C::command2));
  EXPECT_FALSE(view.disabled.count(C::Command5));
  // The conf file gets one MotdLine per message line, with CR LF between entries and none after
  // the last one; IP comes from the Text1_5 value set above.
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.conf"),
            u"ServerName=Tamberlow\r\nLocation=\r\nURL=http://\r\nMaxUsers=50\r\nPort=27888\r\n"
            u"Public=1\r\nIP=10.0.0.5\r\nFloodMsgNb=3\r\nFloodMsgTime=5\r\nMinPing=0\r\n"
            u"MaxConnSet=0\r\nMotdLine=欢迎光临！\r\nMotdLine=\r\nAllowWebAccess=1");
}

TEST_F(Form1Test, StartReadsEveryFieldAtTheClick) {
  // Each field gets its own value, so its place in the file can be checked: Text3 feeds
  // FloodMsgTime, Text4 FloodMsgNb and Text1_8 MinPing, while Option1 gives Public=0 and Option3_6
  // gives MaxConnSet=6.
  const std::pair<C, std::u16string> fields[] = {
      {C::Text1_0, u"name"},     {C::Text1_1, u"here"}, {C::Text1_2, u"http://h"},
      {C::Text1_3, u"9"},        {C::Text1_4, u"1234"}, {C::Text1_5, u"1.2.3.4"},
      {C::Text1_8, u"77"},       {C::Text3, u"8"},      {C::Text4, u"6"},
      {C::Text2, u"hi\r\nthere"}};
  for (const auto& [id, text] : fields) view.SetText(id, text);
  view.Select(C::Option1);
  view.Select(C::Option3_6);
  // The fields are read only now. "hi\r\n" takes four characters, so the last line "there" is
  // selected from 4 for 5.
  Start();
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.conf"),
            u"ServerName=name\r\nLocation=here\r\nURL=http://h\r\nMaxUsers=9\r\nPort=1234\r\n"
            u"Public=0\r\nIP=1.2.3.4\r\nFloodMsgNb=6\r\nFloodMsgTime=8\r\nMinPing=77\r\n"
            u"MaxConnSet=6\r\nMotdLine=hi\r\nMotdLine=there\r\nAllowWebAccess=1");
  // The selection covers the last line of the message.
  EXPECT_EQ(view.selection, (std::pair<std::size_t, std::size_t>{4, 5}));
}

TEST_F(Form1Test, FailedWritingLaunchesNothingAndKeepsTheState) {
  // The ini creation fails after the conf file was created, so the journal ends with the report:
  // no write, close or launch follows.
  fake.files.failing.insert("create quenzartsrv.ini");
  EXPECT_EQ(Start(), (Journal{"create quenzartsrv.conf", "create quenzartsrv.ini",
                              "report 无法创建文件“quenzartsrv.ini”：文件系统是只读的。"}));
  EXPECT_FALSE(form.ServerRunning);
  EXPECT_FALSE(view.disabled.count(C::command1));
}

TEST_F(Form1Test, FailedLaunchLeavesFilesWrittenAndTheStateAsItWas) {
  // Only the launch fails, so both files end up written and closed while the running state,
  // caption and selection keep their start values.
  fake.launcher.failing.insert(u"quenzartsrv.exe");
  EXPECT_EQ(Start(),
            Concat({kWriteBothFiles,
                    {kStartServer, "report 无法启动程序“quenzartsrv.exe”：找不到该程序。"}}));
  EXPECT_EQ(fake.files.closed.size(), 2u);
  EXPECT_FALSE(form.ServerRunning);
  EXPECT_EQ(view.texts.at(C::Label4), u"");
  EXPECT_EQ(view.selection, (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(Form1Test, StopLaunchesTheStopCommandThenEntersTheStoppedState) {
  Start();
  EXPECT_EQ(Run([&] { form.command2_Click(); }), Concat({{kStopServer}, kEnterStoppedState}));
  EXPECT_FALSE(form.ServerRunning);
  EXPECT_EQ(view.texts.at(C::Label4), u"Quenzart服务器端已停止运行");
}

TEST_F(Form1Test, FailedStopKeepsTheRunningState) {
  Start();
  // Only the stop command line fails; its report is the second of two entries, and the buttons
  // stay as in the running state.
  fake.launcher.failing.insert(u"ntsd -noshell -c q -pn quenzartsrv.exe");
  const Journal journal = Run([&] { form.command2_Click(); });
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0], kStopServer);
  EXPECT_TRUE(journal[1].starts_with("report 无法启动程序"));
  EXPECT_TRUE(form.ServerRunning);
  EXPECT_FALSE(view.disabled.count(C::command2));
}

TEST_F(Form1Test, ExitAndClosingStopTheServerOnlyWhenItRuns) {
  struct Case {
    const char* state;
    bool started;
    bool stopped;
    bool closeInsteadOfExit;
    Journal expected;
  };
  const Case cases[] = {
      {"initial, exit", false, false, false, {"end program"}},
      {"initial, close", false, false, true, {"end program"}},
      {"running, exit", true, false, false, {kStopServer, "end program"}},
      {"running, close", true, false, true, {kStopServer, "end program"}},
      {"stopped, exit", true, true, false, {"end program"}},
      {"stopped, close", true, true, true, {"end program"}},
  };
  // started and stopped build the state by clicking before the journal is cleared;
  // closeInsteadOfExit picks Unload over the exit button.
  for (const Case& c : cases) {
    FakePlatform platform;
    FakeView window(platform.journal);
    Form1 panel(window, platform.platform);
    if (c.started) panel.command1_Click();
    if (c.stopped) panel.command2_Click();
    platform.journal.clear();
    if (c.closeInsteadOfExit) {
      panel.Unload();
    } else {
      panel.command4_Click();
    }
    // The closing of the window that follows the end stops nothing again.
    panel.Unload();
    EXPECT_EQ(platform.journal, c.expected) << c.state;
  }
}

TEST_F(Form1Test, StartStopStartThenCloseStopsBeforeTheEnd) {
  Start();
  form.command2_Click();
  view.SetText(C::Text1_0, u"second");
  // The second start writes the ini again with the changed name and launches the server exactly
  // once.
  const Journal second = Start();
  EXPECT_EQ(std::count(second.begin(), second.end(), kStartServer), 1);
  EXPECT_TRUE(fake.files.closed.at(u"quenzartsrv.ini").starts_with(u"[Last]\r\nServerName=second"));
  // After a stop and a restart the server runs again, so closing must stop it before the program
  // ends.
  EXPECT_EQ(Run([&] { form.Unload(); }), (Journal{kStopServer, "end program"}));
}

TEST_F(Form1Test, FailedStopOnExitIsShownAndTheProgramEndsAnyway) {
  Start();
  fake.launcher.failing.insert(u"ntsd -noshell -c q -pn quenzartsrv.exe");
  // A failing stop on exit gives three entries: the stop launch, a report ending in its warning
  // about the server, and the end of the program.
  const Journal journal = Run([&] { form.command4_Click(); });
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_TRUE(journal[1].ends_with("服务器可能仍在运行。"));
  EXPECT_EQ(journal[2], "end program");
}

TEST_F(Form1Test, StatusPageUsesTheLocalAddressAndThePortAtTheClick) {
  Start();
  view.SetText(C::Text1_5, u"192.0.2.99");  // the address field is not used
  view.SetText(C::Text1_4, u" 80 ");
  EXPECT_EQ(Run([&] { form.Command5_Click(); }),
            (Journal{"launch explorer.exe http://10.0.0.5: 80  mode 2"}));
  // An empty port leaves the colon with nothing after it.
  view.SetText(C::Text1_4, u"");
  EXPECT_EQ(Run([&] { form.Command5_Click(); }),
            (Journal{"launch explorer.exe http://10.0.0.5: mode 2"}));
}

TEST_F(Form1Test, FailedStatusLaunchIsShownAndChangesNothing) {
  Start();
  // 27888 is the default port, so this is the exact status command line the click builds.
  fake.launcher.failing.insert(u"explorer.exe http://10.0.0.5:27888");
  const Journal journal = Run([&] { form.Command5_Click(); });
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_TRUE(journal[1].starts_with("report 无法"));
  EXPECT_TRUE(form.ServerRunning);
}

TEST_F(Form1Test, AboutShowsTheAboutWindow) {
  EXPECT_EQ(Run([&] { form.Command3_Click(); }), (Journal{"show about"}));
}

// The start-up restore.

TEST_F(Form1Test, LoadWithoutSavedSettingsOnlyFillsTheAddress) {
  // Without the ini file Load makes no lookups and only sets the address; the other controls keep
  // their defaults, such as Tamberlow, Option2 and Option3_0.
  EXPECT_EQ(Run([&] { form.Load(); }), (Journal{"set text Text1 10.0.0.5"}));
  EXPECT_EQ(view.texts.at(C::Text1_0), u"Tamberlow");
  EXPECT_TRUE(view.IsSelected(C::Option2));
  EXPECT_TRUE(view.IsSelected(C::Option3_0));
}

TEST_F(Form1Test, LoadMakesTheElevenLookupsInOrderEachAppliedBeforeTheNext) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  // The keys keep the Last and last spellings that Load asks for.
  fake.profile.values = {
      {"Last/ServerName", "n"},    {"Last/Location", "l"},    {"Last/URL", "u"},
      {"Last/MaxUsers", "m"},      {"Last/Port", "p"},        {"Last/MinPing", "mp"},
      {"last/FloodMsgTime", "ft"}, {"Last/FloodMsgNb", "fn"}, {"last/MaxConnSet", "6"},
      {"Last/Public", "0"},        {"last/MotdLine", "a@b@"}};
  // Each lookup is followed by its control change before the next lookup. Public 0 selects Option1
  // and MaxConnSet 6 selects Option3(6). MotdLine a@b@ is first set raw and then rewritten as
  // a\r\nb, so @ marks line breaks and the trailing one adds no empty line.
  EXPECT_EQ(
      Run([&] { form.Load(); }),
      (Journal{"set text Text1 10.0.0.5", "lookup Last/ServerName",   "set text Text1 n",
               "lookup Last/Location",    "set text Text1 l",         "lookup Last/URL",
               "set text Text1 u",        "lookup Last/MaxUsers",     "set text Text1 m",
               "lookup Last/Port",        "set text Text1 p",         "lookup Last/MinPing",
               "set text Text1 mp",       "lookup last/FloodMsgTime", "set text Text3 ft",
               "lookup Last/FloodMsgNb",  "set text Text4 fn",        "lookup last/MaxConnSet",
               "select Option3(6)",       "lookup Last/Public",       "select Option1(-1)",
               "lookup last/MotdLine",    "set text Text2 a@b@",      "set text Text2 a\r\nb"}));
  // No lookup touches the address set first.
  EXPECT_EQ(view.texts.at(C::Text1_5), u"10.0.0.5");
  EXPECT_FALSE(view.IsSelected(C::Option3_0));
  EXPECT_FALSE(view.IsSelected(C::Option2));
  EXPECT_FALSE(form.ServerRunning);
}

TEST_F(Form1Test, LoadAppliesNumbersAndLeavesUnusableValuesAlone) {
  struct Case {
    std::string maxConnSet;
    std::string publicValue;
    C speedClass;
    C connectionType;
  };
  // MaxConnSet values such as 3, 03, 6.0 and " 2 " are applied, while 7, -1, 2.5 and non-numbers
  // leave Option3_0. Public numbers equal to 1 (1, 01, 1e0, +1) keep Option2, other numbers select
  // Option1, and text, empty, inf and nan leave Option2.
  const Case cases[] = {
      {"3", "1", C::Option3_3, C::Option2},
      {"03", "01", C::Option3_3, C::Option2},
      {"6.0", "1e0", C::Option3_6, C::Option2},
      {" 2 ", "+1", C::Option3_2, C::Option2},
      {"7", "2", C::Option3_0, C::Option1},
      {"-1", "-1", C::Option3_0, C::Option1},
      {"2.5", "0", C::Option3_0, C::Option1},
      {"abc", "abc", C::Option3_0, C::Option2},
      {"", "", C::Option3_0, C::Option2},
      {"0x3", "inf", C::Option3_0, C::Option2},
      {"99999999999999999999", "nan", C::Option3_0, C::Option2},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    FakeView window(platform.journal);
    Form1 panel(window, platform.platform);
    platform.files.existing.insert(u"quenzartsrv.ini");
    platform.profile.values = {{"last/MaxConnSet", c.maxConnSet}, {"Last/Public", c.publicValue}};
    panel.Load();
    EXPECT_TRUE(window.IsSelected(c.speedClass)) << "MaxConnSet=" << c.maxConnSet;
    EXPECT_TRUE(window.IsSelected(c.connectionType)) << "Public=" << c.publicValue;
  }
}

TEST_F(Form1Test, LoadReadsTheFileOfTheCurrentDirectoryWithoutADoubledSeparator) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  // With the current directory "/", the profile is expected to be read from "/quenzartsrv.ini",
  // not a path with two separators.
  fake.environment.currentDirectory = u"/";
  fake.profile.expectedPath = "/quenzartsrv.ini";
  fake.profile.values = {{"Last/ServerName", "root"}};
  form.Load();
  EXPECT_EQ(view.texts.at(C::Text1_0), u"root");
}

// Writes a fixed value and reports a count of its own choosing, as Windows
// does when the buffer ends inside a double-byte character.
class MiscountingProfile final : public ProfileReader {
 public:
  std::uint32_t GetPrivateProfileStringA(const char*, const char*, const char*,
                                         char* returnedString, std::uint32_t size,
                                         const char*) override {
    // Copies at most size - 1 bytes and always writes a zero after them, then returns
    // reportedCount whatever was copied.
    const std::size_t length = std::min<std::size_t>(value.size(), size - 1);
    std::copy_n(value.begin(), length, returnedString);
    returnedString[length] = '\0';
    return reportedCount;
  }
  std::string value;
  std::uint32_t reportedCount = 0;
};

TEST_F(Form1Test, LoadTakesTheValueUpToItsFirstZeroByteWhateverTheCount) {
  const struct {
    std::string value;
    std::uint32_t reportedCount;
  } cases[] = {
      {std::string(253, 'a'), 254},
      {"abc", 3},
      {"abc", 1000},
      {"", 254},
  };
  // A 253-byte value with a count of 254, a count far beyond the copy, and an empty value with a
  // nonzero count must each give exactly the bytes before the zero.
  for (const auto& c : cases) {
    MiscountingProfile profile;
    profile.value = c.value;
    profile.reportedCount = c.reportedCount;
    // Only the profile is replaced; the other parts are fake's, so every loop pass shares its
    // journal, files and launcher.
    Platform platform{fake.launcher, fake.files,       profile,
                      fake.codec,    fake.environment, fake.program};
    FakeView restored(fake.journal);
    Form1 restoring(restored, platform);
    fake.files.existing.insert(u"quenzartsrv.ini");
    restoring.Load();
    EXPECT_EQ(restored.texts.at(C::Text1_0), std::u16string(c.value.begin(), c.value.end()))
        << c.value.size() << " bytes, count " << c.reportedCount;
  }
}

TEST_F(Form1Test, LoadOfAMissingMessageLeavesAnEmptyBox) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  // With the file present but no values, each lookup yields an empty string that is still applied,
  // so even the Tamberlow default is cleared.
  form.Load();
  EXPECT_EQ(view.texts.at(C::Text2), u"");
  EXPECT_EQ(view.texts.at(C::Text1_0), u"");
}

}  // namespace
}  // namespace quenzart
