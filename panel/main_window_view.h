#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "panel/main_window_controls.h"

namespace quenzart {

// The main window as the handlers see it: plain get and set operations on its
// controls. The welcome-message box separates its lines by CR LF, and its
// positions count a line break as two characters.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual std::u16string Text(MainControlId textBox) const = 0;
  virtual void SetText(MainControlId textBox, std::u16string_view text) = 0;
  virtual bool IsSelected(MainControlId option) const = 0;
  // Selects an option button and clears the others of its frame.
  virtual void Select(MainControlId option) = 0;
  virtual void SetEnabled(MainControlId button, bool enabled) = 0;
  virtual void SetCaption(MainControlId label, std::u16string_view caption) = 0;
  virtual void SetSelection(MainControlId textBox, std::size_t start, std::size_t length) = 0;
  // Shows the About window modeless, creating it when it is not open.
  virtual void ShowAboutWindow() = 0;
};

}  // namespace quenzart
