#pragma once

#include "platform/platform.h"

namespace quenzart {

// Text files that replace their namesake atomically and durably: the text goes
// into a new file beside the target, is flushed to disk, and is renamed over
// the target on Close. A symbolic link at the name is replaced, not followed.
//
// The new file's name carries the id of the process that writes it. Creating
// a file removes the new files of its name that a process no longer running
// left behind (a panel killed while writing) once they are old enough (see
// kLeftoverAge), so that none pile up; those of another panel still writing
// in the folder, here or on another machine, are left to it.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const AnsiCodec& codec) : codec_(codec) {}
  Result<std::unique_ptr<TextFile>> CreateTextFile(std::u16string_view name) override;
  bool FileExists(std::u16string_view name) override;

 private:
  const AnsiCodec& codec_;
};

}  // namespace quenzart
