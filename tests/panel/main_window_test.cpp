#include <gtest/gtest.h>

#include <cstring>

#include "panel/main_window.h"
#include "settings/settings_files.h"
#include "tests/support/fakes.h"
#include "tests/support/sample_settings.h"

namespace quenzart {
namespace {

using ::quenzart::testing::FakePlatform;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using ::quenzart::testing::Named;
using C = MainControlId;

const std::string kStartServer = "launch quenzartsrv.exe mode 0";
const std::string kStopServer = "launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0";
const Journal kWriteBothFiles = {"create quenzartsrv.conf", "create quenzartsrv.ini",
                                 "write quenzartsrv.conf",  "write quenzartsrv.ini",
                                 "close quenzartsrv.conf",  "close quenzartsrv.ini"};
const Journal kEnterRunningState = {"disable command1", "enable command2", "enable Command5",
                                    "caption Label4 Quenzart服务器端正在运行....."};
const Journal kEnterStoppedState = {"caption Label4 Quenzart服务器端已停止运行", "enable command1",
                                    "disable command2", "disable Command5"};

Journal Concat(std::initializer_list<Journal> parts) {
  Journal all;
  for (const Journal& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class MainWindowTest : public ::testing::Test {
 protected:
  FakePlatform fake;
  FakeView view{fake.journal};
  MainWindow form{view, fake.program, fake.platform};

  // Runs a handler and returns only what it did.
  template <typename Handler>
  Journal Run(Handler handler) {
    fake.journal.clear();
    handler();
    return fake.journal;
  }
  Journal Start() {
    return Run([&] { form.Click(MainControlId::StartButton); });
  }
};

TEST_F(MainWindowTest, StartWritesFilesThenLaunchesThenEntersTheRunningState) {
  view.SetText(C::ServerIpBox, u"10.0.0.5");
  EXPECT_EQ(Start(),
            Concat({kWriteBothFiles, {kStartServer}, kEnterRunningState, {"select text 7+0"}}));
  EXPECT_TRUE(form.ServerRunning());
  EXPECT_TRUE(view.disabled.count(C::StartButton));
  EXPECT_FALSE(view.disabled.count(C::StopButton));
  EXPECT_FALSE(view.disabled.count(C::StatusPageButton));
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.conf"), quenzart::testing::kNewWindowConfig);
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.ini"), quenzart::testing::kNewWindowSavedSettings);
}

TEST_F(MainWindowTest, StartReadsEveryFieldAtTheClick) {
  const std::pair<C, std::u16string> fields[] = {
      {C::ServerNameBox, u"name"},   {C::LocationBox, u"here"},
      {C::HomePageBox, u"http://h"}, {C::MaxUsersBox, u"9"},
      {C::PortBox, u"1234"},         {C::ServerIpBox, u"1.2.3.4"},
      {C::MaxPingBox, u"77"},        {C::FloodSecondsBox, u"8"},
      {C::FloodCountBox, u"6"},      {C::WelcomeMessageBox, u"hi\r\nthere"}};
  for (const auto& [id, text] : fields) view.SetText(id, text);
  view.Select(C::LanOption);
  view.Select(C::SpeedClass60Fps);
  Start();
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.conf"),
            u"ServerName=name\r\nLocation=here\r\nURL=http://h\r\nMaxUsers=9\r\nPort=1234\r\n"
            u"Public=0\r\nIP=1.2.3.4\r\nFloodMsgNb=6\r\nFloodMsgTime=8\r\nMinPing=77\r\n"
            u"MaxConnSet=6\r\nMotdLine=hi\r\nMotdLine=there\r\nAllowWebAccess=1");
  // The selection covers the last line of the message.
  EXPECT_EQ(view.selection, (std::pair<std::size_t, std::size_t>{4, 5}));
}

// A view may show no speed class selected: neither file then has the key.
TEST_F(MainWindowTest, NoSelectedSpeedClassLeavesItsLineOut) {
  view.selected.erase(C::SpeedClassOff);
  Start();
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.conf").find(u"MaxConnSet"), std::u16string::npos);
  EXPECT_EQ(fake.files.closed.at(u"quenzartsrv.ini").find(u"MaxConnSet"), std::u16string::npos);
}

TEST_F(MainWindowTest, FailedWritingLaunchesNothingAndKeepsTheState) {
  fake.files.failing.insert("create quenzartsrv.ini");
  EXPECT_EQ(Start(), (Journal{"create quenzartsrv.conf", "create quenzartsrv.ini",
                              "report 无法创建文件“quenzartsrv.ini”：文件系统是只读的。"}));
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_FALSE(view.disabled.count(C::StartButton));
}

TEST_F(MainWindowTest, FailedLaunchLeavesFilesWrittenAndTheStateAsItWas) {
  fake.launcher.failing.insert(u"quenzartsrv.exe");
  EXPECT_EQ(Start(),
            Concat({kWriteBothFiles,
                    {kStartServer, "report 无法启动程序“quenzartsrv.exe”：找不到该程序。"}}));
  EXPECT_EQ(fake.files.closed.size(), 2u);
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_EQ(view.texts.at(C::StatusLine), u"");
  EXPECT_EQ(view.selection, (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(MainWindowTest, StopLaunchesTheStopCommandThenEntersTheStoppedState) {
  Start();
  EXPECT_EQ(Run([&] { form.Click(MainControlId::StopButton); }),
            Concat({{kStopServer}, kEnterStoppedState}));
  EXPECT_FALSE(form.ServerRunning());
  EXPECT_EQ(view.texts.at(C::StatusLine), u"Quenzart服务器端已停止运行");
}

TEST_F(MainWindowTest, ExitAndClosingStopTheServerOnlyWhenItRuns) {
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
  for (const Case& c : cases) {
    FakePlatform platform;
    FakeView window(platform.journal);
    MainWindow panel(window, platform.program, platform.platform);
    if (c.started) panel.Click(MainControlId::StartButton);
    if (c.stopped) panel.Click(MainControlId::StopButton);
    platform.journal.clear();
    if (c.closeInsteadOfExit) {
      panel.Unload();
    } else {
      panel.Click(MainControlId::ExitButton);
    }
    // The closing of the window that follows the end stops nothing again.
    panel.Unload();
    EXPECT_EQ(platform.journal, c.expected) << c.state;
  }
}

TEST_F(MainWindowTest, StartStopStartThenCloseStopsBeforeTheEnd) {
  Start();
  form.Click(MainControlId::StopButton);
  view.SetText(C::ServerNameBox, u"second");
  const Journal second = Start();
  EXPECT_EQ(std::count(second.begin(), second.end(), kStartServer), 1);
  EXPECT_TRUE(fake.files.closed.at(u"quenzartsrv.ini").starts_with(u"[Last]\r\nServerName=second"));
  EXPECT_EQ(Run([&] { form.Unload(); }), (Journal{kStopServer, "end program"}));
}

TEST_F(MainWindowTest, StatusPageUsesTheLocalAddressAndThePortAtTheClick) {
  Start();
  view.SetText(C::ServerIpBox, u"192.0.2.99");  // the address field is not used
  view.SetText(C::PortBox, u" 80 ");
  EXPECT_EQ(Run([&] { form.Click(MainControlId::StatusPageButton); }),
            (Journal{"launch explorer.exe http://10.0.0.5: 80  mode 2"}));
  view.SetText(C::PortBox, u"");
  EXPECT_EQ(Run([&] { form.Click(MainControlId::StatusPageButton); }),
            (Journal{"launch explorer.exe http://10.0.0.5: mode 2"}));
}

// A launch that fails in the running state is shown; the window stays as it
// was, and only Exit goes on to end the program.
TEST_F(MainWindowTest, FailedLaunchesWhileRunningAreShownAndKeepTheState) {
  const std::u16string stop = u"ntsd -noshell -c q -pn quenzartsrv.exe";
  const std::u16string status = u"explorer.exe http://10.0.0.5:27888";
  const std::string cannotStop =
      "report 无法启动程序“ntsd -noshell -c q -pn quenzartsrv.exe”：找不到该程序。";
  struct Case {
    const char* handler;
    std::u16string failing;
    void (*click)(MainWindow&);
    Journal expected;
  };
  const Case cases[] = {
      {"Stop",
       stop,
       [](MainWindow& f) { f.Click(MainControlId::StopButton); },
       {kStopServer, cannotStop}},
      {"Exit",
       stop,
       [](MainWindow& f) { f.Click(MainControlId::ExitButton); },
       {kStopServer, cannotStop + "服务器可能仍在运行。", "end program"}},
      {"status page",
       status,
       [](MainWindow& f) { f.Click(MainControlId::StatusPageButton); },
       {"launch explorer.exe http://10.0.0.5:27888 mode 2",
        "report 无法启动程序“explorer.exe http://10.0.0.5:27888”：找不到该程序。"}},
      // Log-off: the stop is tried, and nothing holds the end up.
      {"end of session", stop, [](MainWindow& f) { f.EndSession(); }, {kStopServer, "end program"}},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    FakeView window(platform.journal);
    MainWindow panel(window, platform.program, platform.platform);
    panel.Click(MainControlId::StartButton);
    platform.launcher.failing.insert(c.failing);
    platform.journal.clear();
    c.click(panel);
    EXPECT_EQ(platform.journal, c.expected) << c.handler;
    EXPECT_TRUE(panel.ServerRunning()) << c.handler;
    EXPECT_EQ(window.texts.at(C::StatusLine), u"Quenzart服务器端正在运行.....") << c.handler;
    EXPECT_FALSE(window.disabled.count(C::StopButton)) << c.handler;
    EXPECT_TRUE(window.disabled.count(C::StartButton)) << c.handler;
  }
}

// The bindings hand every click to Click: each button reaches its own
// handler, and a control without one reaches none.
TEST_F(MainWindowTest, ClickRoutesEachButtonToItsHandler) {
  const std::pair<C, std::string> routes[] = {
      {C::StartButton, "create quenzartsrv.conf"},
      {C::StatusPageButton, "launch explorer.exe http://10.0.0.5:27888 mode 2"},
      {C::AboutButton, "show about"},
      {C::StopButton, kStopServer},
      {C::ExitButton, "end program"},
  };
  for (const auto& [control, first] : routes) {
    EXPECT_EQ(Run([&] { form.Click(control); }).front(), first) << Named(control);
  }
  for (const C control : {C::ServerNameBox, C::InternetOption, C::StatusLine, C::SpeedClassFrame}) {
    EXPECT_TRUE(Run([&] { form.Click(control); }).empty()) << Named(control);
  }
}

TEST_F(MainWindowTest, AboutShowsTheAboutWindow) {
  EXPECT_EQ(Run([&] { form.Click(MainControlId::AboutButton); }), (Journal{"show about"}));
}

// The start-up restore.

TEST_F(MainWindowTest, LoadWithoutSavedSettingsOnlyFillsTheAddress) {
  EXPECT_EQ(Run([&] { form.Load(); }), (Journal{"set text Text1(5) 10.0.0.5"}));
  EXPECT_EQ(view.texts.at(C::ServerNameBox), u"Tamberlow");
  EXPECT_TRUE(view.IsSelected(C::InternetOption));
  EXPECT_TRUE(view.IsSelected(C::SpeedClassOff));
}

TEST_F(MainWindowTest, LoadMakesTheElevenLookupsInOrderEachAppliedBeforeTheNext) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  fake.profile.values = {
      {"Last/ServerName", "n"},    {"Last/Location", "l"},    {"Last/URL", "u"},
      {"Last/MaxUsers", "m"},      {"Last/Port", "p"},        {"Last/MinPing", "mp"},
      {"last/FloodMsgTime", "ft"}, {"Last/FloodMsgNb", "fn"}, {"last/MaxConnSet", "6"},
      {"Last/Public", "0"},        {"last/MotdLine", "a@b@"}};
  EXPECT_EQ(
      Run([&] { form.Load(); }),
      (Journal{"set text Text1(5) 10.0.0.5", "lookup last/servername",   "set text Text1(0) n",
               "lookup last/location",       "set text Text1(1) l",      "lookup last/url",
               "set text Text1(2) u",        "lookup last/maxusers",     "set text Text1(3) m",
               "lookup last/port",           "set text Text1(4) p",      "lookup last/minping",
               "set text Text1(8) mp",       "lookup last/floodmsgtime", "set text Text3 ft",
               "lookup last/floodmsgnb",     "set text Text4 fn",        "lookup last/maxconnset",
               "select Option3(6)",          "lookup last/public",       "select Option1",
               "lookup last/motdline",       "set text Text2 a@b@",      "set text Text2 a\r\nb"}));
  EXPECT_EQ(view.texts.at(C::ServerIpBox), u"10.0.0.5");
  EXPECT_FALSE(view.IsSelected(C::SpeedClassOff));
  EXPECT_FALSE(view.IsSelected(C::InternetOption));
  EXPECT_FALSE(form.ServerRunning());
}

TEST_F(MainWindowTest, LoadAppliesNumbersAndLeavesUnusableValuesAlone) {
  struct Case {
    std::string maxConnSet;
    std::string publicValue;
    C speedClass;
    C connectionType;
  };
  const Case cases[] = {
      {"3", "1", C::SpeedClass15Fps, C::InternetOption},
      {"03", "01", C::SpeedClass15Fps, C::InternetOption},
      {"6.0", "1e0", C::SpeedClass60Fps, C::InternetOption},
      {" 2 ", "+1", C::SpeedClass12Fps, C::InternetOption},
      {"7", "2", C::SpeedClassOff, C::LanOption},
      {"-1", "-1", C::SpeedClassOff, C::LanOption},
      {"2.5", "0", C::SpeedClassOff, C::LanOption},
      {"abc", "abc", C::SpeedClassOff, C::InternetOption},
      {"", "", C::SpeedClassOff, C::InternetOption},
      {"0x3", "inf", C::SpeedClassOff, C::InternetOption},
      {"99999999999999999999", "nan", C::SpeedClassOff, C::InternetOption},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    FakeView window(platform.journal);
    MainWindow panel(window, platform.program, platform.platform);
    platform.files.existing.insert(u"quenzartsrv.ini");
    platform.profile.values = {{"last/MaxConnSet", c.maxConnSet}, {"Last/Public", c.publicValue}};
    panel.Load();
    EXPECT_TRUE(window.IsSelected(c.speedClass)) << "MaxConnSet=" << c.maxConnSet;
    EXPECT_TRUE(window.IsSelected(c.connectionType)) << "Public=" << c.publicValue;
  }
}

// The lookups name the file relative to the current directory, whatever that
// directory is called, with the folder part that keeps Windows' lookup there.
TEST_F(MainWindowTest, LoadNamesTheSavedSettingsRelativeToTheCurrentDirectory) {
  const std::pair<std::u16string, std::string> separators[] = {{u"/", "./quenzartsrv.ini"},
                                                               {u"\\", ".\\quenzartsrv.ini"}};
  for (const auto& [separator, path] : separators) {
    FakePlatform platform;
    FakeView window(platform.journal);
    MainWindow panel(window, platform.program, platform.platform);
    platform.files.existing.insert(u"quenzartsrv.ini");
    platform.environment.separator = separator;
    platform.profile.expectedPath = path;
    platform.profile.values = {{"Last/ServerName", "found"}};
    panel.Load();
    EXPECT_EQ(window.texts.at(C::ServerNameBox), u"found") << path;
  }
}

// Windows counts a double-byte character that the buffer cuts, though only
// its zero byte is left of it; the value ends before that byte.
TEST_F(MainWindowTest, LoadTakesTheValueUpToItsFirstZeroByte) {
  class CountingOneMore final : public ProfileReader {
   public:
    std::uint32_t GetPrivateProfileStringA(const char*, const char*, const char*, char* out,
                                           std::uint32_t size, const char*) override {
      const std::string text(size - 2, 'x');
      std::memcpy(out, text.c_str(), text.size() + 1);
      return size - 1;
    }
  } profile;
  Platform withCut{fake.launcher, fake.files, profile, fake.codec, fake.environment};
  MainWindow panel(view, fake.program, withCut);
  fake.files.existing.insert(u"quenzartsrv.ini");
  panel.Load();
  EXPECT_EQ(view.texts.at(C::ServerNameBox), std::u16string(253, u'x'));
}

TEST_F(MainWindowTest, LoadOfAMissingMessageLeavesAnEmptyBox) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  form.Load();
  EXPECT_EQ(view.texts.at(C::WelcomeMessageBox), u"");
  EXPECT_EQ(view.texts.at(C::ServerNameBox), u"");
}

// A code page in which nothing converts makes the restore what an unreadable
// file makes it: every lookup gives its default, "".
TEST_F(MainWindowTest, LoadInACodePageThatCannotConvertRestoresAsFromAnUnreadableFile) {
  fake.files.existing.insert(u"quenzartsrv.ini");
  fake.profile.values = {{"Last/ServerName", "name"}, {"last/MotdLine", "a@"}};
  fake.codec.refusing = true;
  form.Load();
  FakePlatform unreadable;
  FakeView expected(unreadable.journal);
  MainWindow reference(expected, unreadable.program, unreadable.platform);
  unreadable.files.existing.insert(u"quenzartsrv.ini");
  reference.Load();
  EXPECT_EQ(view.texts, expected.texts);
  EXPECT_EQ(view.selected, expected.selected);
  EXPECT_TRUE(fake.program.reports.empty());
}

}  // namespace
}  // namespace quenzart
