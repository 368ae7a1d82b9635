#include "platform/posix/detached_spawn_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

// Between the forks and the exec only async-signal-safe calls are made: the
// toolkit runs threads.
namespace quenzart {
namespace {

int PidfdSendSignal(int pidfd, int signal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Closes every descriptor from 3 up but keep.
void CloseDescriptorsExcept(int keep) {
  auto closeRange = [](unsigned first, unsigned last) {
    if (first > last) return;
    if (syscall(SYS_close_range, first, last, 0) == 0) return;
    for (unsigned fd = first; fd <= last && fd < 65536; ++fd) close(static_cast<int>(fd));
  };
  if (keep < 3) {
    closeRange(3, ~0U);
  } else {
    closeRange(3, static_cast<unsigned>(keep) - 1);
    closeRange(static_cast<unsigned>(keep) + 1, ~0U);
  }
}

void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaults, nullptr);
}

void WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int SpawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                  const std::vector<std::string>* environment) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Made before the fork: only async-signal-safe calls may follow it.
  std::vector<char*> envp;
  if (environment != nullptr) {
    for (const std::string& entry : *environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  char** const childEnvironment = environment != nullptr ? envp.data() : environ;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }

  const pid_t middle = _Fork();
  if (middle == 0) {
    close(report[0]);
    setsid();
    const pid_t child = _Fork();
    if (child == 0) {
      ResetSignals();
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      CloseDescriptorsExcept(report[1]);
      execve(path.c_str(), argv.data(), childEnvironment);
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    if (child < 0) {
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  const int forkError = middle < 0 ? errno : 0;
  close(report[1]);
  close(devNull);
  if (middle > 0) WaitForChild(middle);

  // The report pipe closes on exec: end of file is success, an errno is not.
  int error = forkError;
  if (error == 0) {
    int reported = 0;
    ssize_t got;
    while ((got = read(report[0], &reported, sizeof reported)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof reported)) error = reported;
  }
  close(report[0]);
  return error;
}

void SignalDetached(int pidfd, long long graceMilliseconds) {
  const pid_t middle = _Fork();
  if (middle == 0) {
    setsid();
    if (_Fork() == 0) {
      CloseDescriptorsExcept(pidfd);
      PidfdSendSignal(pidfd, SIGTERM);
      const long long deadline = NowMilliseconds() + graceMilliseconds;
      for (;;) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0) break;
        pollfd watch{pidfd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left));
        if (ready > 0) _exit(0);
        if (ready < 0 && errno != EINTR) break;
      }
      PidfdSendSignal(pidfd, SIGKILL);
      _exit(0);
    }
    _exit(0);
  }
  if (middle > 0) WaitForChild(middle);
}

}  // namespace quenzart
