#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/main_window_controls.h"
#include "panel/main_window_layout.h"
#include "tests/support/fakes.h"
#include "tests/support/layout_of.h"

// What every key does in every control of the main window, in the initial
// and the running state: one table of expectations that the Qt window and
// the Win32 window both meet. No key closes the window, and none clicks a
// button except Space on a focused button, as on Windows.
namespace quenzart::testing {

enum class Key { Escape, Enter, Tab, ShiftTab, Up, Down, Left, Right, Space };
inline constexpr Key kKeys[] = {Key::Escape, Key::Enter, Key::Tab,   Key::ShiftTab, Key::Up,
                                Key::Down,   Key::Left,  Key::Right, Key::Space};

inline std::string_view KeyName(Key key) {
  constexpr std::string_view names[] = {"Esc",  "Enter", "Tab",   "Shift+Tab", "Up",
                                        "Down", "Left",  "Right", "Space"};
  return names[static_cast<int>(key)];
}

// The running state is the one a Start click leads to.
enum class PanelState { Initial, Running };

// Where the caret of a text box stands after the key.
enum class Caret {
  Open,     // the row does not say: the focus left, or the key moves by lines
  AtEnd,    // at the end of the text
  OneBack,  // one character before the end, a line break being one character
};

struct KeyOutcome {
  // The control with the focus afterwards; none: the About window has it.
  std::optional<MainControlId> focus;
  // The option selected in each option frame afterwards, in the order of
  // key_table::kOptionFrames.
  std::vector<MainControlId> selected;
  // What the key adds to a text box whose caret stands at the end.
  std::u16string typed;
  Caret caret = Caret::Open;
  // The journal, less the settings files that a Start writes: what a
  // button's click did. Empty for every key but Space on a button.
  Journal effects;
  bool aboutOpens = false;
  PanelState stateAfter = PanelState::Initial;
};

struct KeyCase {
  PanelState state;
  MainControlId control;  // focused before the key; an option button is selected first, as a click does
  Key key;
  KeyOutcome outcome;
};

// A journal without the creating, writing and closing of files.
inline Journal EffectsIn(const Journal& journal) {
  Journal effects;
  for (const std::string& line : journal) {
    const bool file =
        line.starts_with("create ") || line.starts_with("write ") || line.starts_with("close ");
    if (!file) effects.push_back(line);
  }
  return effects;
}

// Where the caret stands in a text box that holds the text, a line break
// counting two as the panel counts; none when the outcome leaves it open.
inline std::optional<std::size_t> CaretPosition(Caret caret, const std::u16string& text) {
  switch (caret) {
    case Caret::Open:
      return std::nullopt;
    case Caret::AtEnd:
      return text.size();
    case Caret::OneBack:
      if (text.empty()) return 0;
      return text.size() - (text.ends_with(u"\r\n") ? 2 : 1);
  }
  return std::nullopt;
}

inline std::string Describe(const KeyCase& c) {
  return std::string(KeyName(c.key)) + " in " + Named(c.control) +
         (c.state == PanelState::Running ? ", running" : ", initial state");
}

namespace key_table {

using C = MainControlId;

inline constexpr C kConnectionOptions[] = {C::LanOption, C::InternetOption};
inline constexpr C kOptionFrames[] = {C::ConnectionTypeFrame, C::SpeedClassFrame};

// Tab stops in tab index order; a frame stands for its selected option.
inline constexpr C kTabStops[] = {
    C::ServerNameBox,    C::LocationBox,         C::HomePageBox,     C::MaxUsersBox,
    C::PortBox,          C::ConnectionTypeFrame, C::ServerIpBox,     C::MaxPingBox,
    C::SpeedClassFrame,  C::WelcomeMessageBox,   C::FloodSecondsBox, C::FloodCountBox,
    C::ExitButton,       C::AboutButton,         C::StopButton,      C::StartButton,
    C::StatusPageButton,
};

inline bool IsDisabledIn(PanelState state, C button) {
  return state == PanelState::Initial ? button == C::StopButton || button == C::StatusPageButton
                                      : button == C::StartButton;
}

inline std::vector<C> OptionsOf(C frame) {
  if (frame == C::ConnectionTypeFrame)
    return {std::begin(kConnectionOptions), std::end(kConnectionOptions)};
  return {std::begin(kSpeedClassOptions), std::end(kSpeedClassOptions)};
}

// The option a frame has selected in a new window.
inline C DefaultOption(C frame) {
  for (const C option : OptionsOf(frame)) {
    if (LayoutOf(option).flags.selected) return option;
  }
  return OptionsOf(frame).front();
}

// Every frame at its default selection, but the frame of the given option,
// which has that option selected.
inline std::vector<C> SelectionWith(std::optional<C> option) {
  std::vector<C> selected;
  for (const C frame : kOptionFrames) {
    const bool itsFrame = option && LayoutOf(*option).container == frame;
    selected.push_back(itsFrame ? *option : DefaultOption(frame));
  }
  return selected;
}

// The tab stops of a state, with the focused option standing for its frame
// and the other frame at its default selection.
inline std::vector<C> TabCycle(PanelState state, C focused) {
  std::vector<C> cycle;
  for (const C stop : kTabStops) {
    if (stop == C::ConnectionTypeFrame || stop == C::SpeedClassFrame) {
      const std::vector<C> options = OptionsOf(stop);
      const bool holdsFocus = std::find(options.begin(), options.end(), focused) != options.end();
      cycle.push_back(holdsFocus ? focused : DefaultOption(stop));
    } else if (!IsDisabledIn(state, stop)) {
      cycle.push_back(stop);
    }
  }
  return cycle;
}

inline C Neighbour(const std::vector<C>& ring, C from, bool next) {
  const auto at =
      static_cast<std::size_t>(std::find(ring.begin(), ring.end(), from) - ring.begin());
  return ring[(at + (next ? 1 : ring.size() - 1)) % ring.size()];
}

// What a key that does nothing leaves: the focus where it was, every option
// frame as it was (an option button focused having been selected first).
inline KeyOutcome NothingDoneIn(PanelState state, C control) {
  const bool option = LayoutOf(control).kind == ControlKind::OptionButton;
  KeyOutcome outcome;
  outcome.focus = control;
  outcome.selected = SelectionWith(option ? std::optional<C>(control) : std::nullopt);
  outcome.stateAfter = state;
  return outcome;
}

// What a click of a push button does, Space on it being a click.
inline KeyOutcome ClickOf(PanelState state, C button) {
  const std::string stop = "launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0";
  KeyOutcome click = NothingDoneIn(state, button);
  switch (button) {
    case C::StartButton:
      // Start: the server is launched; Start is disabled, and the focus moves
      // on in tab order past Stop and the status button, still disabled then.
      click.effects = {"launch quenzartsrv.exe mode 0"};
      click.stateAfter = PanelState::Running;
      click.focus = C::ServerNameBox;
      break;
    case C::StopButton:
      // Stop: the server is stopped; the focus moves on to Start.
      click.effects = {stop};
      click.stateAfter = PanelState::Initial;
      click.focus = C::StartButton;
      break;
    case C::StatusPageButton:
      // The status page, minimized.
      click.effects = {"launch explorer.exe http://10.0.0.5:27888 mode 2"};
      break;
    case C::AboutButton:
      // About: its window opens with the focus on its OK.
      click.aboutOpens = true;
      click.focus = std::nullopt;
      break;
    case C::ExitButton:
      // Exit: the server is stopped if it runs, and the program ends (which
      // the recording fakes only note).
      click.effects =
          state == PanelState::Running ? Journal{stop, "end program"} : Journal{"end program"};
      break;
    default:
      break;
  }
  return click;
}

inline KeyOutcome OutcomeOf(PanelState state, C control, Key key) {
  const ControlKind kind = LayoutOf(control).kind;
  KeyOutcome outcome = NothingDoneIn(state, control);
  // A text box's caret stays at the end unless the key says otherwise.
  if (kind == ControlKind::TextBox) outcome.caret = Caret::AtEnd;
  switch (key) {
    case Key::Escape:
      break;
    case Key::Enter:
      if (control == C::WelcomeMessageBox) outcome.typed = u"\r\n";
      break;
    case Key::Tab:
    case Key::ShiftTab:
      outcome.focus = Neighbour(TabCycle(state, control), control, key == Key::Tab);
      outcome.caret = Caret::Open;
      break;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
      // Within an option frame, wrapping round, selecting as they go; a text
      // box moves its caret (Up and Down by lines, as each toolkit has it);
      // a push button is a group of its own.
      if (kind == ControlKind::OptionButton) {
        const C frame = *LayoutOf(control).container;
        outcome.focus = Neighbour(OptionsOf(frame), control, key == Key::Down || key == Key::Right);
        outcome.selected = SelectionWith(outcome.focus);
      }
      if (kind == ControlKind::TextBox && key == Key::Left) outcome.caret = Caret::OneBack;
      if (kind == ControlKind::TextBox && (key == Key::Up || key == Key::Down)) {
        outcome.caret = Caret::Open;
      }
      break;
    case Key::Space:
      if (kind == ControlKind::TextBox) outcome.typed = u" ";
      if (kind == ControlKind::Button) return ClickOf(state, control);
      break;
  }
  return outcome;
}

}  // namespace key_table

// Every control that can take the focus in a state × every key.
inline std::vector<KeyCase> KeyTable() {
  std::vector<KeyCase> table;
  for (const PanelState state : {PanelState::Initial, PanelState::Running}) {
    for (const MainControlLayout& control : MainWindowTable().controls) {
      if (control.kind == ControlKind::Label || control.kind == ControlKind::Frame) continue;
      if (key_table::IsDisabledIn(state, control.id)) continue;
      for (const Key key : kKeys) {
        table.push_back({state, control.id, key, key_table::OutcomeOf(state, control.id, key)});
      }
    }
  }
  return table;
}

}  // namespace quenzart::testing
