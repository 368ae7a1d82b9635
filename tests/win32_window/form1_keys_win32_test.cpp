#include <windows.h>

#include <memory>
#include <string>

#include "panel/form2_layout.h"
#include "tests/form1_key_table.h"
#include "tests/win32_window/window_driving.h"

namespace quenzart::testing {
namespace {

WPARAM VirtualKeyOf(Key key) {
  switch (key) {
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Enter:
      return VK_RETURN;
    case Key::Tab:
    case Key::ShiftTab:
      return VK_TAB;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Space:
      return VK_SPACE;
  }
  return 0;
}

// Each key through the program's own message loop, as the operator presses
// it: the window stays open, the focus goes where the table says, and no
// button is clicked but by Space. A panel serves the next case of its state
// when the key left it as it was but for a text or a selection, which are
// put back; otherwise the next case gets a new one.
TEST(Win32WindowKeys, EveryKeyInEveryControlDoesWhatTheTableSays) {
  std::unique_ptr<Win32Panel> panels[2];
  for (const KeyCase& c : KeyTable()) {
    SCOPED_TRACE(Describe(c));
    std::unique_ptr<Win32Panel>& panel = panels[static_cast<int>(c.state)];
    if (panel == nullptr) {
      panel = std::make_unique<Win32Panel>();
      if (c.state == PanelState::Running) Click(panel->Get(ControlId::StartButton));
    }
    panel->fake.journal.clear();

    HWND control = panel->Get(c.control);
    const ControlKind kind = LayoutOf(c.control).kind;
    if (kind == ControlKind::OptionButton) Click(control);
    const std::u16string before = kind == ControlKind::TextBox ? WindowText(control) : u"";
    SetFocus(control);
    if (kind == ControlKind::TextBox) {
      SendMessageW(control, EM_SETSEL, before.size(), before.size());
    }
    PressKey(control, VirtualKeyOf(c.key), c.key == Key::ShiftTab);

    const KeyOutcome& expected = c.outcome;
    EXPECT_TRUE(panel->window.IsOpen() && IsWindowVisible(panel->window.Handle()));
    EXPECT_EQ(EffectsIn(panel->fake.journal), expected.effects);
    EXPECT_EQ(panel->form.ServerRunning, expected.stateAfter == PanelState::Running);
    EXPECT_EQ(panel->window.About() != nullptr, expected.aboutOpens);
    if (expected.focus) {
      EXPECT_EQ(GetFocus(), panel->Get(*expected.focus))
          << "the focus is in control " << GetDlgCtrlID(GetFocus()) - kFirstControlId;
    } else if (panel->window.About() != nullptr) {
      EXPECT_EQ(GetFocus(), panel->window.About()->Control(AboutControlId::OkButton));
    }
    if (expected.selected) {
      EXPECT_TRUE(IsChecked(panel->Get(*expected.selected)));
    }
    if (kind == ControlKind::TextBox) {
      EXPECT_EQ(WindowText(control), before + expected.typed);
    }

    const bool asItWas = panel->fake.journal.empty() && panel->window.About() == nullptr &&
                         panel->form.ServerRunning == (c.state == PanelState::Running);
    if (!asItWas || ::testing::Test::HasFailure()) {
      panel.reset();
    } else {
      if (kind == ControlKind::TextBox) panel->window.SetText(c.control, before);
      panel->window.Select(ControlId::InternetOption);
      panel->window.Select(ControlId::SpeedClassOff);
    }
  }
}

}  // namespace
}  // namespace quenzart::testing
