/*
 * Blends pixels towards a background colour and builds squeezed fade frames from a buffer. The
 * blending works through three 256-entry lookup tables, one per colour channel, computed once per
 * call. Each pixel then costs three lookups instead of arithmetic. Both entry points work on
 * 32-bit RGB rows, converting other formats first.
 */
#include "sidebar/PixelBlend.h"

#include <algorithm>
#include <array>

namespace {

// One table per channel: value -> rnd((1 - t) x value + t x ground).
struct TBlendTables {
    // Entry v of a channel's table is the blended value for a channel value of v.
    std::array<std::array<uchar, 256>, 3> Channel;

    TBlendTables(const QColor& ground, double t) {
        const int grounds[3] = {ground.red(), ground.green(), ground.blue()};
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                Channel[c][v] = static_cast<uchar>(Rnd((1.0 - t) * v + t * grounds[c]));
    }
    QRgb Apply(QRgb pixel) const {
        return qRgb(Channel[0][qRed(pixel)], Channel[1][qGreen(pixel)], Channel[2][qBlue(pixel)]);
    }
};

// The area is scaled by the image's pixel ratio and clipped to the image. For example, at a ratio
// of 2, the area (10, 5, 20 × 10) becomes (20, 10, 40 × 20).
QRect DeviceRect(const QImage& image, const QRect& area) {
    const double ratio = image.devicePixelRatio();
    const QRect device(QPoint(Rnd(area.left() * ratio), Rnd(area.top() * ratio)),
                       QSize(Rnd(area.width() * ratio), Rnd(area.height() * ratio)));
    return device.intersected(image.rect());
}

// Only these two formats let a scan line be read as an array of QRgb.
bool HasRgbRows(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

} // namespace

void BlendTowards(QImage& image, const QRect& area, const QColor& ground, double t) {
    if (t <= 0.0)
        return;
    const QRect target = DeviceRect(image, area);
    if (target.isEmpty())
        return;
    if (!HasRgbRows(image))
        image.convertTo(QImage::Format_RGB32);
    // At full strength every pixel simply becomes the ground colour, so no table is built.
    if (t >= 1.0) {
        const QRgb fill = ground.rgb();
        for (int y = target.top(); y <= target.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + target.left(), row + target.right() + 1, fill);
        }
        return;
    }
    const TBlendTables tables(ground, t);
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x)
            row[x] = tables.Apply(row[x]);
    }
}

QImage FadeFrameImage(const QImage& buffer, const QColor& ground, const TExFadeFrame& frame) {
    const QImage source =
        HasRgbRows(buffer) ? buffer : buffer.convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    QImage shown(source.size(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(source.devicePixelRatio());
    shown.fill(ground.rgb());
    // The scale is capped at the source size, so a scale above 1 cannot write past the row. At a
    // ScaleX of 0.5 on a 300-pixel width, 150 columns are filled.
    const int squeezedWidth = std::min(width, Rnd(width * frame.ScaleX));
    const int squeezedHeight = std::min(height, Rnd(height * frame.ScaleY));
    if (squeezedWidth <= 0 || squeezedHeight <= 0)
        return shown;
    // At full opacity the buffer is shown as it is.
    const TBlendTables tables(ground, 1.0 - std::clamp(frame.Opacity, 0.0, 1.0));
    for (int y = 0; y < squeezedHeight; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            source.constScanLine(static_cast<int>(qint64(y) * height / squeezedHeight)));
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < squeezedWidth; ++x)
            to[x] = tables.Apply(from[qint64(x) * width / squeezedWidth]);
    }
    return shown;
}
