#pragma once

#include <chrono>

namespace quenzart {

// A panel ended in the middle of a Start (killed, or the machine losing
// power) leaves its new file beside the settings file it was replacing. The
// next file written there removes such a file only when its writer's process
// id names no process running here and the file is at least this old by its
// own time stamp. A server folder on a network share may be written by panels
// on other machines (or in other Wine prefixes, or other PID namespaces),
// whose ids mean nothing here: the age keeps their files from being removed
// between their close and their rename. The age is measured against the new
// file just made in the same folder, so that the clock of the machine that
// holds the folder counts, not this one's.
inline constexpr std::chrono::minutes kLeftoverAge{10};

}  // namespace quenzart
