#pragma once

// What every implementation of the main window's view must do, whatever draws
// it: the recording view of the handler tests, the Qt window, the Win32
// window. Include this header in one source file of a test program and
// instantiate the suite with a factory of the view under test:
//
//   INSTANTIATE_TEST_SUITE_P(
//       Qt, MainWindowViewContract,
//       ::testing::Values(FactoryOf<ViewUnderTest, QtViewUnderTest>("QtWindow")),
//       ::testing::PrintToStringParamName());
//
// Every handler test that runs on the recording view thereby holds for the
// real windows too.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "panel/main_window_layout.h"
#include "panel/main_window_view.h"
#include "tests/support/contract_subject.h"

namespace quenzart::testing {

// A view together with what only its toolkit can tell: whether a button is
// enabled, a label's caption and the text a box shows as selected.
class ViewUnderTest {
 public:
  virtual ~ViewUnderTest() = default;
  virtual MainWindowView& view() = 0;
  virtual bool IsEnabled(MainControlId button) = 0;
  virtual std::u16string Caption(MainControlId label) = 0;
  // The selected text of a text box, line breaks as CR LF.
  virtual std::u16string SelectedText(MainControlId textBox) = 0;
};

using ViewFactory = SubjectFactory<ViewUnderTest>;

class MainWindowViewContract : public ::testing::TestWithParam<ViewFactory> {
 protected:
  void SetUp() override { subject_ = GetParam().make(); }
  MainWindowView& view() { return subject_->view(); }
  ViewUnderTest& subject() { return *subject_; }

 private:
  std::unique_ptr<ViewUnderTest> subject_;
};

inline bool IsTextBox(const MainControlLayout& control) {
  return control.kind == ControlKind::TextBox;
}

TEST_P(MainWindowViewContract, ANewViewShowsTheTable) {
  for (const MainControlLayout& control : MainWindowTable().controls) {
    const std::string name(control.name);
    switch (control.kind) {
      case ControlKind::TextBox:
        EXPECT_EQ(view().Text(control.id), control.caption) << name << control.index;
        break;
      case ControlKind::OptionButton:
        EXPECT_EQ(view().IsSelected(control.id), control.flags.selected) << name << control.index;
        break;
      case ControlKind::Button:
        EXPECT_EQ(subject().IsEnabled(control.id), control.flags.enabled) << name;
        break;
      case ControlKind::Label:
        EXPECT_EQ(subject().Caption(control.id), control.caption) << name << control.index;
        break;
      case ControlKind::Frame:
        break;
    }
  }
}

// Each box keeps exactly what it was given, and no box shares another's text.
TEST_P(MainWindowViewContract, TextsRoundTripExactly) {
  const std::u16string values[] = {
      u"",
      u"  blanks  around  ",
      u"服务器 名\u00A0no-break",
      u"a=b;c@d\"e\"'f'",
      u"http://x/?y=1&z",
  };
  for (const std::u16string& value : values) {
    int serial = 0;
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (!IsTextBox(control)) continue;
      view().SetText(control.id, value + std::u16string(1, static_cast<char16_t>(u'0' + serial++)));
    }
    serial = 0;
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (!IsTextBox(control)) continue;
      EXPECT_EQ(view().Text(control.id),
                value + std::u16string(1, static_cast<char16_t>(u'0' + serial++)))
          << control.name << control.index;
    }
  }
}

// The welcome box holds lines separated by CR LF, empty lines and a break at
// the end included, and counts a line break as two positions.
TEST_P(MainWindowViewContract, WelcomeBoxKeepsItsLinesAndCountsABreakAsTwo) {
  const std::u16string text = u"第一行\r\n\r\nab\u00A0c\r\n末行\r\n";
  view().SetText(MainControlId::WelcomeMessageBox, text);
  EXPECT_EQ(view().Text(MainControlId::WelcomeMessageBox), text);

  struct Case {
    std::size_t start, length;
    std::u16string selected;
  };
  const Case cases[] = {
      {0, 3, u"第一行"}, {7, 4, u"ab\u00A0c"}, {13, 2, u"末行"}, {0, 7, u"第一行\r\n\r\n"},
      {17, 0, u""},   // the empty selection at the end
      {100, 5, u""},  // beyond the end: the end
  };
  for (const Case& c : cases) {
    view().SetSelection(MainControlId::WelcomeMessageBox, c.start, c.length);
    EXPECT_EQ(subject().SelectedText(MainControlId::WelcomeMessageBox), c.selected)
        << c.start << "+" << c.length;
  }
}

TEST_P(MainWindowViewContract, SelectClearsTheOtherButtonsOfItsFrameOnly) {
  view().Select(MainControlId::SpeedClass20Fps);
  view().Select(MainControlId::LanOption);
  for (const MainControlId option : kSpeedClassOptions) {
    EXPECT_EQ(view().IsSelected(option), option == MainControlId::SpeedClass20Fps);
  }
  EXPECT_TRUE(view().IsSelected(MainControlId::LanOption));
  EXPECT_FALSE(view().IsSelected(MainControlId::InternetOption));

  view().Select(MainControlId::InternetOption);
  view().Select(MainControlId::InternetOption);  // selecting the selected one changes nothing
  EXPECT_TRUE(view().IsSelected(MainControlId::InternetOption));
  EXPECT_FALSE(view().IsSelected(MainControlId::LanOption));
  EXPECT_TRUE(view().IsSelected(MainControlId::SpeedClass20Fps));
}

TEST_P(MainWindowViewContract, ButtonsAndCaptionsTakeWhatTheyAreGiven) {
  for (const MainControlId button :
       {MainControlId::StartButton, MainControlId::StopButton, MainControlId::StatusPageButton}) {
    view().SetEnabled(button, false);
    EXPECT_FALSE(subject().IsEnabled(button));
    view().SetEnabled(button, true);
    EXPECT_TRUE(subject().IsEnabled(button));
  }
  for (const std::u16string caption :
       {u"Quenzart服务器端正在运行.....", u"", u"Quenzart服务器端已停止运行"}) {
    view().SetCaption(MainControlId::StatusLine, caption);
    EXPECT_EQ(subject().Caption(MainControlId::StatusLine), caption);
  }
}

}  // namespace quenzart::testing
