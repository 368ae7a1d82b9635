#pragma once

#include <stdexcept>

#include "panel/main_window_layout.h"

namespace quenzart {

// The row of a main-window control in its layout table, for the fakes and
// for the tests' messages.
inline const MainControlLayout& LayoutOf(MainControlId id) {
  for (const MainControlLayout& control : MainWindowTable().controls) {
    if (control.id == id) return control;
  }
  throw std::logic_error("control without a layout");
}

}  // namespace quenzart
