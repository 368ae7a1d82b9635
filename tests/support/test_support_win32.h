#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/codec_win32.h"
#include "tests/support/test_support.h"

namespace quenzart::testing {

// The folder of the running test program; the programs that the tests start are
// built beside it.
std::filesystem::path TestProgramFolder();

// The recording program (see recording_program.cpp) copied into a folder
// under a name of the test's choosing; returns the copy's path.
std::filesystem::path CopyRecordingProgram(const std::filesystem::path& folder,
                                           const std::wstring& fileName);

// What a recording program wrote into NAME.record in folder, once it is
// there (empty when it does not appear within a few seconds).
std::map<std::string, std::string> WaitForRecord(const std::filesystem::path& folder,
                                                 const std::wstring& name);

// The codec's system calls of a Windows 10 or 11 set to use UTF-8 for its
// ANSI code page ("Beta: Use Unicode UTF-8 for worldwide language support"),
// which Wine cannot be set to: GetACP answers 65001, and WideCharToMultiByte
// refuses what its documentation says UTF-8 does not take. Its page on
// learn.microsoft.com: for CP_UTF8, dwFlags must be 0 or WC_ERR_INVALID_CHARS
// (else ERROR_INVALID_FLAGS), and lpDefaultChar and lpUsedDefaultChar must be
// NULL (else ERROR_INVALID_PARAMETER). Wine converts regardless.
CodePageCalls WindowsSetToUtf8();

// The ids of the processes of the test's session whose image name is
// imageName, ASCII letters compared without regard to case.
std::vector<std::uint32_t> ProcessesInThisSessionNamed(std::u16string_view imageName);

class OwnProcess;

// A recording program, started in folder, that holds file open with no
// sharing for that long, as a virus scanner or an indexer may; it holds the
// file once this returns.
std::unique_ptr<OwnProcess> HoldFile(const std::filesystem::path& folder,
                                     const std::filesystem::path& file,
                                     std::chrono::milliseconds holding);

// A process that the test starts itself; the test holds its handle, so it
// can watch it, and ends it by that handle at the end if it still runs.
class OwnProcess {
 public:
  OwnProcess(const std::filesystem::path& program, const std::wstring& arguments,
             const std::filesystem::path& folder);
  // Takes a process that was started elsewhere, by its id.
  explicit OwnProcess(DWORD id);
  ~OwnProcess();
  OwnProcess(const OwnProcess&) = delete;
  OwnProcess& operator=(const OwnProcess&) = delete;

  bool valid() const { return handle_ != nullptr; }
  DWORD id() const { return id_; }
  bool EndsWithin(std::chrono::milliseconds within) const;
  DWORD ExitCode() const;

 private:
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace quenzart::testing
