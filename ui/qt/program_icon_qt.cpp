#include "ui/qt/program_icon_qt.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace quenzart {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::size_t kBitmapHeader = 40;

// Rows of a bitmap are padded to four bytes.
constexpr std::size_t RowLength(std::size_t bits) {
  return (bits + 31) / 32 * 4;
}

class Bytes {
 public:
  explicit Bytes(const QByteArray& data) : data_(data) {}
  bool Has(std::size_t offset, std::size_t length) const {
    return offset <= static_cast<std::size_t>(data_.size()) &&
           length <= static_cast<std::size_t>(data_.size()) - offset;
  }
  // Little-endian; callers check Has first.
  std::uint32_t At(std::size_t offset, std::size_t length) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
      value |= std::uint32_t{static_cast<std::uint8_t>(data_[static_cast<qsizetype>(offset + i)])}
               << (8 * i);
    }
    return value;
  }

 private:
  const QByteArray& data_;
};

// One image of the directory: BITMAPINFOHEADER, palette, colour rows, mask
// rows, both bottom row first.
QImage DecodeImage(const Bytes& bytes, std::size_t start, std::size_t size) {
  if (!bytes.Has(start, size) || size < kBitmapHeader) return {};
  const std::size_t side = bytes.At(start + 4, 4);
  const std::size_t bits = bytes.At(start + 14, 2);
  const std::size_t coloursUsed = bytes.At(start + 32, 4);
  const std::size_t palette = coloursUsed == 0 ? 256 : coloursUsed;
  if (bits != 8 || side == 0 || side > 256 || palette > 256) return {};
  const std::size_t colourRow = RowLength(side * 8);
  const std::size_t maskRow = RowLength(side);
  const std::size_t colours = start + kBitmapHeader + 4 * palette;
  const std::size_t mask = colours + side * colourRow;
  if (mask + side * maskRow > start + size) return {};

  QImage image(static_cast<int>(side), static_cast<int>(side), QImage::Format_ARGB32);
  for (std::size_t y = 0; y < side; ++y) {
    const std::size_t row = side - 1 - y;
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::size_t x = 0; x < side; ++x) {
      const bool clear = (bytes.At(mask + row * maskRow + x / 8, 1) & (0x80u >> (x % 8))) != 0;
      const std::size_t index = bytes.At(colours + row * colourRow + x, 1);
      // The palette holds blue, green, red and a zero byte.
      const std::uint32_t rgb =
          index < palette ? bytes.At(start + kBitmapHeader + 4 * index, 3) : 0;
      pixels[x] = clear ? 0u : (0xFF000000u | rgb);
    }
  }
  return image;
}

}  // namespace

std::vector<QImage> IconImages(const QByteArray& icoFile) {
  const Bytes bytes(icoFile);
  std::vector<QImage> images;
  if (!bytes.Has(0, kDirectoryHeader) || bytes.At(0, 2) != 0 || bytes.At(2, 2) != 1) return images;
  const std::size_t count = bytes.At(4, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryHeader + kDirectoryEntry * i;
    if (!bytes.Has(entry, kDirectoryEntry)) break;
    QImage image = DecodeImage(bytes, bytes.At(entry + 12, 4), bytes.At(entry + 8, 4));
    if (!image.isNull()) images.push_back(std::move(image));
  }
  return images;
}

QIcon ProgramIcon() {
  QFile file(QStringLiteral(":/icons/quenzartsrv-gui.ico"));
  QIcon icon;
  if (!file.open(QIODevice::ReadOnly)) return icon;
  for (const QImage& image : IconImages(file.readAll())) {
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace quenzart
