#pragma once

// What every binding of the main window must do with the operator's clicks
// and keys, whatever draws it: the Qt window and the Win32 window. Include
// this header in one source file of a test program, implement WindowDriver
// over the window under test and instantiate the suite with a factory of it:
//
//   INSTANTIATE_TEST_SUITE_P(
//       Qt, WindowBindingContract,
//       ::testing::Values(FactoryOf<WindowDriver, QtWindowDriver>("QtWindow")),
//       ::testing::PrintToStringParamName());
//
// What the two windows do differently on purpose (geometry, fonts, styles,
// the ways a window system closes a window) is tested beside each binding.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panel/main_window.h"
#include "panel/main_window_layout.h"
#include "panel/main_window_view.h"
#include "tests/panel/main_window_key_table.h"
#include "tests/support/contract_subject.h"
#include "tests/support/fakes.h"
#include "tests/support/layout_of.h"

namespace quenzart {

// Failures name a control by the window's own name: Text1(4).
inline void PrintTo(MainControlId control, std::ostream* out) {
  *out << testing::Named(control);
}

}  // namespace quenzart

namespace quenzart::testing {

// The main window with its handlers over recording fakes, loaded and shown
// with the focus in the first field. Clicks and keys go through the
// toolkit's own event handling, as the operator's mouse and keyboard do.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  virtual FakePlatform& fake() = 0;
  virtual MainWindow& form() = 0;
  virtual MainWindowView& view() = 0;

  // A click of a push button or an option button.
  virtual void Click(MainControlId control) = 0;
  virtual void Focus(MainControlId control) = 0;
  // A key pressed in the control that has the focus.
  virtual void Press(Key key) = 0;
  // The close box of the main window.
  virtual void CloseWindow() = 0;

  // Whether the main window shows.
  virtual bool IsOpen() = 0;
  virtual std::u16string Title() = 0;
  // The caption of a label, a button or a frame; the text of a text box.
  virtual std::u16string Caption(MainControlId control) = 0;
  virtual bool IsEnabled(MainControlId control) = 0;
  // The control of the main window that has the focus; none when the focus
  // is elsewhere.
  virtual std::optional<MainControlId> FocusedControl() = 0;
  // The selection of a text box as start and end, a line break counting two.
  virtual std::pair<std::size_t, std::size_t> Selection(MainControlId textBox) = 0;

  // The About windows that exist (deleted ones not counted) and show "关于".
  virtual int AboutWindows() = 0;
  // The captions of the About window's labels, frames and button.
  virtual std::vector<std::u16string> AboutCaptions() = 0;
  virtual bool FocusIsOnAboutOk() = 0;
  virtual void ClickAboutOk() = 0;
  virtual void CloseAboutWindow() = 0;
};

using DriverFactory = SubjectFactory<WindowDriver>;

class WindowBindingContract : public ::testing::TestWithParam<DriverFactory> {
 protected:
  WindowDriver& panel() {
    if (panel_ == nullptr) panel_ = GetParam().make();
    return *panel_;
  }
  std::unique_ptr<WindowDriver> NewPanel() { return GetParam().make(); }

 private:
  std::unique_ptr<WindowDriver> panel_;
};

namespace binding_contract {

using C = MainControlId;

inline const std::string kStopCommand = "launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0";

// The controls that Tab visits from the first field until it comes back.
inline std::vector<MainControlId> TabCycle(WindowDriver& panel) {
  panel.Focus(C::ServerNameBox);
  std::vector<MainControlId> cycle{C::ServerNameBox};
  for (int i = 0; i < 64; ++i) {
    panel.Press(Key::Tab);
    const std::optional<MainControlId> focused = panel.FocusedControl();
    if (!focused || *focused == C::ServerNameBox) break;
    cycle.push_back(*focused);
  }
  return cycle;
}

}  // namespace binding_contract

