#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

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

}  // namespace
}  // namespace quenzart
