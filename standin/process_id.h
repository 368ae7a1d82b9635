#pragma once

namespace quenzart::standin {

// The id of the running process, as the system's tools show it.
unsigned long CurrentProcessId();

}  // namespace quenzart::standin