TEST_P(WindowBindingContract, OpensLoadedInTheInitialState) {
  using binding_contract::C;
  EXPECT_TRUE(panel().IsOpen());
  EXPECT_EQ(panel().Title(), u"QuenzartServer GUI");
  for (const MainControlLayout& control : MainWindowTable().controls) {
    SCOPED_TRACE(Named(control.id));
    const std::u16string expected =
        control.id == C::ServerIpBox ? u"10.0.0.5" : std::u16string(control.caption);
    EXPECT_EQ(panel().Caption(control.id), expected);
    EXPECT_EQ(panel().IsEnabled(control.id), control.flags.enabled);
    if (control.kind == ControlKind::OptionButton) {
      EXPECT_EQ(panel().view().IsSelected(control.id), control.flags.selected);
    }
  }
  EXPECT_EQ(panel().view().Text(C::WelcomeMessageBox), u"欢迎光临！\r\n");
  EXPECT_EQ(panel().Caption(C::StatusLine), u"");
  EXPECT_FALSE(panel().form().ServerRunning());
  EXPECT_EQ(panel().FocusedControl(), C::ServerNameBox);
}

TEST_P(WindowBindingContract, StartStatusPageAndStopMoveBetweenTheStates) {
  using binding_contract::C;
  WindowDriver& p = panel();
  // Clicks on disabled buttons reach no handler.
  p.Click(C::StopButton);
  p.Click(C::StatusPageButton);
  EXPECT_TRUE(p.fake().journal.empty());

  p.Click(C::StartButton);
  EXPECT_NE(
      std::find(p.fake().journal.begin(), p.fake().journal.end(), "launch quenzartsrv.exe mode 0"),
      p.fake().journal.end());
  EXPECT_TRUE(p.form().ServerRunning());
  EXPECT_FALSE(p.IsEnabled(C::StartButton));
  EXPECT_TRUE(p.IsEnabled(C::StopButton));
  EXPECT_TRUE(p.IsEnabled(C::StatusPageButton));
  EXPECT_EQ(p.Caption(C::StatusLine), kRunningCaption);
  // The welcome box's selection: empty, after its last line break.
  EXPECT_EQ(p.Selection(C::WelcomeMessageBox), (std::pair<std::size_t, std::size_t>{7, 7}));
  EXPECT_NE(p.FocusedControl(), C::StartButton);

  p.fake().journal.clear();
  p.Click(C::StartButton);
  EXPECT_TRUE(p.fake().journal.empty());

  p.view().SetText(C::PortBox, u"8080");
  p.Click(C::StatusPageButton);
  EXPECT_EQ(p.fake().journal, Journal{"launch explorer.exe http://10.0.0.5:8080 mode 2"});

  p.fake().journal.clear();
  p.Click(C::StopButton);
  ASSERT_FALSE(p.fake().journal.empty());
  EXPECT_EQ(p.fake().journal.front(), binding_contract::kStopCommand);
  EXPECT_FALSE(p.form().ServerRunning());
  EXPECT_TRUE(p.IsEnabled(C::StartButton));
  EXPECT_FALSE(p.IsEnabled(C::StopButton));
  EXPECT_FALSE(p.IsEnabled(C::StatusPageButton));
  EXPECT_EQ(p.Caption(C::StatusLine), kStoppedCaption);
}

TEST_P(WindowBindingContract, FailedStartIsReportedAndLeavesTheInitialState) {
  using binding_contract::C;
  panel().fake().launcher.failing.insert(u"quenzartsrv.exe");
  panel().Click(C::StartButton);
  EXPECT_EQ(panel().fake().program.reports.size(), 1u);
  EXPECT_FALSE(panel().form().ServerRunning());
  EXPECT_TRUE(panel().IsEnabled(C::StartButton));
  EXPECT_FALSE(panel().IsEnabled(C::StopButton));
  EXPECT_EQ(panel().Caption(C::StatusLine), u"");
  EXPECT_TRUE(panel().IsOpen());
}

// Each click selects its option and clears only the other options of its
// frame.
TEST_P(WindowBindingContract, OptionClicksClearOnlyTheirOwnFrame) {
  using binding_contract::C;
  const struct {
    MainControlId clicked;
    MainControlId connection, speedClass;  // selected afterwards
  } clicks[] = {
      {C::SpeedClass60Fps, C::InternetOption, C::SpeedClass60Fps},
      {C::SpeedClass20Fps, C::InternetOption, C::SpeedClass20Fps},
      {C::LanOption, C::LanOption, C::SpeedClass20Fps},
      {C::InternetOption, C::InternetOption, C::SpeedClass20Fps},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE("after a click on " + Named(click.clicked));
    panel().Click(click.clicked);
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (control.kind != ControlKind::OptionButton) continue;
      EXPECT_EQ(panel().view().IsSelected(control.id),
                control.id == click.connection || control.id == click.speedClass)
          << Named(control.id);
    }
  }
  EXPECT_TRUE(panel().fake().journal.empty());
}

