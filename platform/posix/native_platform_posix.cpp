#include "platform/native_platform.h"
#include "platform/posix/codec_posix.h"
#include "platform/posix/environment_posix.h"
#include "platform/posix/file_system_posix.h"
#include "platform/posix/process_launcher_posix.h"
#include "platform/posix/profile_reader_posix.h"

namespace quenzart {

struct NativePlatform::Parts {
  Parts() : files(codec), profile(codec), platform{launcher, files, profile, codec, environment} {}

  Cp936Codec codec;
  PosixFileSystem files;
  PosixProcessLauncher launcher;
  PosixProfileReader profile;
  PosixEnvironment environment;
  Platform platform;
};

NativePlatform::NativePlatform() : parts_(std::make_unique<Parts>()) {}
NativePlatform::~NativePlatform() = default;
Platform& NativePlatform::platform() {
  return parts_->platform;
}

}  // namespace quenzart
