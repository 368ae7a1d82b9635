#pragma once

#include <optional>
#include <string>

namespace quenzart {

// Whether the file is a Windows program: "MZ", then a "PE" header where the
// DOS header says.
bool IsWindowsProgramFile(const std::string& path);

// The base name of the Windows program that Wine runs in process pid, whose
// executable file is named executable: Wine shows such a process with its
// loader as the executable and the program's Windows path
// ("Z:\dir\quenzartsrv.exe") as the first word of its command line. Nothing
// when the process is not one of Wine's.
std::optional<std::string> WineImageName(int pid, const std::string& executable);

}  // namespace quenzart
