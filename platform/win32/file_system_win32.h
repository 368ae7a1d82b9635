#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace quenzart {

// The calls that hand a file's name to the system, replaceable so that a
// test can replay Windows' refusal of a name beyond MAX_PATH, which Wine does
// not enforce.
struct FileNamingCalls {
  decltype(&CreateFileW) createFile = &CreateFileW;
  decltype(&MoveFileExW) moveFile = &MoveFileExW;
};

// Text files that replace their namesake whole: the text goes into a new file
// beside the target, is flushed to disk, and is moved over the target on
// Close. Names are wide-character throughout, so any name the operator's
// folder has works whatever the code page.
//
// The new file's name, "~qz" and hexadecimal digits, is no longer than the
// target's own name (unless that is shorter than four characters), so that a
// folder whose path leaves just room for the target, within the MAX_PATH
// that Windows holds every name to, has room for it too. Its prefix marks it
// as the panel's own. Where the name has room (the settings files' names
// have), its digits carry the id of the process that writes it: creating a
// file deletes the new files beside it whose writer has ended (a panel ended
// while writing) once they are old enough (see kLeftoverAge), so that none
// pile up, and leaves those of a panel still running in the folder, here or
// on another machine, to it.
class Win32FileSystem final : public FileSystem {
 public:
  using NamingCalls = FileNamingCalls;

  explicit Win32FileSystem(const AnsiCodec& codec, NamingCalls calls = {})
      : codec_(codec), calls_(calls) {}
  Result<std::unique_ptr<TextFile>> CreateTextFile(std::u16string_view name) override;
  bool FileExists(std::u16string_view name) override;

 private:
  const AnsiCodec& codec_;
  NamingCalls calls_;
};

// The prefix of the names of the new files that replace the settings files.
inline constexpr std::wstring_view kTemporaryFilePrefix = L"~qz";

}  // namespace quenzart
