#include <windows.h>

#include <string>

#include "panel/messages.h"
#include "tests/ui/win32/window_driving_win32.h"
#include "ui/win32/program_control_win32.h"

namespace quenzart::testing {
namespace {

using C = MainControlId;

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
struct Win32Program {
  Win32Program() {
    shown = {};
    window.Connect(form);
    program.SetMessageOwner(window.Handle());
    form.Load();
    window.ShowCentred();
    PumpMessages();
    timer = SetTimer(nullptr, 0, 50, OnTimer);
  }
  ~Win32Program() {
    KillTimer(nullptr, timer);
    // Leave no quit message for the next test.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  static bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }

  FakePlatform fake;
  MainWindowWin32 window;
  Win32ProgramControl program{[this] { window.DestroyWindows(); }};
  MainWindow form{window, program, fake.platform};
  UINT_PTR timer = 0;
};

// A Start that fails, whether by a failure it reports or by anything a
// handler throws (which stops at the window procedure), is shown in one
// message box; the panel stays as it was and starts once the cause is gone.
TEST(Win32ProgramTest, FailedStartIsShownInAMessageBoxAndThePanelStaysAsItWas) {
  const struct {
    const char* cause;
    void (*fail)(FakePlatform&, bool failing);
    std::u16string text;
  } causes[] = {
      {"the server program is missing",
       [](FakePlatform& fake, bool failing) {
         if (failing) {
           fake.launcher.failing.insert(u"quenzartsrv.exe");
         } else {
           fake.launcher.failing.clear();
         }
       },
       DescribeFailure({u"启动程序", u"quenzartsrv.exe", u"找不到该程序"})},
      {"the handler throws",
       [](FakePlatform& fake, bool failing) { fake.launcher.throwing = failing; }, u"程序内部出错"},
  };
  for (const auto& c : causes) {
    SCOPED_TRACE(c.cause);
    Win32Program panel;
    c.fail(panel.fake, true);
    Click(panel.window.Control(C::StartButton));
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.title, u"QuenzartServer GUI");
    EXPECT_EQ(shown.text, c.text);
    EXPECT_TRUE(IsWindow(panel.window.Handle()));
    EXPECT_FALSE(panel.form.ServerRunning());
    EXPECT_TRUE(IsWindowEnabled(panel.window.Control(C::StartButton)));
    EXPECT_FALSE(Win32Program::QuitPosted());

    c.fail(panel.fake, false);
    Click(panel.window.Control(C::StartButton));
    EXPECT_TRUE(panel.form.ServerRunning());
  }
}

TEST(Win32ProgramTest, ExitEndsEveryWindowAndTheMessageLoop) {
  Win32Program panel;
  Click(panel.window.Control(C::AboutButton));
  ASSERT_NE(panel.window.About(), nullptr);
  HWND main = panel.window.Handle();
  HWND about = panel.window.About()->Handle();
  Click(panel.window.Control(C::ExitButton));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(about));
  EXPECT_TRUE(Win32Program::QuitPosted());
  // Nothing was running, so nothing was stopped; no Unload followed the end.
  EXPECT_EQ(panel.fake.journal, Journal{});
}

// With a server that cannot be stopped, closing the window and logging off
// both try the stop and end the panel; closing shows the failure, logging off
// shows no message box that would hold the log-off up.
TEST(Win32ProgramTest, ClosingOrLoggingOffWithAFailedStopEndsThePanel) {
  const struct {
    const char* way;
    UINT message;
    WPARAM wParam;
    int shownCount;
  } ways[] = {
      {"closing", WM_CLOSE, 0, 1},
      {"logging off", WM_ENDSESSION, TRUE, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    Win32Program panel;
    Click(panel.window.Control(C::StartButton));
    panel.fake.launcher.failing.insert(u"ntsd -noshell -c q -pn quenzartsrv.exe");
    panel.fake.journal.clear();
    HWND main = panel.window.Handle();
    SendMessageW(main, way.message, way.wParam, 0);
    EXPECT_EQ(panel.fake.journal,
              (Journal{"launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0"}));
    EXPECT_EQ(shown.count, way.shownCount);
    if (way.shownCount > 0) {
      EXPECT_EQ(shown.text,
                DescribeFailedStopOnExit(
                    {u"启动程序", u"ntsd -noshell -c q -pn quenzartsrv.exe", u"找不到该程序"}));
    }
    EXPECT_FALSE(IsWindow(main));
    EXPECT_TRUE(Win32Program::QuitPosted());
  }
}

}  // namespace
}  // namespace quenzart::testing
