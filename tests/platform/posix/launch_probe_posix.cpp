// Started by the launcher tests: writes what a started program finds about
// itself into probe.txt in its current directory, one fact per line.
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  std::ostringstream report;
  report << "argc=" << argc << "\n";
  for (int i = 1; i < argc; ++i) report << "arg=" << argv[i] << "\n";
  report << "sid=" << getsid(0) << "\n";
  report << "ppid=" << getppid() << "\n";
  char cwd[4096];
  report << "cwd=" << (getcwd(cwd, sizeof cwd) ? cwd : "?") << "\n";
  std::string fds;
  if (DIR* directory = opendir("/proc/self/fd")) {
    const int own = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
      if (entry->d_name[0] == '.' || std::stoi(entry->d_name) == own) continue;
      fds += std::string(entry->d_name) + ",";
    }
    closedir(directory);
  }
  report << "fds=" << fds << "\n";
  char stdinTarget[256] = {};
  (void)!readlink("/proc/self/fd/0", stdinTarget, sizeof stdinTarget - 1);
  report << "stdin=" << stdinTarget << "\n";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) report << line << "\n";
  }
  std::ofstream("probe.txt.new") << report.str();
  rename("probe.txt.new", "probe.txt");
  return 0;
}
