// The window tests and the program-file test also run as copies whose name
// ends in "-winxp.exe", to which Wine reports Windows XP (scripts/setup.sh
// sets that up per program, through AppDefaults). Such a copy first checks
// that it sees XP, so that a prefix without the setting fails rather than
// passing as XP.

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/reported_version_win32.h"

namespace quenzart::testing {
namespace {

std::wstring OwnFileName() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::wstring full(path, length);
  return full.substr(full.find_last_of(L"\\/") + 1);
}

class ReportedVersionCheck final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!RunsAsWindowsXp()) return;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    ASSERT_EQ(version.dwMajorVersion, 5u) << "the copy named -winxp.exe does not see Windows XP";
    ASSERT_EQ(version.dwMinorVersion, 1u) << "the copy named -winxp.exe does not see Windows XP";
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ReportedVersionCheck);

}  // namespace

bool RunsAsWindowsXp() {
  const std::wstring name = OwnFileName();
  const std::wstring suffix = L"-winxp.exe";
  return name.size() > suffix.size() &&
         _wcsicmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace quenzart::testing
