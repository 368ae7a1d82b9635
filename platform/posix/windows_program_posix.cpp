#include "platform/posix/windows_program_posix.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzart {
namespace {

// The locale categories besides the character types, which LC_ALL overrides.
constexpr std::string_view kOtherCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",  "LC_NUMERIC",     "LC_TIME",          "LC_ADDRESS",
    "LC_NAME",    "LC_PAPER",    "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::optional<std::string> ValueOf(const std::vector<std::string>& environment,
                                   std::string_view name) {
  for (const std::string& entry : environment) {
    if (NameOf(entry) == name && entry.size() > name.size()) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

void Unset(std::vector<std::string>& environment, std::string_view name) {
  std::erase_if(environment, [&](const std::string& entry) { return NameOf(entry) == name; });
}

void Set(std::vector<std::string>& environment, std::string_view name, std::string_view value) {
  Unset(environment, name);
  environment.push_back(std::string(name) + "=" + std::string(value));
}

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

std::string ChineseLocaleFolderBeside(const std::string& programDirectory) {
  return programDirectory + "/../lib/quenzartsrv-gui/locale";
}

bool ChineseLocaleAvailable() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, std::string(kChineseLocale).c_str(), nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

std::vector<std::string> WindowsProgramEnvironment(const std::vector<std::string>& environment,
                                                   bool chineseLocaleAvailable,
                                                   const std::string& localeFolder) {
  // Without either, a locale of that name would fail to load and leave Wine
  // with neither code page 936 nor UTF-8 names: the environment stays as the
  // operator has it.
  if (!chineseLocaleAvailable && localeFolder.empty()) return environment;
  std::vector<std::string> result = environment;
  // LC_ALL overrides every category: set each other one to it, which is
  // what each of them was, and leave the character types to the panel.
  if (const auto all = ValueOf(result, "LC_ALL"); all && !all->empty()) {
    for (const std::string_view category : kOtherCategories) Set(result, category, *all);
    Unset(result, "LC_ALL");
  }
  Set(result, "LC_CTYPE", kChineseLocale);
  if (!chineseLocaleAvailable && !localeFolder.empty()) {
    const auto searched = ValueOf(result, "LOCPATH");
    Set(result, "LOCPATH",
        searched && !searched->empty() ? localeFolder + ":" + *searched : localeFolder);
  }
  return result;
}

}  // namespace quenzart
