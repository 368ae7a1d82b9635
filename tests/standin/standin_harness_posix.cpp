#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStopGrace = 5s;

ExitStatus FromWaitStatus(int status) {
  if (WIFEXITED(status)) return {.exited = true, .code = WEXITSTATUS(status)};
  return {.exited = false, .signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace

std::optional<ProcessId> FindRunningStandin() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    std::string program = std::filesystem::read_symlink(entry.path() / "exe", unreadable).string();
    if (unreadable) continue;
    constexpr std::string_view kDeleted = " (deleted)";
    if (program.ends_with(kDeleted)) program.resize(program.size() - kDeleted.size());
    if (std::filesystem::path(program).filename() == "quenzartsrv") return std::stoi(name);
  }
  return std::nullopt;
}

StandinProcess::StandinProcess(const std::filesystem::path& program,
                               const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments)
    : directory_(directory) {
  const std::string programText = program.string();
  const std::string directoryText = directory.string();
  const std::string logText = (directory / "standin.log").string();
  std::vector<std::string> words{programText};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int log = open(logText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int input = open("/dev/null", O_RDONLY);
    if (chdir(directoryText.c_str()) != 0 || log < 0 || input < 0) _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv(programText.c_str(), argv.data());
    _exit(127);
  }
}

StandinProcess::~StandinProcess() {
  if (!exit_) Stop();
}

bool StandinProcess::Running() {
  if (exit_) return false;
  int status = 0;
  const pid_t ended = waitpid(static_cast<pid_t>(pid_), &status, WNOHANG);
  if (ended == pid_) exit_ = FromWaitStatus(status);
  return !exit_;
}

void StandinProcess::Signal(int signal) {
  if (Running()) kill(static_cast<pid_t>(pid_), signal);
}

ExitStatus StandinProcess::Stop() {
  Signal(SIGTERM);
  if (!WaitForExit(kStopGrace)) {
    kill(static_cast<pid_t>(pid_), SIGKILL);
    int status = 0;
    while (waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
    }
    exit_ = FromWaitStatus(status);
  }
  return *exit_;
}

std::optional<int> StandinProcess::OpenSocketCount() const {
  std::error_code error;
  int sockets = 0;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path(), gone).string().starts_with("socket:")) {
      ++sockets;
    }
  }
  if (error) return std::nullopt;
  return sockets;
}

}  // namespace quenzart::standin_test
