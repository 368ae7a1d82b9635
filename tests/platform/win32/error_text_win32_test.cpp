#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

TEST(Win32ErrorTextTest, CommonReasonsInOurOwnWords) {
  const struct {
    DWORD error;
    std::u16string reason;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, u"找不到该文件"}, {ERROR_PATH_NOT_FOUND, u"找不到该路径"},
      {ERROR_ACCESS_DENIED, u"没有权限"},      {ERROR_SHARING_VIOLATION, u"文件正被另一个程序使用"},
      {ERROR_DISK_FULL, u"磁盘空间不足"},      {ERROR_WRITE_PROTECT, u"磁盘是写保护的"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonFromWin32Error(c.error), c.reason) << c.error;
}

TEST(Win32ErrorTextTest, OtherReasonsInTheSystemsTextWithoutItsFullStop) {
  const std::u16string reason = ReasonFromWin32Error(ERROR_INVALID_FUNCTION);
  ASSERT_FALSE(reason.empty());
  EXPECT_FALSE(reason.ends_with(u"\n"));
  EXPECT_FALSE(reason.ends_with(u"."));
  EXPECT_FALSE(reason.ends_with(u"。"));
  // An error the system has no text for is named by its number.
  EXPECT_EQ(ReasonFromWin32Error(0x2000'1234), u"系统错误 536875572");
}

}  // namespace
}  // namespace quenzart
