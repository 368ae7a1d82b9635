#include "panel/session_end.h"

#include "panel/form1.h"

namespace quenzart {

void SessionEnd::Ending() {
  if (form_ == nullptr || ended_) return;
  ended_ = true;
  form_->EndSession();
}

}  // namespace quenzart
