#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace quenzart {

// The processes of this user but the calling one whose executable file is
// named imageName, or imageName without ".exe", ASCII letters compared without
// regard to case; and those in which Wine runs a Windows program file of that
// name (see WineImageName). Processes that have ended but are not reaped yet
// are not among them.
std::vector<int> FindProcessesByImageName(const std::u16string& imageName);

// Ends the one process that FindProcessesByImageName finds: SIGTERM, then
// SIGKILL after the grace, from a detached child, through a pidfd, so that
// an id that passes to another process meanwhile is never signalled. With
// none, nothing is to be done; with several, none is ended and the failure
// says how many run.
[[nodiscard]] Outcome EndTheProcessNamed(const std::u16string& imageName,
                                         std::chrono::milliseconds grace);

}  // namespace quenzart
