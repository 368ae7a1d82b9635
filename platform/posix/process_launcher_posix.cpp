#include "platform/posix/process_launcher_posix.h"

#include <unistd.h>

#include "platform/ascii.h"
#include "platform/command_line.h"
#include "platform/failure_texts.h"
#include "platform/posix/detached_spawn_posix.h"
#include "platform/posix/environment_posix.h"
#include "platform/posix/error_text_posix.h"
#include "platform/posix/named_processes_posix.h"
#include "platform/posix/program_search_posix.h"
#include "platform/posix/windows_program_posix.h"
#include "platform/utf.h"

extern char** environ;

namespace quenzart {
namespace {

constexpr std::u16string_view kOpenPageAction = u"打开网页";

Failure StartFailure(std::u16string object, std::u16string reason) {
  return Failure{std::u16string(failure_text::kStartProgram), std::move(object), std::move(reason)};
}

}  // namespace

PosixProcessLauncher::PosixProcessLauncher()
    : PosixProcessLauncher(
          Options{.programDirectory = RunningProgramDirectory(),
                  .chineseLocaleFolder = ChineseLocaleFolderBeside(RunningProgramDirectory())}) {}

PosixProcessLauncher::PosixProcessLauncher(Options options) : options_(std::move(options)) {}

Outcome PosixProcessLauncher::Launch(std::u16string_view commandLine, ShowMode) {
  std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) {
    return StartFailure(std::u16string(commandLine), std::u16string(failure_text::kNoProgramName));
  }
  const std::u16string program = words[0];
  words.erase(words.begin());
  return Start(program, words);
}

Outcome PosixProcessLauncher::OpenPage(const WebPage& page) {
  return OpenUrl(page.address);
}

Outcome PosixProcessLauncher::Stop(const ProgramStop& stop) {
  return EndTheProcessNamed(std::u16string(stop.imageName), options_.stopGrace);
}

Outcome PosixProcessLauncher::Start(const std::u16string& program,
                                    const std::vector<std::u16string>& arguments) {
  std::vector<std::string> directories;
  if (!options_.programDirectory.empty()) directories.push_back(options_.programDirectory);
  directories.push_back(CurrentDirectoryPath());
  for (std::string& directory : PathDirectories()) directories.push_back(std::move(directory));

  const auto found = FindProgram(ToUtf8(program), directories);
  if (!found) return StartFailure(program, std::u16string(failure_text::kProgramNotFound));
  if (IsWindowsProgramFile(found->path)) return StartUnderWine(program, found->path, arguments);
  if (found->error != 0) return StartFailure(FromUtf8(found->path), ReasonFromErrno(found->error));
  std::vector<std::string> argv{found->path};
  for (const std::u16string& argument : arguments) argv.push_back(ToUtf8(argument));
  if (const int error = SpawnDetached(found->path, argv)) {
    return StartFailure(FromUtf8(found->path), ReasonFromErrno(error));
  }
  return std::nullopt;
}

Outcome PosixProcessLauncher::StartUnderWine(const std::u16string& program, const std::string& path,
                                             const std::vector<std::u16string>& arguments) {
  const auto wine = FindProgram("wine", PathDirectories());
  if (!wine) return StartFailure(program, u"这是 Windows 程序，需要安装 Wine");
  if (wine->error != 0) return StartFailure(FromUtf8(wine->path), ReasonFromErrno(wine->error));
  std::vector<std::string> argv{wine->path, path};
  for (const std::u16string& argument : arguments) argv.push_back(ToUtf8(argument));
  // The server reads the files that the panel writes in code page 936 in
  // its ANSI code page, which Wine takes from the locale.
  const std::string& localeFolder = options_.chineseLocaleFolder;
  const bool folderHoldsLocale =
      !localeFolder.empty() &&
      access((localeFolder + "/" + std::string(kChineseLocale) + "/LC_CTYPE").c_str(), R_OK) == 0;
  std::vector<std::string> panelEnvironment;
  for (char** entry = environ; *entry != nullptr; ++entry) panelEnvironment.emplace_back(*entry);
  const std::vector<std::string> environment = WindowsProgramEnvironment(
      panelEnvironment, ChineseLocaleAvailable(), folderHoldsLocale ? localeFolder : "");
  if (const int error = SpawnDetached(wine->path, argv, &environment)) {
    return StartFailure(FromUtf8(wine->path), ReasonFromErrno(error));
  }
  return std::nullopt;
}

Outcome PosixProcessLauncher::OpenUrl(std::u16string_view url) {
  auto failed = [&](std::u16string reason) {
    return Failure{std::u16string(kOpenPageAction), std::u16string(url), std::move(reason)};
  };
  const auto found = FindProgram("xdg-open", PathDirectories());
  if (!found) return failed(u"找不到打开网页的程序 xdg-open");
  if (found->error != 0) return failed(ReasonFromErrno(found->error));
  if (const int error = SpawnDetached(found->path, {found->path, ToUtf8(url)})) {
    return failed(ReasonFromErrno(error));
  }
  return std::nullopt;
}

}  // namespace quenzart
