/*
 * Helpers for running a Windows build's benchmark programs under Wine and checking its program
 * file. ReadWindowsBuild loads the build's name=path file list, WindowsPath turns a POSIX path
 * into the Z: path Wine programs see, and RunUnderWine spawns wine with its standard output piped
 * back and its standard error written to a log. ParseSamples turns the printed "product"/"floor"
 * lines into paired samples. ImportedDlls walks a PE file's import table through the
 * bounds-checked Little reads, and IsSystemDll says which of those names need no DLL shipped
 * beside the program.
 */
#include "bench/windows_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Passed to posix_spawnp so wine inherits this process's environment, WINEPREFIX included.
extern char** environ;

namespace quenzart::bench {
namespace {

// Assembles size bytes as little-endian by starting at the last byte: bytes 4C 01 with size 2 give
// 0x01, then 0x014C.
std::uint32_t Little(const std::string& bytes, std::size_t offset, int size) {
  if (offset + static_cast<std::size_t>(size) > bytes.size()) {
    throw std::runtime_error("the import table points past the end of the file");
  }
  std::uint32_t value = 0;
  for (int index = size - 1; index >= 0; --index) {
    value =
        (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(index)]);
  }
  return value;
}

// Each char goes through unsigned char so bytes above 0x7F never reach tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

WindowsBuild ReadWindowsBuild(const std::string& target, const std::string& listPath) {
  std::ifstream list(listPath);
  if (!list) throw std::runtime_error("cannot read " + listPath);
  WindowsBuild build{target, {}};
  std::string line;
  while (std::getline(list, line)) {
    const auto equals = line.find('=');
    // Splits at the first '=', so a path may itself hold '='; lines without '=' are skipped, and a
    // repeated name keeps its last path.
    if (equals != std::string::npos) build.files[line.substr(0, equals)] = line.substr(equals + 1);
  }
  for (const char* needed : {"startup", "bare_window"}) {
    if (!build.Has(needed)) throw std::runtime_error(listPath + " names no " + needed);
  }
  return build;
}

std::string WindowsPath(const std::string& path) {
  // For example "/tmp/a.exe" becomes "Z:\tmp\a.exe".
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

std::string RunUnderWine(const std::vector<std::string>& arguments, const std::string& errorLog) {
  std::vector<char*> argv{const_cast<char*>("wine")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int output[2];
  // Close-on-exec keeps both pipe ends out of the child; only the duplicate made as its standard
  // output stays open there.
  if (pipe2(output, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe: " + std::string(strerror(errno)));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "wine", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading, or read would never see end of file.
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    throw std::runtime_error("cannot start wine: " + std::string(strerror(spawned)));
  }
  std::string text;
  char chunk[4096];
  ssize_t got;
  // Reads until end of file; an interrupted read is retried, and any other error ends the output
  // early.
  while ((got = read(output[0], chunk, sizeof chunk)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as failed too; the message carries both what it printed and
  // its error log.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream errors(errorLog);
    std::stringstream what;
    what << arguments.front() << " under Wine failed (status " << status << "); it wrote:\n"
         << text << errors.rdbuf();
    throw std::runtime_error(what.str());
  }
  return text;
}

PairedSamples ParseSamples(const std::string& output, int column) {
  PairedSamples samples;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string role;
    fields >> role;
    double value = 0;
    // Reads column+1 numbers and keeps the last: "product 1.5 2.5" with column 1 gives 2.5. A line
    // too short fails the stream and is skipped.
    for (int index = 0; index <= column; ++index) fields >> value;
    if (!fields) continue;
    if (role == "product") samples.product.push_back(value);
    if (role == "floor") samples.floor.push_back(value);
  }
  return samples;
}

std::vector<std::string> ImportedDlls(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The DOS header is 0x40 bytes and holds at 0x3C the offset of the PE signature.
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) {
    throw std::runtime_error(path + " is no Windows program file");
  }
  const std::size_t pe = Little(bytes, 0x3C, 4);
  if (bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    throw std::runtime_error(path + " has no PE header");
  }
  const std::size_t coff = pe + 4;
  // In the COFF header the section count is at +2 and the optional header's size at +16; the
  // optional header follows 20 bytes after.
  const std::uint32_t sections = Little(bytes, coff + 2, 2);
  const std::size_t optional = coff + 20;
  const std::size_t optionalSize = Little(bytes, coff + 16, 2);
  const bool pe32plus = Little(bytes, optional, 2) == 0x20B;
  // Data directories start 112 bytes into a PE32+ optional header and 96 into a PE32 one; the
  // import directory is the second, 8 bytes in.
  const std::size_t directories = optional + (pe32plus ? 112 : 96);
  const std::uint32_t importRva = Little(bytes, directories + 8, 4);

  // Maps an address in the loaded image to its place in the file.
  const std::size_t table = optional + optionalSize;
  // Section headers are 40 bytes each: for virtual address 0x1000, raw offset 0x400 and RVA 0x1234
  // this gives 0x634.
  auto offsetOf = [&](std::uint32_t rva) -> std::size_t {
    for (std::uint32_t index = 0; index < sections; ++index) {
      const std::size_t header = table + index * 40;
      const std::uint32_t virtualAddress = Little(bytes, header + 12, 4);
      const std::uint32_t rawSize = Little(bytes, header + 16, 4);
      const std::uint32_t rawOffset = Little(bytes, header + 20, 4);
      if (rva >= virtualAddress && rva < virtualAddress + rawSize) {
        return rawOffset + (rva - virtualAddress);
      }
    }
    throw std::runtime_error("an import of " + path + " lies in no section");
  };

  std::vector<std::string> dlls;
  if (importRva == 0) return dlls;
  // Import descriptors are 20 bytes each with the name's RVA at +12; a zero name ends the list.
  for (std::size_t entry = offsetOf(importRva);; entry += 20) {
    const std::uint32_t nameRva = Little(bytes, entry + 12, 4);
    if (nameRva == 0) break;
    const std::size_t name = offsetOf(nameRva);
    dlls.push_back(bytes.substr(name, bytes.find('\0', name) - name));
  }
  return dlls;
}

bool IsSystemDll(const std::string& name) {
  // Loaded once, on the first call; lines starting with '#' are comments, and a missing or empty
  // list throws.
  static const std::vector<std::string> system = [] {
    std::vector<std::string> names;
    std::ifstream list(QUENZART_WINDOWS_DLLS);
    for (std::string line; std::getline(list, line);) {
      if (!line.empty() && line.front() != '#') names.push_back(Lower(line));
    }
    if (names.empty()) throw std::runtime_error("cannot read " QUENZART_WINDOWS_DLLS);
    return names;
  }();
  const std::string lower = Lower(name);
  // Names starting with api-ms-win- count as system DLLs whether the list names them or not.
  return std::find(system.begin(), system.end(), lower) != system.end() ||
         lower.rfind("api-ms-win-", 0) == 0;
}

}  // namespace quenzart::bench
