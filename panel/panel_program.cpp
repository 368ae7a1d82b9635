#include "panel/panel_program.h"

namespace quenzart {

int RunPanelProgram(PanelBinding& binding, Platform& platform) {
  MainWindow form(binding.view(), binding.program(), platform);
  binding.Attach(form);
  form.Load();
  return binding.ShowAndRun();
}

}  // namespace quenzart
