#include "platform/posix/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/leftover_files.h"
#include "platform/posix/error_text_posix.h"
#include "platform/utf.h"

namespace quenzart {
namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new file that replaces a target is named ".NAME.new-PID-COUNT": hidden,
// beside the target, and carrying the id of the process that writes it.
std::string TemporaryPrefixFor(const std::string& base) {
  return "." + base + ".new-";
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return directory + TemporaryPrefixFor(BaseOf(path)) + std::to_string(getpid()) + "-" +
         std::to_string(counter++);
}

// The writer's process id in a new file's name after its prefix ("PID-COUNT"),
// or 0 when the rest is not of that form.
pid_t WriterOf(std::string_view rest) {
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  const auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Whether a file's last change is at least kLeftoverAge before now, both by
// the clock of the folder that holds them.
bool OldEnough(const timespec& changed, const timespec& now) {
  const auto age = std::chrono::seconds(now.tv_sec - changed.tv_sec) +
                   std::chrono::nanoseconds(now.tv_nsec - changed.tv_nsec);
  return age >= kLeftoverAge;
}

// A panel ended before it could rename or remove its new file (killed, or the
// machine lost power) leaves that file behind. The files of this target whose
// writer no longer runs and which are old enough (see kLeftoverAge) are
// removed, so that they do not pile up; those of a panel still running in the
// folder, which may be about to rename its file, are left alone, and so are
// fresh ones, which a panel elsewhere may be writing. A process that cannot be
// signalled for want of permission still runs. now is the time stamp of the
// new file just made beside them.
void RemoveLeftoversOf(const std::string& target, const timespec& now) {
  DIR* directory = opendir(DirectoryOf(target).c_str());
  if (directory == nullptr) return;
  const std::string prefix = TemporaryPrefixFor(BaseOf(target));
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const pid_t writer = WriterOf(name.substr(prefix.size()));
    if (writer <= 0 || writer == getpid()) continue;
    if (kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat leftover {};
    if (fstatat(dirfd(directory), entry->d_name, &leftover, AT_SYMLINK_NOFOLLOW) != 0 ||
        !OldEnough(leftover.st_mtim, now)) {
      continue;
    }
    unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

class PosixTextFile final : public TextFile {
 public:
  PosixTextFile(int fd, std::string temporary, std::string target, std::u16string name,
                const AnsiCodec& codec)
      : fd_(fd),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        name_(std::move(name)),
        codec_(codec) {}

  ~PosixTextFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temporary_.c_str());
  }

  Outcome Write(std::u16string_view text) override {
    if (fd_ < 0) return Failed(u"写入文件", EBADF);
    const Result<std::string> encoded = codec_.Encode(text);
    if (!encoded.ok()) return Failure{u"写入文件", name_, encoded.failure().reason};
    const std::string& bytes = encoded.value();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
      if (written < 0) {
        if (errno == EINTR) continue;
        return Failed(u"写入文件", errno);
      }
      done += static_cast<std::size_t>(written);
    }
    return std::nullopt;
  }

  Outcome Close() override {
    if (fd_ < 0) return Failed(u"保存文件", EBADF);
    if (fsync(fd_) != 0) return Failed(u"保存文件", errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) return Failed(u"保存文件", errno);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) return Failed(u"保存文件", errno);
    committed_ = true;
    // The rename itself reaches the disk only with its directory.
    const int directory = open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
      fsync(directory);
      close(directory);
    }
    return std::nullopt;
  }

 private:
  Failure Failed(std::u16string_view action, int error) const {
    return Failure{std::u16string(action), name_, ReasonFromErrno(error)};
  }

  int fd_;
  std::string temporary_;
  std::string target_;
  std::u16string name_;
  const AnsiCodec& codec_;
  bool committed_ = false;
};

}  // namespace

Result<std::unique_ptr<TextFile>> PosixFileSystem::CreateTextFile(std::u16string_view name) {
  const std::string target = ToUtf8(name);
  auto failed = [&](int error) {
    return Failure{u"创建文件", std::u16string(name), ReasonFromErrno(error)};
  };
  // Only the rename would find a folder in the way; say so before writing.
  struct stat existing {};
  if (lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return failed(EISDIR);

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = TemporaryNameFor(target);
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      struct stat made {};
      if (fstat(fd, &made) == 0) RemoveLeftoversOf(target, made.st_mtim);
      return std::unique_ptr<TextFile>(std::make_unique<PosixTextFile>(
          fd, std::move(temporary), target, std::u16string(name), codec_));
    }
    if (errno != EEXIST) return failed(errno);
  }
  return failed(EEXIST);
}

bool PosixFileSystem::FileExists(std::u16string_view name) {
  struct stat status {};
  return stat(ToUtf8(name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace quenzart
