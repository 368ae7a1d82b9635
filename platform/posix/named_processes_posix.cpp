#include "platform/posix/named_processes_posix.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/failure_texts.h"
#include "platform/image_name.h"
#include "platform/posix/detached_spawn_posix.h"
#include "platform/posix/error_text_posix.h"
#include "platform/posix/program_search_posix.h"
#include "platform/posix/windows_program_posix.h"
#include "platform/utf.h"

namespace quenzart {
namespace {

int PidfdOpen(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

std::optional<std::string> ExecutableName(int pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[4096];
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;  // gone, a zombie, a kernel thread, or not ours
  std::string path(target, static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path.substr(path.rfind('/') + 1);
}

// The names a process of that image name may run under: the name as given,
// then without ".exe".
std::vector<std::u16string> ImageNames(const std::u16string& imageName) {
  std::vector<std::u16string> names;
  for (const std::string& name : NameVariants(ToUtf8(imageName))) names.push_back(FromUtf8(name));
  return names;
}

// A native program file of one of those names, or a Windows program of one
// of them that Wine runs: there the process's program file is Wine's loader.
bool RunsImageNamed(int pid, const std::vector<std::u16string>& names) {
  const auto executable = ExecutableName(pid);
  if (!executable) return false;
  auto named = [&](const std::string& candidate) {
    const std::u16string wide = FromUtf8(candidate);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::u16string& name) { return HasImageName(wide, name); });
  };
  if (named(*executable)) return true;
  const auto windowsImage = WineImageName(pid, *executable);
  return windowsImage && named(*windowsImage);
}

bool HasEnded(int pidfd) {
  pollfd watch{pidfd, POLLIN, 0};
  return poll(&watch, 1, 0) > 0;
}

}  // namespace

std::vector<int> FindProcessesByImageName(const std::u16string& imageName) {
  std::vector<int> found;
  const std::vector<std::u16string> names = ImageNames(imageName);
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  const uid_t user = geteuid();
  const int self = getpid();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == self) continue;
    struct stat owner {};
    const std::string directory = std::string("/proc/") + entry->d_name;
    if (stat(directory.c_str(), &owner) != 0 || owner.st_uid != user) continue;
    if (RunsImageNamed(static_cast<int>(pid), names)) found.push_back(static_cast<int>(pid));
  }
  closedir(proc);
  return found;
}

Outcome EndTheProcessNamed(const std::u16string& imageName, std::chrono::milliseconds grace) {
  auto failed = [&](int error) {
    return Failure{std::u16string(failure_text::kStopServer), imageName, ReasonFromErrno(error)};
  };
  if (access("/proc/self/exe", F_OK) != 0) return failed(errno);

  const std::vector<int> processes = FindProcessesByImageName(imageName);
  if (processes.empty()) return std::nullopt;
  // Which of several the operator means, the panel cannot tell: it ends
  // none, and says so.
  if (processes.size() > 1) {
    return Failure{std::u16string(failure_text::kStopServer), imageName,
                   failure_text::SeveralRunning(processes.size())};
  }

  const int pid = processes.front();
  const int pidfd = PidfdOpen(pid);
  if (pidfd < 0) return errno == ESRCH ? Outcome() : Outcome(failed(errno));
  // The id may have passed to another process between the search and the
  // pidfd; from here on the pidfd holds the process that was checked.
  if (!RunsImageNamed(pid, ImageNames(imageName)) || HasEnded(pidfd)) {
    close(pidfd);
    return std::nullopt;
  }
  SignalDetached(pidfd, grace.count());
  close(pidfd);
  return std::nullopt;
}

}  // namespace quenzart
