#include <windows.h>

#include <cmath>
#include <string>

#include "panel/main_window_layout.h"
#include "panel/settings_fields.h"
#include "tests/support/layout_of.h"
#include "tests/ui/win32/window_driving_win32.h"

namespace quenzart::testing {
namespace {

using C = MainControlId;

TEST_F(Win32WindowTest, ControlsStandWhereTheTableSaysInPixelsOfTwips) {
  RECT client;
  GetClientRect(window.Handle(), &client);
  EXPECT_EQ(client.right, Pixels(9690));
  EXPECT_EQ(client.bottom, Pixels(7650));

  for (const MainControlLayout& control : MainWindowTable().controls) {
    SCOPED_TRACE(std::string(control.name) + "(" + std::to_string(control.index) + ")");
    int left = control.left;
    int top = control.top;
    if (control.container) {
      left += LayoutOf(*control.container).left;
      top += LayoutOf(*control.container).top;
    }
    const RECT rect = RectInWindow(Get(control.id));
    EXPECT_EQ(rect.left, Pixels(left));
    EXPECT_EQ(rect.top, Pixels(top));
    EXPECT_EQ(rect.bottom - rect.top, Pixels(control.height));
    // Captions may take free room to their right, never less than the table's.
    const bool mayWiden =
        control.kind == ControlKind::Label || control.kind == ControlKind::OptionButton;
    if (mayWiden) {
      EXPECT_GE(rect.right - rect.left, Pixels(control.width));
    } else {
      EXPECT_EQ(rect.right - rect.left, Pixels(control.width));
    }
  }

  // Centred on the work area of the primary screen.
  RECT frame, work;
  GetWindowRect(window.Handle(), &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);
}

TEST_F(Win32WindowTest, WidenedCaptionsOverlapNoOtherControl) {
  for (const MainControlLayout& control : MainWindowTable().controls) {
    if (control.kind != ControlKind::Label && control.kind != ControlKind::OptionButton) continue;
    const RECT rect = RectInWindow(Get(control.id));
    for (const MainControlLayout& other : MainWindowTable().controls) {
      if (other.id == control.id || other.kind == ControlKind::Frame) continue;
      const RECT otherRect = RectInWindow(Get(other.id));
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &rect, &otherRect))
          << control.name << control.index << " overlaps " << other.name << other.index;
    }
  }
}

TEST_F(Win32WindowTest, StylesAndFontsFollowTheTable) {
  const LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);

  const LONG_PTR text2 = GetWindowLongPtrW(Get(C::WelcomeMessageBox), GWL_STYLE);
  for (const LONG_PTR bit : {ES_MULTILINE, ES_WANTRETURN, ES_AUTOVSCROLL, WS_VSCROLL}) {
    EXPECT_EQ(text2 & bit, bit);
  }
  EXPECT_FALSE(text2 & (WS_HSCROLL | ES_AUTOHSCROLL));
  EXPECT_TRUE(GetWindowLongPtrW(Get(C::FloodSecondsBox), GWL_STYLE) & ES_CENTER);

  // Under Wine, which has no 宋体, GDI selects a replacement with the same
  // glyphs; on Windows it selects 宋体 itself.
  const bool underWine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  for (const MainControlLayout& control : MainWindowTable().controls) {
    SCOPED_TRACE(std::string(control.name) + "(" + std::to_string(control.index) + ")");
    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(Get(control.id), WM_GETFONT, 0, 0));
    ASSERT_NE(handle, nullptr);
    GetObjectW(handle, sizeof font, &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"宋体");
    EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
    // What GDI selected for it in a device context: the face, the character
    // set, and the glyphs of the panel's Chinese texts.
    HDC dc = GetDC(Get(control.id));
    HGDIOBJ previous = SelectObject(dc, handle);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    const int charset = GetTextCharset(dc);
    WORD glyphs[2] = {};
    const DWORD found = GetGlyphIndicesW(dc, L"服务", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(Get(control.id), dc);
    if (!underWine) {
      EXPECT_EQ(std::wstring(face), L"宋体");
    }
    EXPECT_EQ(charset, GB2312_CHARSET) << ::testing::PrintToString(std::wstring(face));
    EXPECT_EQ(found, 2u);
    EXPECT_NE(glyphs[0], 0xFFFF);
    EXPECT_NE(glyphs[1], 0xFFFF);
    EXPECT_EQ(font.lfHeight, -MulDiv(static_cast<int>(std::lround(control.fontPoints * 10)),
                                     static_cast<int>(ScreenDpi()), 720));
    EXPECT_EQ(font.lfWeight, control.flags.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    if (control.kind == ControlKind::Button) {
      EXPECT_FALSE(GetWindowLongPtrW(Get(control.id), GWL_STYLE) & BS_DEFPUSHBUTTON);
    }
  }
}

