#include "platform/posix/windows_program_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quenzart {
namespace {

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads exactly size bytes at offset; false when the file is shorter.
bool ReadAt(int fd, off_t offset, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

bool IsWindowsProgramFile(const std::string& path) {
  // Non-blocking, so that a FIFO of that name cannot hold the panel up.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return false;
  }
  // "MZ", then at offset 0x3C the offset of the "PE\0\0" signature.
  constexpr off_t kHeaderOffsetField = 0x3C;
  unsigned char dosHeader[2];
  unsigned char headerOffset[4];
  unsigned char signature[4];
  bool windows = ReadAt(fd, 0, dosHeader, sizeof dosHeader) && dosHeader[0] == 'M' &&
                 dosHeader[1] == 'Z' &&
                 ReadAt(fd, kHeaderOffsetField, headerOffset, sizeof headerOffset);
  if (windows) {
    const std::uint32_t offset = LittleEndian32(headerOffset);
    windows = offset <= 0x10000000 && ReadAt(fd, offset, signature, sizeof signature) &&
              std::memcmp(signature, "PE\0\0", 4) == 0;
  }
  close(fd);
  return windows;
}

std::optional<std::string> WineImageName(int pid, const std::string& executable) {
  static constexpr std::string_view kLoaders[] = {"wine", "wine64", "wine-preloader",
                                                  "wine64-preloader"};
  if (std::find(std::begin(kLoaders), std::end(kLoaders), executable) == std::end(kLoaders)) {
    return std::nullopt;
  }
  const std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  close(fd);
  if (got <= 0) return std::nullopt;
  std::string_view first(buffer, strnlen(buffer, static_cast<std::size_t>(got)));
  // A path with blanks may come quoted, as Windows writes command lines.
  if (first.starts_with('"')) {
    first.remove_prefix(1);
    first = first.substr(0, first.find('"'));
  }
  const std::size_t separator = first.find_last_of("\\/");
  if (separator != std::string_view::npos) first.remove_prefix(separator + 1);
  return std::string(first);
}

}  // namespace quenzart
