#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/win32/dll_search_win32.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;

// A DLL in the current folder, which the system's default search finds
// there, is not loaded once the search is narrowed, as both programs narrow
// it first thing; DLLs of the system folder still are. (Where
// SetDefaultDllDirectories is missing, SetDllDirectoryW(L"") takes the
// current folder out of the search instead; Wine has the former, so only a
// Windows before 8 without update KB2533623 shows the latter.)
TEST(DllSearchTest, ADllLeftInTheCurrentFolderIsNotLoadedOnceTheSearchIsNarrowed) {
  const wchar_t* const kPlanted = L"quenzart-planted-library.dll";
  ::quenzart::testing::TemporaryDirectory directory;
  ::quenzart::testing::CurrentDirectoryScope inDirectory(directory.path());
  fs::copy_file(::quenzart::testing::TestProgramFolder() / "planted" / kPlanted,
                directory.path() / kPlanted);

  const HMODULE before = LoadLibraryW(kPlanted);
  ASSERT_NE(before, nullptr) << "the default search did not find the DLL: " << GetLastError();
  ASSERT_TRUE(FreeLibrary(before));

  EXPECT_EQ(KeepDllSearchToTheSystemFolder(), DllSearch::SystemFolderOnly);
  const HMODULE after = LoadLibraryW(kPlanted);
  EXPECT_EQ(after, nullptr);
  if (after != nullptr) FreeLibrary(after);
  const HMODULE system = LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system != nullptr) FreeLibrary(system);
}

// Windows XP takes ws2_32.dll from the program's own folder before its first
// line runs when the program imports it: it is not among XP's known DLLs. A
// portable copy unpacked beside a ws2_32.dll (in Downloads, or in a shared
// server folder) must not load that one: the programs take Windows' sockets
// from the system folder by its full path. (Wine shows the fault too: a
// program that imports ws2_32 reports the planted file's path.)
TEST(DllSearchTest, WindowsSocketsComeFromTheSystemFolderWhateverLiesBesideTheProgram) {
  ::quenzart::testing::TemporaryDirectory directory;
  const fs::path built = ::quenzart::testing::TestProgramFolder();
  fs::copy_file(built / "winsock_probe.exe", directory / "winsock_probe.exe");
  fs::copy_file(built / "planted" / "quenzart-planted-library.dll", directory / "ws2_32.dll");

  ::quenzart::testing::OwnProcess probe(directory / "winsock_probe.exe", L"", directory.path());
  ASSERT_TRUE(probe.EndsWithin(std::chrono::seconds(30)));
  ASSERT_EQ(probe.ExitCode(), 0u);
  const std::string loaded = ::quenzart::testing::ReadFileBytes(directory / "winsock_probe.record");
  wchar_t system[MAX_PATH];
  const fs::path systemFolder(std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)));
  ASSERT_NE(loaded, "none");
  EXPECT_TRUE(fs::equivalent(fs::u8path(loaded).parent_path(), systemFolder)) << loaded;
  EXPECT_FALSE(fs::equivalent(fs::u8path(loaded), directory / "ws2_32.dll")) << loaded;
}

}  // namespace
}  // namespace quenzart