// Tab follows the tab index, skips disabled buttons and stops once in each
// option frame, at its selected option.
TEST_P(WindowBindingContract, TabVisitsTheFieldsOneStopPerOptionFrame) {
  using binding_contract::C;
  const std::vector<MainControlId> initial{
      C::ServerNameBox,   C::LocationBox,   C::HomePageBox, C::MaxUsersBox,   C::PortBox,
      C::InternetOption,  C::ServerIpBox,   C::MaxPingBox,  C::SpeedClassOff, C::WelcomeMessageBox,
      C::FloodSecondsBox, C::FloodCountBox, C::ExitButton,  C::AboutButton,   C::StartButton};
  EXPECT_EQ(binding_contract::TabCycle(panel()), initial);

  panel().Click(C::SpeedClass20Fps);
  panel().Click(C::StartButton);
  const std::vector<MainControlId> running{
      C::ServerNameBox,   C::LocationBox,       C::HomePageBox,     C::MaxUsersBox,
      C::PortBox,         C::InternetOption,    C::ServerIpBox,     C::MaxPingBox,
      C::SpeedClass20Fps, C::WelcomeMessageBox, C::FloodSecondsBox, C::FloodCountBox,
      C::ExitButton,      C::AboutButton,       C::StopButton,      C::StatusPageButton};
  EXPECT_EQ(binding_contract::TabCycle(panel()), running);

  panel().view().Select(C::LanOption);
  const std::vector<MainControlId> cycle = binding_contract::TabCycle(panel());
  ASSERT_GT(cycle.size(), 5u);
  EXPECT_EQ(cycle[5], C::LanOption) << ::testing::PrintToString(cycle);
}

TEST_P(WindowBindingContract, WelcomeBoxKeepsItsTextAndTakesEnterAsANewLine) {
  using binding_contract::C;
  WindowDriver& p = panel();
  // No-break spaces, empty lines, blanks at the end, long lines and texts
  // beyond an edit control's default limit come back as they were set.
  const std::u16string texts[] = {u"a\u00A0b\r\n\r\nc  ",
                                  std::u16string(33000, u'x') + u"长\r\n尾"};
  for (const std::u16string& text : texts) {
    p.view().SetText(C::WelcomeMessageBox, text);
    EXPECT_EQ(p.view().Text(C::WelcomeMessageBox), text);
  }
  p.view().SetText(C::WelcomeMessageBox, u"一\r\n二三");
  p.view().SetSelection(C::WelcomeMessageBox, 3, 2);
  EXPECT_EQ(p.Selection(C::WelcomeMessageBox), (std::pair<std::size_t, std::size_t>{3, 5}));

  // Enter starts a new line where the caret stands, and typing goes on there.
  p.Focus(C::WelcomeMessageBox);
  p.view().SetSelection(C::WelcomeMessageBox, 5, 0);
  p.Press(Key::Enter);
  p.Press(Key::Space);
  EXPECT_EQ(p.view().Text(C::WelcomeMessageBox), u"一\r\n二三\r\n ");
  EXPECT_TRUE(p.fake().journal.empty());
  p.Press(Key::Tab);
  EXPECT_EQ(p.FocusedControl(), C::FloodSecondsBox);
}

TEST_P(WindowBindingContract, ClosingTheWindowRunsUnloadOnce) {
  using binding_contract::C;
  panel().Click(C::StartButton);
  panel().fake().journal.clear();
  panel().CloseWindow();
  EXPECT_EQ(panel().fake().journal, (Journal{binding_contract::kStopCommand, "end program"}));
}