TEST_F(Win32WindowTest, CannotBeMaximized) {
  SendMessageW(window.Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_FALSE(IsZoomed(window.Handle()));
}

// The width a control's caption needs in its own font: the text, and for an
// option button its round box and the gap after it.
int CaptionWidth(HWND control, ControlKind kind, UINT dpi) {
  const std::u16string caption = WindowText(control);
  const std::wstring text(caption.begin(), caption.end());
  HDC dc = GetDC(control);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent.cx +
         (kind == ControlKind::OptionButton ? MulDiv(20, static_cast<int>(dpi), 96) : 0);
}

// The window laid out from twips and points at a number of dots per inch:
// every size as the table says, every control inside its frame and the
// window, no caption cut.
void ExpectLaidOutAt(const Win32Panel& panel, UINT dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " dots per inch");
  auto scaled = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
  RECT client;
  GetClientRect(panel.window.Handle(), &client);
  EXPECT_EQ(client.right, scaled(9690));
  EXPECT_EQ(client.bottom, scaled(7650));
  for (const MainControlLayout& control : MainWindowTable().controls) {
    SCOPED_TRACE(std::string(control.name) + "(" + std::to_string(control.index) + ")");
    const RECT rect = RectInWindow(panel.Get(control.id));
    int left = control.left;
    if (control.container) left += LayoutOf(*control.container).left;
    EXPECT_EQ(rect.left, scaled(left));
    EXPECT_EQ(rect.bottom - rect.top, scaled(control.height));
    EXPECT_GE(rect.right - rect.left, scaled(control.width));
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &rect, &client) && EqualRect(&inside, &rect));
    if (control.container) {
      const RECT container = RectInWindow(panel.Get(*control.container));
      EXPECT_TRUE(IntersectRect(&inside, &rect, &container) && EqualRect(&inside, &rect));
    }
    const bool captioned = control.kind == ControlKind::Label ||
                           control.kind == ControlKind::OptionButton ||
                           control.kind == ControlKind::Button;
    if (captioned && !control.caption.empty()) {
      EXPECT_LE(CaptionWidth(panel.Get(control.id), control.kind, dpi), rect.right - rect.left);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(panel.Get(control.id), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_EQ(font.lfHeight,
              -MulDiv(static_cast<int>(std::lround(control.fontPoints * 10)), dpi, 720));
  }
}

// The window moved to a screen of another scale, as Windows 8.1 and later
// tell it.
void MoveToScreenOf(const Win32Panel& panel, UINT dpi) {
  RECT frame;
  GetWindowRect(panel.window.Handle(), &frame);
  SendMessageW(panel.window.Handle(), kDpiChangedMessage, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&frame));
}

// At 150 % and 200 % the window is larger than the test's screen; it is not
// cut to it.
TEST_F(Win32WindowTest, IsLaidOutAgainAtTheDpiOfANewScreen) {
  for (const UINT dpi : {96u, 120u, 144u, 192u}) {
    MoveToScreenOf(*this, dpi);
    ExpectLaidOutAt(*this, dpi);
  }
  // The texts stay as they were.
  EXPECT_EQ(window.Text(C::ServerNameBox), u"Tamberlow");
}

// Windows before 10 1607 has neither GetDpiForWindow nor
// AdjustWindowRectExForDpi: both give "Minimum supported client: Windows 10,
// version 1607 [desktop apps only]" in their documentation
// (learn.microsoft.com/windows/win32/api/winuser/nf-winuser-getdpiforwindow,
// .../nf-winuser-adjustwindowrectexfordpi). Wine's user32 exports both
// whatever Windows it reports, so their absence is replayed here. The window
// then takes the DPI of its device context: on those systems that is the
// system DPI, the scale set for every screen (GetDeviceCaps with
// LOGPIXELSY), which is replayed too, since Wine's is the prefix's one.
UINT replayedSystemDpi = kDefaultDpi;

