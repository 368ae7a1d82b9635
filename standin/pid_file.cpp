#include "standin/pid_file.h"

#include <cstdio>

#include "standin/fatal_error.h"
#include "standin/process_id.h"

namespace quenzart::standin {

PidFile::PidFile(std::string path) : path_(std::move(path)) {
  // The file is truncated and rewritten: one left behind by a server that
  // was ended without a chance to clean up names a process that is gone.
  const std::string text = std::to_string(CurrentProcessId()) + "\n";
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  if (file == nullptr) throw SystemError("cannot write " + path_);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (!written) {
    const FatalError error = SystemError("cannot write " + path_);
    std::remove(path_.c_str());
    throw error;
  }
}

PidFile::~PidFile() {
  std::remove(path_.c_str());
}

}  // namespace quenzart::standin
