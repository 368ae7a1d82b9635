#include "platform/win32/file_system_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/leftover_files.h"
#include "platform/win32/codec_win32.h"
#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

// The digits after the prefix when the name has room for the whole id of
// the writing process: eight digits of it, then four of a count.
constexpr std::size_t kDigitsWithWriter = 12;

std::size_t BaseStartOf(const std::wstring& target) {
  const auto separator = target.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// A new name beside the target, "~qz" and hexadecimal digits, no longer than
// the target's own name: the digits of this process's id and then of a
// count, as many of the lowest as fit (at least one, at most twelve). A name
// that is taken is tried again with the next count. The settings files' names
// have room for all twelve, which name the writer.
std::wstring TemporaryNameFor(const std::wstring& target) {
  static std::atomic<unsigned> counter{0};
  const std::size_t baseStart = BaseStartOf(target);
  const std::size_t baseLength = target.size() - baseStart;
  const std::size_t prefixLength = kTemporaryFilePrefix.size();
  const std::size_t digits = std::clamp<std::size_t>(
      baseLength > prefixLength ? baseLength - prefixLength : 1, 1, kDigitsWithWriter);
  const std::uint64_t value = (std::uint64_t{GetCurrentProcessId()} << 16) | (counter++ & 0xFFFF);
  std::wstring name = target.substr(0, baseStart);
  name += kTemporaryFilePrefix;
  for (std::size_t digit = digits; digit-- > 0;) {
    name += L"0123456789abcdef"[(value >> (4 * digit)) & 0xF];
  }
  return name;
}

// The id of the process that wrote a new file of this name, or 0 when the
// name is not one that names its writer.
DWORD WriterOf(std::wstring_view name) {
  if (!name.starts_with(kTemporaryFilePrefix)) return 0;
  const std::wstring_view digits = name.substr(kTemporaryFilePrefix.size());
  if (digits.size() != kDigitsWithWriter) return 0;
  DWORD writer = 0;
  for (std::size_t index = 0; index < digits.size(); ++index) {
    const wchar_t digit = digits[index];
    int value = 0;
    if (digit >= L'0' && digit <= L'9') {
      value = digit - L'0';
    } else if (digit >= L'a' && digit <= L'f') {
      value = digit - L'a' + 10;
    } else {
      return 0;
    }
    if (index < 8) writer = (writer << 4) | static_cast<DWORD>(value);
  }
  return writer;
}

// Whether the process of this id has ended. Windows refuses to open one that
// is not there (ERROR_INVALID_PARAMETER); one it will not let us open,
// another user's or a protected one (ERROR_ACCESS_DENIED), still runs.
bool ProcessEnded(DWORD id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return GetLastError() != ERROR_ACCESS_DENIED;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// Whether a file last written then is at least kLeftoverAge older than now,
// both by the clock of the folder that holds them (FILETIME counts 100 ns).
bool OldEnough(const FILETIME& written, const FILETIME& now) {
  constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  const std::uint64_t age = std::chrono::seconds(kLeftoverAge).count() * kTicksPerSecond;
  return Ticks(now) >= Ticks(written) && Ticks(now) - Ticks(written) >= age;
}

// A panel ended before it could move or delete its new file (ended from the
// task manager, or the machine lost power) leaves that file behind. The new
// files in the target's folder whose writer has ended and which are old
// enough (see kLeftoverAge) are deleted, so that they do not pile up. Those
// of a panel still running in the folder, which may be about to move its
// file, are left to it, and so are fresh ones, which a panel on another
// machine may be writing; a file that another program holds open stays until
// the next time. now is the time stamp of the new file just made beside them.
void RemoveLeftoversBeside(const std::wstring& target, const FILETIME& now) {
  const std::wstring folder = target.substr(0, BaseStartOf(target));
  const std::wstring pattern = folder + std::wstring(kTemporaryFilePrefix) + L"*";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const DWORD writer = WriterOf(found.cFileName);
    if (writer == 0 || writer == GetCurrentProcessId() || !ProcessEnded(writer)) continue;
    if (!OldEnough(found.ftLastWriteTime, now)) continue;
    DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Why a move over the target was refused. Windows says "access denied" both
// for a read-only file and, on some versions, for one that another program
// holds open; the operator needs to know which.
DWORD ReasonForRefusedReplace(const Win32FileSystem::NamingCalls& calls, const std::wstring& target,
                              DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return error;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return ERROR_FILE_READ_ONLY;
  }
  const HANDLE probe = calls.createFile(target.c_str(), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return error;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

// How long a replace waits for another program to let go of the target.
constexpr DWORD kHoldWaitMilliseconds = 2000;
constexpr DWORD kHoldRetryMilliseconds = 50;

// Whether a refused replace may be another program holding the target for a
// moment: Windows says "sharing violation", or on some versions "access
// denied" while the target is there (a read-only target is refused before).
bool MayBeHeldForAMoment(const std::wstring& target, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  return error == ERROR_ACCESS_DENIED &&
         GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class Win32TextFile final : public TextFile {
 public:
  Win32TextFile(HANDLE handle, std::wstring temporary, std::wstring target, std::u16string name,
                const AnsiCodec& codec, const Win32FileSystem::NamingCalls& calls)
      : handle_(handle),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        name_(std::move(name)),
        codec_(codec),
        calls_(calls) {}

  ~Win32TextFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!committed_) DeleteFileW(temporary_.c_str());
  }

  Outcome Write(std::u16string_view text) override {
    if (handle_ == INVALID_HANDLE_VALUE) return Failed(u"写入文件", ERROR_INVALID_HANDLE);
    const Result<std::string> encoded = codec_.Encode(text);
    if (!encoded.ok()) return Failure{u"写入文件", name_, encoded.failure().reason};
    const std::string& bytes = encoded.value();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data() + done, piece, &written, nullptr)) {
        return Failed(u"写入文件", GetLastError());
      }
      done += written;
    }
    return std::nullopt;
  }

  Outcome Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return Failed(u"保存文件", ERROR_INVALID_HANDLE);
    if (!FlushFileBuffers(handle_)) return Failed(u"保存文件", GetLastError());
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return Failed(u"保存文件", GetLastError());
    // Windows refuses to replace a read-only file; say so before trying, since
    // not every implementation of the call refuses.
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return Failed(u"保存文件", ERROR_FILE_READ_ONLY);
    }
    // Right after a file is closed, virus scanners, the search indexer and
    // backup or sync programs often open it for a moment: a replace refused
    // for that is tried again for a while. The old file stays whole meanwhile.
    const DWORD start = GetTickCount();
    while (!calls_.moveFile(temporary_.c_str(), target_.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = GetLastError();
      if (!MayBeHeldForAMoment(target_, error) || GetTickCount() - start >= kHoldWaitMilliseconds) {
        return Failed(u"保存文件", ReasonForRefusedReplace(calls_, target_, error));
      }
      Sleep(kHoldRetryMilliseconds);
    }
    committed_ = true;
    return std::nullopt;
  }

 private:
  Failure Failed(std::u16string_view action, DWORD error) const {
    return Failure{std::u16string(action), name_, ReasonFromWin32Error(error)};
  }

  HANDLE handle_;
  std::wstring temporary_;
  std::wstring target_;
  std::u16string name_;
  const AnsiCodec& codec_;
  Win32FileSystem::NamingCalls calls_;
  bool committed_ = false;
};

}  // namespace

Result<std::unique_ptr<TextFile>> Win32FileSystem::CreateTextFile(std::u16string_view name) {
  const std::wstring target = ToWide(name);
  auto failed = [&](DWORD error) {
    return Failure{u"创建文件", std::u16string(name), ReasonFromWin32Error(error)};
  };
  // Only the move would find a folder in the way; say so before writing.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return failed(ERROR_DIRECTORY);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temporary = TemporaryNameFor(target);
    // No sharing: nobody reads the text before it is complete.
    const HANDLE handle = calls_.createFile(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      FILETIME made{};
      if (GetFileTime(handle, nullptr, nullptr, &made)) {
        RemoveLeftoversBeside(target, made);
      }
      return std::unique_ptr<TextFile>(std::make_unique<Win32TextFile>(
          handle, std::move(temporary), target, std::u16string(name), codec_, calls_));
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return failed(error);
  }
  return failed(ERROR_FILE_EXISTS);
}

bool Win32FileSystem::FileExists(std::u16string_view name) {
  const DWORD attributes = GetFileAttributesW(ToWide(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace quenzart
