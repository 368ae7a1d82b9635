#include "panel/session_end.h"

#include "panel/main_window.h"

namespace quenzart {

void SessionEnd::Ending() {
  if (form_ != nullptr) form_->EndSession();
}

}  // namespace quenzart