UINT ReplayedSystemDpi(HWND) {
  return replayedSystemDpi;
}

constexpr DpiQueries kBeforeWindows10Version1607{nullptr, nullptr, &ReplayedSystemDpi};

TEST(Win32WindowBeforeWindows10Version1607, IsLaidOutAtTheSystemDpi) {
  for (const UINT dpi : {96u, 144u, 192u}) {
    replayedSystemDpi = dpi;
    Win32Panel panel(kBeforeWindows10Version1607);
    ExpectLaidOutAt(panel, dpi);
  }
}

// Windows 8.1 tells a per-monitor aware window of a screen of another scale,
// and has neither function either.
TEST(Win32WindowBeforeWindows10Version1607, IsLaidOutAgainAtTheDpiOfANewScreen) {
  replayedSystemDpi = kDefaultDpi;
  Win32Panel panel(kBeforeWindows10Version1607);
  for (const UINT dpi : {144u, 192u, 96u}) {
    MoveToScreenOf(panel, dpi);
    ExpectLaidOutAt(panel, dpi);
  }
}

TEST_F(Win32WindowTest, StatusLineIsDrawnInTheHighlightColour) {
  HDC dc = GetDC(window.Handle());
  SendMessageW(window.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(Get(C::StatusLine)));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_HIGHLIGHT));
  SetTextColor(dc, RGB(1, 2, 3));
  SendMessageW(window.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(Get(C::ServerNameLabel)));
  EXPECT_NE(GetTextColor(dc), GetSysColor(COLOR_HIGHLIGHT));
  ReleaseDC(window.Handle(), dc);
}

// Screen readers name a field by the static text just before it in z-order.
TEST_F(Win32WindowTest, EachFieldComesRightAfterItsLabel) {
  for (const MainControlLayout& control : MainWindowTable().controls) {
    const auto label = LabelOf(control.id);
    if (!label) continue;
    EXPECT_EQ(GetWindow(Get(control.id), GW_HWNDPREV), Get(*label))
        << control.name << "(" << control.index << ")";
  }
}

// The edit control keeps lone line feeds and carriage returns as they were
// set; the Qt window makes line breaks of them.
TEST_F(Win32WindowTest, WelcomeMessageKeepsLoneLineFeedsAndCarriageReturns) {
  const std::u16string text = u"a\r\nb\nc\r";
  window.SetText(C::WelcomeMessageBox, text);
  EXPECT_EQ(window.Text(C::WelcomeMessageBox), text);
}

// Closing the window by the close message itself, and by Alt+F4 through the
// message loop, runs Unload, which stops the server, as the close box does.
TEST(Win32WindowClosing, ClosingRunsUnload) {
  const struct {
    const char* way;
    void (*close)(const Win32Panel&);
  } ways[] = {
      {"WM_CLOSE",
       [](const Win32Panel& panel) { SendMessageW(panel.window.Handle(), WM_CLOSE, 0, 0); }},
      {"Alt+F4",
       [](const Win32Panel& panel) {
         HWND focus = panel.Get(C::WelcomeMessageBox);
         SetFocus(focus);
         // The context code, bit 29: Alt is down.
         PostMessageW(focus, WM_SYSKEYDOWN, VK_F4, 0x20000001);
         PostMessageW(focus, WM_SYSKEYUP, VK_F4, 0xE0000001);
         PumpMessages();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    Win32Panel panel;
    Click(panel.Get(C::StartButton));
    panel.fake.journal.clear();
    way.close(panel);
    EXPECT_EQ(panel.fake.journal,
              (Journal{"launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0", "end program"}));
  }
}

TEST(Win32PanelLogOff, LoggingOffClosesThePanel) {
  FakePlatform fake;
  MainWindowWin32 window;
  MainWindow form{window, fake.program, fake.platform};
  window.Connect(form);
  form.Load();
  fake.journal.clear();
  SendMessageW(window.Handle(), WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(fake.journal.empty());
  SendMessageW(window.Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(fake.journal, Journal{"end program"});
}

}  // namespace
}  // namespace quenzart::testing
