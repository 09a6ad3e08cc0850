/*
 * Keeps pictures of one cell size, each converted to ARGB32 and scaled by Cell; until the list is
 * made true-colour, Cell also reduces every pixel's alpha to fully on or off. Add, Replace, Image
 * and Drop address the pictures by index with range checks; LoadIconFile cuts a strip into square
 * icons, and MakeTrueColor sets the flag and adds the kept pictures again through Add.
 */
#include "mainwindow/ImageList.h"

#include "platform/Exceptions.h"

#include <QImageReader>

namespace {

// Without true colour a pixel is either drawn or not.
QImage WithMask(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
    }
    return image;
}

} // namespace

TImageList::TImageList(int width, int height)
    : FWidth(width)
    , FHeight(height) {}

QImage TImageList::Cell(const QImage& image) const {
    QImage cell = image.convertToFormat(QImage::Format_ARGB32);
    if (cell.width() != FWidth || cell.height() != FHeight)
        cell = cell.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return FTrueColor ? cell : WithMask(cell);
}

int TImageList::Add(const QImage& image) {
    // Also -1 when the list has no positive cell size; otherwise the index is the position just
    // appended.
    if (image.isNull() || FWidth <= 0 || FHeight <= 0)
        return -1;
    FImages.append(Cell(image));
    return Count() - 1;
}

bool TImageList::Replace(int index, const QImage& image) {
    if (image.isNull() || index < 0 || index >= Count())
        return false;
    FImages[index] = Cell(image);
    return true;
}

QImage TImageList::Image(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return FImages[index];
}

void TImageList::Drop(int index) {
    if (index >= 0 && index < Count())
        FImages[index] = QImage();
}

void LoadIconFile(TImageList& list, int count, const QString& fileName) {
    QImageReader reader(fileName);
    const QImage strip = reader.read();
    if (strip.isNull())
        return;
    // The icon side is the strip's height: with height 16, width 40 and count 3, icons 0 and 1
    // fit, while icon 2 needs 48 pixels and is skipped.
    const int side = strip.height();
    for (int i = 0; i < count; ++i) {
        if ((i + 1) * side > strip.width())
            continue;
        list.Add(strip.copy(i * side, 0, side, side));
    }
}

void MakeTrueColor(TImageList& list) {
    if (list.FWidth <= 0 || list.FHeight <= 0)
        throw EZVError(QStringLiteral("Invalid ImageList"));
    const QList<QImage> copy = list.FImages;
    list.FImages.clear();
    // The flag is set before the pictures are added again, so Cell leaves out the mask for them.
    list.FTrueColor = true;
    for (const QImage& image : copy)
        list.Add(image);
}
