#include <windows.h>

#include "standin/process_id.h"

namespace quenzart::standin {

unsigned long CurrentProcessId() {
  return GetCurrentProcessId();
}

}  // namespace quenzart::standin
