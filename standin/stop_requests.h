#pragma once

#include <memory>
#include <vector>

#include "standin/socket_io.h"

namespace quenzart::standin {

// The ways the system asks the stand-in to end, seen by its wait loop so that
// it ends in order and removes its pid file.
// - POSIX: SIGTERM, SIGINT and SIGHUP, taken through a signalfd that the loop
//   waits on, so that no handler runs at all. With ignoreTerm, SIGTERM is
//   ignored instead, so that a stop must fall back to SIGKILL. SIGPIPE is
//   ignored: a client that goes away is no reason to end.
// - Windows: Ctrl+C, Ctrl+Break, the console window closing, log-off and
//   shut-down. They arrive on a thread of their own, so the loop looks for
//   them at least every kStopCheckMilliseconds. A close lets the process live
//   only until its handler returns: the handler waits for the loop to finish.
//   TerminateProcess cannot be seen at all, and ignoreTerm changes nothing.
class StopRequests {
 public:
  explicit StopRequests(bool ignoreTerm);  // throws FatalError
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // Appends what the loop must wait on, if anything.
  void AddWaitEntries(std::vector<WaitEntry>& entries) const;
  // The loop's wait, shortened where requests cannot wake it.
  int LimitWait(int timeoutMilliseconds) const;
  // The name of a pending request, such as "SIGTERM"; null when none is.
  const char* TakePending();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quenzart::standin
