/*
 * Starts the clicking panel program as a child process, with its standard input and output on two
 * pipes, and lets a test drive it. ClickStart writes one byte to the child's input, and ReadLine
 * splits what the child prints into lines. CloseInput, Kill and Wait end the child; Kill and Wait
 * set pid_ to -1 and CloseInput sets input_ to -1, so the destructor ends and closes only what is
 * still open.
 */
#include "tests/clicking_panel.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

// posix_spawn takes the environment explicitly, so the child gets this process's environment.
extern char** environ;

namespace quenzart::testing {

std::filesystem::path ClickingPanelPath() {
  return QUENZART_CLICKING_PANEL_PATH;
}

ClickingPanel::ClickingPanel(const std::filesystem::path& directory, const std::string& name,
                             const std::string& mode) {
  // A panel that has ended makes a Start request fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2];
  int fromChild[2];
  // With O_CLOEXEC the child inherits none of the parent's pipe ends. The dup2 copies onto
  // standard input and output do not carry the flag, so only those survive in the child. Otherwise
  // the child would hold the write end of its own input and never see that input end.
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  // The child starts in the given directory, so it looks for its files there.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const std::string program = ClickingPanelPath().string();
  std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()),
                               const_cast<char*>(mode.c_str()), nullptr};
  const int error =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends so that ReadLine sees end of file once the child has exited.
  close(toChild[0]);
  close(fromChild[1]);
  input_ = toChild[1];
  output_ = fromChild[0];
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

ClickingPanel::~ClickingPanel() {
  if (pid_ > 0) Kill();
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
}

// Lines may arrive split across reads: with buffered_ holding "a\nb", it returns "a" and keeps
// "b". At end of file or on a read error it returns whatever is left, so a final line without a
// line end still comes back, followed by "" on later calls.
std::string ClickingPanel::ReadLine() {
  for (;;) {
    const auto end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      std::string rest = std::move(buffered_);
      buffered_.clear();
      return rest;
    }
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

void ClickingPanel::ClickStart() {
  const char byte = 's';
  // Only an interrupted write is retried; with SIGPIPE ignored, a write to a panel that has ended
  // fails and the click is dropped.
  while (write(input_, &byte, 1) < 0 && errno == EINTR) {
  }
}

void ClickingPanel::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void ClickingPanel::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

int ClickingPanel::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Resetting pid_ makes later Wait, Kill and destructor calls do nothing; a process ended by a
  // signal yields -1.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quenzart::testing
