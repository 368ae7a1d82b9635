#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace quenzart::bench {

// The benchmark programs of one Windows build, as its bench-files.txt names
// them (bench/windows/CMakeLists.txt): startup, bare_window, and where the
// build has them, program (the shipped program file), start and ends_at_once.
struct WindowsBuild {
  std::string target;
  std::map<std::string, std::string> files;

  bool Has(const std::string& name) const { return files.count(name) > 0; }
  const std::string& File(const std::string& name) const { return files.at(name); }
};

WindowsBuild ReadWindowsBuild(const std::string& target, const std::string& listPath);

// The name under which Windows programs under Wine see a POSIX path (drive Z:
// is the root of the file system).
std::string WindowsPath(const std::string& path);

// Runs a Windows program under Wine (in the prefix that WINEPREFIX names) and
// returns what it printed; throws with its errors when it fails.
std::string RunUnderWine(const std::vector<std::string>& arguments, const std::string& errorLog);

// The samples of one column of the lines a Windows benchmark prints:
// "product|floor VALUE...", column 0 being the first value.
PairedSamples ParseSamples(const std::string& output, int column);

// The DLLs a Windows program file imports, from its import table.
std::vector<std::string> ImportedDlls(const std::string& path);

// True for the DLLs every Windows installation has, which the program may
// import without one beside it: packaging/windows/windows-dlls.txt.
bool IsSystemDll(const std::string& name);

}  // namespace quenzart::bench
