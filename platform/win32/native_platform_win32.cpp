#include "platform/native_platform.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/environment_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/process_launcher_win32.h"
#include "platform/win32/profile_reader_win32.h"

namespace quenzart {

struct NativePlatform::Parts {
  explicit Parts(ProgramControl& program)
      : files(codec), platform{launcher, files, profile, codec, environment, program} {}

  AnsiCodePageCodec codec;
  Win32FileSystem files;
  Win32ProcessLauncher launcher;
  Win32ProfileReader profile;
  Win32Environment environment;
  Platform platform;
};

NativePlatform::NativePlatform(ProgramControl& program)
    : parts_(std::make_unique<Parts>(program)) {}
NativePlatform::~NativePlatform() = default;
Platform& NativePlatform::platform() {
  return parts_->platform;
}

// Windows asks the program to end (at log-off) through the window's messages,
// not through signals.
int TerminationRequestDescriptor() {
  return -1;
}
bool TakeTerminationRequests() {
  return false;
}

}  // namespace quenzart
