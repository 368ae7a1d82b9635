#include "tests/app/clicking_panel.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace quenzart::testing {

struct ClickingPanel::Process {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
};

std::filesystem::path ClickingPanelPath() {
  return QUENZART_CLICKING_PANEL_PATH;
}

void PlaceQuickServer(const std::filesystem::path& folder) {
  std::filesystem::copy_file("/bin/true", folder / "quenzartsrv");
}

// A detached server is no child of the test: its program file, one of the
// copies under the folder, tells it.
void WaitForQuickServers(const std::filesystem::path& folder) {
  const auto anyRuns = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const auto program = std::filesystem::read_symlink(entry.path() / "exe", error);
      if (!error && program.parent_path().parent_path() == folder &&
          program.filename() == "quenzartsrv") {
        return true;
      }
    }
    return false;
  };
  WaitUntil([&] { return !anyRuns(); }, std::chrono::seconds(10));
}

void PauseMicroseconds(int microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

ClickingPanel::ClickingPanel(const std::filesystem::path& directory, const std::string& name,
                             const std::string& mode, int pauseMicroseconds)
    : process_(new Process) {
  // A panel that has ended makes a Start request fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2];
  int fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const std::string program = ClickingPanelPath().string();
  const std::string pause = std::to_string(pauseMicroseconds);
  std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()),
                               const_cast<char*>(mode.c_str())};
  if (pauseMicroseconds > 0) arguments.push_back(const_cast<char*>(pause.c_str()));
  arguments.push_back(nullptr);
  const int error =
      posix_spawn(&process_->pid, program.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  process_->input = toChild[1];
  process_->output = fromChild[0];
  if (error != 0) {
    process_->pid = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

ClickingPanel::~ClickingPanel() {
  Kill();
  CloseInput();
  if (process_->output >= 0) close(process_->output);
  delete process_;
}

bool ClickingPanel::ReadMore() {
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(process_->output, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

void ClickingPanel::ClickStart() {
  const char byte = 's';
  while (write(process_->input, &byte, 1) < 0 && errno == EINTR) {
  }
}

void ClickingPanel::CloseInput() {
  if (process_->input >= 0) close(process_->input);
  process_->input = -1;
}

void ClickingPanel::Kill() {
  if (process_->pid <= 0) return;
  kill(process_->pid, SIGKILL);
  Wait();
  // What it wrote is in the pipe now; a server it started may hold the
  // pipe's other end for longer.
  fcntl(process_->output, F_SETFL, fcntl(process_->output, F_GETFL) | O_NONBLOCK);
}

int ClickingPanel::Wait() {
  if (process_->pid <= 0) return -1;
  int status = 0;
  while (waitpid(process_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  process_->pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quenzart::testing
