#include "tests/support/test_processes_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/posix/named_processes_posix.h"

namespace quenzart::testing {

std::filesystem::path StandInPath() {
  return QUENZART_STANDIN_PATH;
}
std::filesystem::path ProbePath() {
  return QUENZART_PROBE_PATH;
}

std::vector<int> FindStandIns() {
  return FindProcessesByImageName(u"quenzartsrv");
}
bool OtherStandInRunning() {
  return !FindStandIns().empty();
}

pid_t StartChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& directory) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string log = (directory / "child.log").string();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) throw std::runtime_error("fork failed");
  return child;
}

bool ChildEnds(pid_t child, std::chrono::milliseconds within) {
  return WaitUntil(
      [child] {
        int status = 0;
        return waitpid(child, &status, WNOHANG) == child;
      },
      within);
}

void EndChild(pid_t child) {
  if (kill(child, SIGTERM) != 0) {
    waitpid(child, nullptr, WNOHANG);
    return;
  }
  if (!ChildEnds(child, std::chrono::seconds(5))) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

bool ProcessGone(pid_t process) {
  if (kill(process, 0) != 0) return true;
  // A zombie that another parent has not reaped yet has ended too.
  const std::string stat = "/proc/" + std::to_string(process) + "/stat";
  char buffer[512] = {};
  const int fd = open(stat.c_str(), O_RDONLY);
  if (fd < 0) return true;
  const ssize_t got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  const char* end = got > 0 ? strrchr(buffer, ')') : nullptr;
  return end != nullptr && end[1] == ' ' && end[2] == 'Z';
}

void EndDetached(pid_t process) {
  if (process <= 0 || ProcessGone(process)) return;
  kill(process, SIGTERM);
  if (!WaitUntil([process] { return ProcessGone(process); }, std::chrono::seconds(5))) {
    kill(process, SIGKILL);
    WaitUntil([process] { return ProcessGone(process); }, std::chrono::seconds(5));
  }
}

}  // namespace quenzart::testing
