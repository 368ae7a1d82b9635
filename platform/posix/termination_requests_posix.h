#pragma once

namespace quenzart {

// The system's requests that the program end (SIGTERM, SIGHUP or SIGINT), as
// a descriptor that an event loop watches: it becomes readable when one
// arrives. The first call installs the signal handlers; -1 when it cannot.
int TerminationRequestDescriptor();

// Takes the requests pending on that descriptor, so that it is no longer
// readable; true when there was at least one.
bool TakeTerminationRequests();

}  // namespace quenzart
