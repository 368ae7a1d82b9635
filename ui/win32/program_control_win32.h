#pragma once

#include <windows.h>

#include <functional>

#include "panel/program_control.h"

namespace quenzart {

// Message boxes titled with the program's name, and the end of the program
// through the message loop.
class Win32ProgramControl final : public ProgramControl {
 public:
  // onEnd destroys the program's windows when the program ends.
  explicit Win32ProgramControl(std::function<void()> onEnd = {}) : onEnd_(std::move(onEnd)) {}

  void SetMessageOwner(HWND owner) { owner_ = owner; }
  void ReportFailure(std::u16string_view message) override;
  void EndProgram() override;

 private:
  HWND owner_ = nullptr;
  std::function<void()> onEnd_;
};

}  // namespace quenzart
