#include "standin/process_setup.h"

namespace quenzart::standin {

// Shared libraries are found by the loader's own rules here, which never
// look in the current directory.
void SetUpProcess() {}

}  // namespace quenzart::standin
