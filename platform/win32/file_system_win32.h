#pragma once

#include "platform/platform.h"

namespace quenzart {

// Text files that replace their namesake whole: the text goes into a new file
// beside the target, is flushed to disk, and is moved over the target on
// Close. Names are wide-character throughout, so any name the operator's
// folder has works whatever the code page.
class Win32FileSystem final : public FileSystem {
 public:
  explicit Win32FileSystem(const AnsiCodec& codec) : codec_(codec) {}
  Result<std::unique_ptr<TextFile>> CreateTextFile(std::u16string_view name) override;
  bool FileExists(std::u16string_view name) override;

 private:
  const AnsiCodec& codec_;
};

}  // namespace quenzart
