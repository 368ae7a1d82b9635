#include <gtest/gtest.h>

#include "platform/image_name.h"

namespace quenzart {
namespace {

TEST(ImageNameTest, TheLastPartOfThePathComparedAsWindowsComparesNames) {
  const struct {
    std::u16string_view path, imageName;
    bool matches;
  } cases[] = {
      {u"quenzartsrv.exe", u"quenzartsrv.exe", true},
      {u"QuenzartSrv.EXE", u"quenzartsrv.exe", true},
      {u"C:\\Servers\\quenzartsrv.exe", u"quenzartsrv.exe", true},
      {u"Z:\\srv/quenzart/quenzartsrv.exe", u"QUENZARTSRV.EXE", true},
      {u"/usr/local/bin/quenzartsrv", u"quenzartsrv", true},
      {u"C:\\quenzartsrv.exe\\other.exe", u"quenzartsrv.exe", false},
      {u"quenzartsrv.exe.bak", u"quenzartsrv.exe", false},
      {u"quenzartsrv", u"quenzartsrv.exe", false},
      {u"C:\\dir\\", u"", true},
      // Only ASCII letters fold: Windows' own comparison of these differs by
      // system, the panel's names are ASCII.
      {u"ÄSERVER.EXE", u"äserver.exe", false},
      {u"服务器.exe", u"服务器.EXE", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasImageName(c.path, c.imageName), c.matches)
        << std::string(c.path.begin(), c.path.end());
  }
}

}  // namespace
}  // namespace quenzart
