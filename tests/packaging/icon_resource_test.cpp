#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>

#include "ui/qt/program_icon_qt.h"

namespace quenzart {
namespace {

// The program's icon, decoded from the resource the program links, shows
// every size exactly as the PNG files of the desktop's icon theme do: a
// palette read in the wrong byte order or a mask upside down shows up here.
TEST(IconResource, TheProgramIconShowsThePngsPictures) {
  QFile file(QStringLiteral(":/icons/quenzartsrv-gui.ico"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<QImage> images = IconImages(file.readAll());
  ASSERT_EQ(images.size(), 3u);
  for (const int side : {48, 32, 16}) {
    SCOPED_TRACE(side);
    const auto found = std::find_if(images.begin(), images.end(),
                                    [side](const QImage& image) { return image.width() == side; });
    ASSERT_NE(found, images.end());
    ASSERT_EQ(found->height(), side);
    const QImage png =
        QImage(QStringLiteral(QUENZART_ICON_DIRECTORY "/hicolor/%1x%1/apps/quenzartsrv-gui.png")
                   .arg(side))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.width(), side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const QRgb png_pixel = png.pixel(x, y);
        // A clear pixel is clear whatever colour it carries.
        const QRgb expected = qAlpha(png_pixel) == 0 ? 0u : png_pixel;
        ASSERT_EQ(found->pixel(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

// A file cut short, or not an icon, gives no image rather than reading past
// its end.
TEST(IconResource, AFileCutShortGivesNoImageOfWhatIsMissing) {
  QFile file(QStringLiteral(":/icons/quenzartsrv-gui.ico"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  for (const qsizetype length :
       {qsizetype{0}, qsizetype{5}, qsizetype{40}, whole.size() / 2, whole.size() - 1}) {
    EXPECT_LT(IconImages(whole.left(length)).size(), 3u) << length;
  }
  EXPECT_TRUE(IconImages(QByteArray("not an icon at all")).empty());
}

}  // namespace
}  // namespace quenzart
