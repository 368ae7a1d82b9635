#pragma once

#include <string_view>

namespace quenzart {

// What the window toolkit does for the handlers beyond the window's controls.
class ProgramControl {
 public:
  virtual ~ProgramControl() = default;
  // Shows a failure to the operator in a message box and returns when it is closed.
  virtual void ReportFailure(std::u16string_view message) = 0;
  // Ends the whole program, every window with it, with no further window event.
  virtual void EndProgram() = 0;
};

}  // namespace quenzart
