#pragma once

#include <string>

#include "standin/fatal_error.h"

namespace quenzart::standin {

// "what: reason" for a Windows error code, the reason in the system's words.
FatalError WindowsError(const std::string& what, unsigned long code);

}  // namespace quenzart::standin
