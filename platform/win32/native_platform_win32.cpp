#include "platform/native_platform.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/environment_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/process_launcher_win32.h"
#include "platform/win32/profile_reader_win32.h"

namespace quenzart {

struct NativePlatform::Parts {
  Parts() : files(codec), platform{launcher, files, profile, codec, environment} {}

  AnsiCodePageCodec codec;
  Win32FileSystem files;
  Win32ProcessLauncher launcher;
  Win32ProfileReader profile;
  Win32Environment environment;
  Platform platform;
};

NativePlatform::NativePlatform() : parts_(std::make_unique<Parts>()) {}
NativePlatform::~NativePlatform() = default;
Platform& NativePlatform::platform() {
  return parts_->platform;
}

}  // namespace quenzart
