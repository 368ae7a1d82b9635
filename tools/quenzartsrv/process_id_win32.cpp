#include <windows.h>

#include "tools/quenzartsrv/process_id.h"

namespace quenzart::standin {

unsigned long CurrentProcessId() {
  return GetCurrentProcessId();
}

}  // namespace quenzart::standin
