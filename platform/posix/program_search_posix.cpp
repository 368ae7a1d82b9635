#include "platform/posix/program_search_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/ascii.h"
#include "platform/utf.h"

namespace quenzart {
namespace {

bool EndsWithExe(std::string_view name) {
  return name.size() > 4 &&
         EqualsIgnoringAsciiCase(FromUtf8(name.substr(name.size() - 4)), u".exe");
}

std::optional<FoundProgram> Probe(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  if (!S_ISREG(status.st_mode)) return FoundProgram{path, EACCES};
  if (access(path.c_str(), X_OK) != 0) return FoundProgram{path, errno};
  return FoundProgram{path, 0};
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::vector<std::string> NameVariants(const std::string& name) {
  std::vector<std::string> names{name};
  if (EndsWithExe(name)) names.push_back(name.substr(0, name.size() - 4));
  return names;
}

std::optional<FoundProgram> FindProgram(const std::string& name,
                                        const std::vector<std::string>& directories) {
  if (name.find('/') != std::string::npos) {
    for (const std::string& variant : NameVariants(name)) {
      if (auto found = Probe(variant)) return found;
    }
    return std::nullopt;
  }
  for (const std::string& directory : directories) {
    for (const std::string& variant : NameVariants(name)) {
      if (auto found = Probe(Join(directory, variant))) return found;
    }
  }
  return std::nullopt;
}

std::vector<std::string> PathDirectories() {
  std::vector<std::string> directories;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return directories;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) directories.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return directories;
}

std::string RunningProgramDirectory() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  const auto slash = program.rfind('/');
  return slash == 0 ? "/" : program.substr(0, slash);
}

}  // namespace quenzart
