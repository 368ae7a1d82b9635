#include <windows.h>

#include <string>

#include "panel/messages.h"
#include "tests/win32_window/window_driving.h"
#include "ui/win32/win32_program_control.h"

namespace quenzart::testing {
namespace {

using C = ControlId;

// What a message box showed before a timer closed it with OK.
struct ShownMessage {
  std::u16string title;
  std::u16string text;
  int count = 0;
};
ShownMessage shown;

BOOL CALLBACK CloseMessageBox(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  shown.title = WindowText(window);
  shown.text = WindowText(GetDlgItem(window, 0xFFFF));
  ++shown.count;
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0);
}

// The main window with the real message boxes and end of the program, over
// the recording platform.
class Win32ProgramTest : public ::testing::Test {
 protected:
  Win32ProgramTest() {
    shown = {};
    window.Connect(form);
    program.SetMessageOwner(window.Handle());
    form.Load();
    window.ShowCentred();
    PumpMessages();
    timer = SetTimer(nullptr, 0, 50, OnTimer);
  }
  ~Win32ProgramTest() override {
    KillTimer(nullptr, timer);
    // Leave no quit message for the next test.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }

  FakePlatform fake;
  Form1WindowWin32 window;
  Win32ProgramControl program{[this] { window.DestroyWindows(); }};
  Form1 form{window, program, fake.platform};
  UINT_PTR timer = 0;
};

TEST_F(Win32ProgramTest, FailedStartIsShownInAMessageBoxAndThePanelStaysAsItWas) {
  fake.launcher.failing.insert(u"quenzartsrv.exe");
  Click(window.Control(C::StartButton));
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.title, u"QuenzartServer GUI");
  EXPECT_EQ(shown.text, DescribeFailure({u"启动程序", u"quenzartsrv.exe", u"找不到该程序"}));
  EXPECT_TRUE(IsWindow(window.Handle()));
  EXPECT_FALSE(form.ServerRunning);
  EXPECT_TRUE(IsWindowEnabled(window.Control(C::StartButton)));
  EXPECT_FALSE(QuitPosted());
}

TEST_F(Win32ProgramTest, ExitEndsEveryWindowAndTheMessageLoop) {
  Click(window.Control(C::AboutButton));
  ASSERT_NE(window.About(), nullptr);
  HWND main = window.Handle();
  HWND about = window.About()->Handle();
  Click(window.Control(C::ExitButton));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(about));
  EXPECT_TRUE(QuitPosted());
  // Nothing was running, so nothing was stopped; no Unload followed the end.
  EXPECT_EQ(fake.journal, Journal{});
}

TEST_F(Win32ProgramTest, ClosingWithAFailedStopShowsTheFailureAndEnds) {
  Click(window.Control(C::StartButton));
  fake.launcher.failing.insert(u"ntsd -noshell -c q -pn quenzartsrv.exe");
  HWND main = window.Handle();
  SendMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.text,
            DescribeFailedStopOnExit(
                {u"启动程序", u"ntsd -noshell -c q -pn quenzartsrv.exe", u"找不到该程序"}));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_TRUE(QuitPosted());
}

// Logging off with a server that cannot be stopped: the stop is tried, the
// panel ends, and no message box holds the log-off up.
TEST_F(Win32ProgramTest, LoggingOffTriesTheStopAndShowsNothing) {
  Click(window.Control(C::StartButton));
  fake.launcher.failing.insert(u"ntsd -noshell -c q -pn quenzartsrv.exe");
  fake.journal.clear();
  HWND main = window.Handle();
  SendMessageW(main, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(shown.count, 0);
  EXPECT_EQ(fake.journal, (Journal{"launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0"}));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_TRUE(QuitPosted());
}

// Whatever a handler throws stops at the window procedure, which shows it as
// it shows other failures; the window stays usable.
TEST_F(Win32ProgramTest, AnythingAHandlerThrowsIsShownAndStopsAtTheWindow) {
  fake.launcher.throwing = true;
  Click(window.Control(C::StartButton));
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.title, u"QuenzartServer GUI");
  EXPECT_EQ(shown.text, u"程序内部出错");
  EXPECT_TRUE(IsWindow(window.Handle()));
  fake.launcher.throwing = false;
  Click(window.Control(C::StartButton));
  EXPECT_TRUE(form.ServerRunning);
}

}  // namespace
}  // namespace quenzart::testing
