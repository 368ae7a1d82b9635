#pragma once

#include <string>
#include <vector>

namespace quenzart {

// Starts path with argv detached from the panel: in a session of its own, in
// the current directory, its standard streams on /dev/null, with no other
// descriptor of the panel and default signal handling, as a grandchild that
// init reaps; with the panel's environment, or the given one ("NAME=VALUE"
// entries). Returns 0, or the errno of the failed start.
int SpawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                  const std::vector<std::string>* environment = nullptr);

// Sends the process of pidfd SIGTERM, then SIGKILL if it is still there when
// the grace is over, from a detached grandchild, so that the panel neither
// waits nor leaves a child behind. The caller keeps pidfd and closes it.
void SignalDetached(int pidfd, long long graceMilliseconds);

}  // namespace quenzart
