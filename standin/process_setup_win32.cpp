#include "platform/win32/dll_search_win32.h"
#include "standin/process_setup.h"

namespace quenzart::standin {

void SetUpProcess() {
  KeepDllSearchToTheSystemFolder();
}

}  // namespace quenzart::standin