// About opens one modeless window with the focus on its OK; its OK and its
// close box unload it, and it opens afresh.
TEST_P(WindowBindingContract, AboutOpensOneWindowThatOkOrItsCloseBoxUnloads) {
  using binding_contract::C;
  WindowDriver& p = panel();
  p.Click(C::AboutButton);
  p.Click(C::AboutButton);
  EXPECT_EQ(p.AboutWindows(), 1);
  EXPECT_TRUE(p.FocusIsOnAboutOk());
  const std::vector<std::u16string> captions = p.AboutCaptions();
  for (const std::u16string_view caption :
       {u"关于", u"制作人", u"联系方式", u"QuenzartServer GUI 开发组", u"确定"}) {
    EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end())
        << ::testing::PrintToString(std::u16string(caption));
  }

  // The main window works while it is open.
  p.Click(C::StartButton);
  EXPECT_TRUE(p.form().ServerRunning());
  EXPECT_EQ(p.AboutWindows(), 1);

  p.ClickAboutOk();
  EXPECT_EQ(p.AboutWindows(), 0);
  p.Click(C::AboutButton);
  EXPECT_EQ(p.AboutWindows(), 1);
  p.CloseAboutWindow();
  EXPECT_EQ(p.AboutWindows(), 0);

  // Nothing of the main window ran but the Start.
  EXPECT_EQ(EffectsIn(p.fake().journal), Journal{"launch quenzartsrv.exe mode 0"});
  EXPECT_TRUE(p.IsOpen());
}

// Every key in every control, as the key table says. A panel serves the next
// case of its state when the key left it as it was but for a text or a
// selection, which are put back; otherwise the next case gets a new one.
TEST_P(WindowBindingContract, EveryKeyInEveryControlDoesWhatTheKeyTableSays) {
  using binding_contract::C;
  std::unique_ptr<WindowDriver> panels[2];
  for (const KeyCase& c : KeyTable()) {
    SCOPED_TRACE(Describe(c));
    std::unique_ptr<WindowDriver>& panel = panels[static_cast<int>(c.state)];
    if (panel == nullptr) {
      panel = NewPanel();
      if (c.state == PanelState::Running) panel->Click(C::StartButton);
    }
    panel->fake().journal.clear();

    const ControlKind kind = LayoutOf(c.control).kind;
    if (kind == ControlKind::OptionButton) panel->Click(c.control);
    const std::u16string before =
        kind == ControlKind::TextBox ? panel->view().Text(c.control) : u"";
    panel->Focus(c.control);
    if (kind == ControlKind::TextBox) panel->view().SetSelection(c.control, before.size(), 0);
    panel->Press(c.key);

    const KeyOutcome& expected = c.outcome;
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(EffectsIn(panel->fake().journal), expected.effects);
    EXPECT_EQ(panel->form().ServerRunning(), expected.stateAfter == PanelState::Running);
    EXPECT_EQ(panel->AboutWindows(), expected.aboutOpens ? 1 : 0);
    if (expected.focus) {
      EXPECT_EQ(panel->FocusedControl(), *expected.focus);
    } else if (expected.aboutOpens) {
      EXPECT_TRUE(panel->FocusIsOnAboutOk());
    }
    // Every option frame, whatever the key and the control.
    for (const MainControlLayout& option : MainWindowTable().controls) {
      if (option.kind != ControlKind::OptionButton) continue;
      const bool selected = std::find(expected.selected.begin(), expected.selected.end(),
                                      option.id) != expected.selected.end();
      EXPECT_EQ(panel->view().IsSelected(option.id), selected) << Named(option.id);
    }
    if (kind == ControlKind::TextBox) {
      const std::u16string after = panel->view().Text(c.control);
      EXPECT_EQ(after, before + expected.typed);
      if (const std::optional<std::size_t> caret = CaretPosition(expected.caret, after)) {
        EXPECT_EQ(panel->Selection(c.control),
                  (std::pair<std::size_t, std::size_t>{*caret, *caret}))
            << "the caret";
      }
    }

    const bool asItWas = panel->fake().journal.empty() && panel->AboutWindows() == 0 &&
                         panel->form().ServerRunning() == (c.state == PanelState::Running);
    if (!asItWas || ::testing::Test::HasFailure()) {
      panel.reset();
    } else {
      if (kind == ControlKind::TextBox) panel->view().SetText(c.control, before);
      panel->view().Select(C::InternetOption);
      panel->view().Select(C::SpeedClassOff);
    }
  }
}

}  // namespace quenzart::testing
