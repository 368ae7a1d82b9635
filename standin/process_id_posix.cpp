#include <unistd.h>

#include "standin/process_id.h"

namespace quenzart::standin {

unsigned long CurrentProcessId() {
  return static_cast<unsigned long>(getpid());
}

}  // namespace quenzart::standin
