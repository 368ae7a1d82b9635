#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <vector>

namespace quenzart {

// The images of a Windows .ico file of 8-bit images with an AND mask, as
// make_icon.py writes the program's icon: each as ARGB, the masked pixels
// clear. Images of another kind, and a file cut short, give no image.
std::vector<QImage> IconImages(const QByteArray& icoFile);

// The program's icon in every size, from the .ico file among its resources.
// Decoded here rather than by Qt's image reader, which would first load and
// ask every image format plugin of the system.
QIcon ProgramIcon();

}  // namespace quenzart
