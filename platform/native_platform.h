#pragma once

#include <memory>

#include "platform/platform.h"

namespace quenzart {

// The real platform operations of the system the panel runs on.
class NativePlatform {
 public:
  explicit NativePlatform(ProgramControl& program);
  ~NativePlatform();
  NativePlatform(const NativePlatform&) = delete;
  NativePlatform& operator=(const NativePlatform&) = delete;

  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// A descriptor that an event loop watches: it becomes readable when the system
// asks the program to end (on POSIX: SIGTERM, SIGHUP or SIGINT). -1 where
// there is no such thing (Windows ends a session through the window instead).
int TerminationRequestDescriptor();

// Takes the requests pending on that descriptor, so that it is no longer
// readable; true when there was at least one.
bool TakeTerminationRequests();

}  // namespace quenzart
