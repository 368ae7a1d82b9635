#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quenzart {

// A program file that a search found.
struct FoundProgram {
  std::string path;
  int error = 0;  // set when the file is there but cannot be executed
};

// The name as given, then without ".exe", as Windows tries a program name.
std::vector<std::string> NameVariants(const std::string& name);

// Looks for a program as Windows does for a name without a path: in each
// directory in turn, under the name as given and then without ".exe". The
// first file found ends the search, whether it can be executed or not. A name
// with a "/" is a path and is looked for only there.
std::optional<FoundProgram> FindProgram(const std::string& name,
                                        const std::vector<std::string>& directories);

// The directories on PATH, in order, empty entries left out.
std::vector<std::string> PathDirectories();

// The directory of the running program file.
std::string RunningProgramDirectory();

}  // namespace quenzart
