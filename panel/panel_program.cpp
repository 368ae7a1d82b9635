#include "panel/panel_program.h"

#include "platform/native_platform.h"
#include "server/command_lines.h"

namespace quenzart {

int RunPanelProgram(PanelBinding& binding) {
  NativePlatform native(&StopCommandImageName);
  Form1 form(binding.view(), binding.program(), native.platform());
  binding.Attach(form);
  form.Load();
  return binding.ShowAndRun();
}

}  // namespace quenzart
