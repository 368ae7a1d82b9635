#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.h"

// The operations the panel needs from its surroundings, as small interfaces so
// that the handlers can be driven by recording fakes in tests. The system's own
// live in platform/posix/ and platform/win32/.
namespace quenzart {

// Windows window-show modes; the panel passes them through as given.
enum class ShowMode : int { Hide = 0, ShowMinimized = 2 };

// How a program is ended from outside: the command line of the system's
// console debugger that attaches to it and quits, and the image name of its
// program file, for a system that ends it without the debugger.
struct ProgramStop {
  std::u16string_view debuggerCommandLine;
  std::u16string_view imageName;
};

// A web page to be opened in the operator's browser: its address, and the
// command line of Windows' own program that opens it there.
struct WebPage {
  std::u16string address;
  std::u16string windowsCommandLine;
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts the program of a Windows-style command line without waiting for it.
  [[nodiscard]] virtual Outcome Launch(std::u16string_view commandLine, ShowMode mode) = 0;

  // Ends the one process of the operator at this panel, the panel itself
  // excepted, whose image name is stop.imageName; with none, nothing is to
  // be done; with several, none is ended and the failure says so, as it says
  // when that process cannot be ended. Where the system has the debugger,
  // the debugger's command line does it. The operator's processes are, on POSIX, those of
  // the panel's user; on Windows, those of the panel's session, which a
  // service, another user or a remote desktop connection does not share.
  [[nodiscard]] virtual Outcome Stop(const ProgramStop& stop) = 0;

  // Opens a web page in the operator's browser, not waiting for it: on
  // Windows by its command line, minimized; elsewhere by its address.
  [[nodiscard]] virtual Outcome OpenPage(const WebPage& page) = 0;
};

// A text file being written. Nothing is visible under the file's name until
// Close() succeeds; a file dropped without Close() leaves the old one in place.
class TextFile {
 public:
  virtual ~TextFile() = default;
  // Adds the text, converted to the ANSI code page, with no line break of its own.
  [[nodiscard]] virtual Outcome Write(std::u16string_view text) = 0;
  [[nodiscard]] virtual Outcome Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates a text file under a name relative to the current directory,
  // replacing an existing file of that name when it is closed.
  virtual Result<std::unique_ptr<TextFile>> CreateTextFile(std::u16string_view name) = 0;
  virtual bool FileExists(std::u16string_view name) = 0;
};

// The profile lookup of Windows: section, key and default in the ANSI code
// page; at most size - 1 bytes of value and a zero byte are written into the
// buffer; the result is the number of value bytes. The panel reads through
// LookUpProfileText (platform/profile_lookup.h), which holds the buffer rule.
class ProfileReader {
 public:
  virtual ~ProfileReader() = default;
  virtual std::uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                                 const char* defaultValue, char* returnedString,
                                                 std::uint32_t size, const char* fileName) = 0;
};

// Conversion between the panel's UTF-16 texts and the system's ANSI code page.
// A conversion fails only when the system cannot convert in that code page at
// all; its failure's reason says so in words the operator can read.
class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  // A character the code page cannot hold becomes "?".
  virtual Result<std::string> Encode(std::u16string_view text) const = 0;
  virtual Result<std::u16string> Decode(std::string_view bytes) const = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  // The machine's local IPv4 address in dotted form.
  virtual std::u16string LocalIP() = 0;
  // The separator between a directory and a name in a path.
  virtual std::u16string_view PathSeparator() const = 0;
};

struct Platform {
  ProcessLauncher& launcher;
  FileSystem& files;
  ProfileReader& profile;
  AnsiCodec& codec;
  Environment& environment;
};

}  // namespace quenzart
