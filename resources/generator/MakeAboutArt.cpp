// Draws the about box's header picture (351 x 50) and its double-size twin for screens with
// a pixel ratio of 2: a deep blue band with the program's mark (two photographs, one tilted
// behind the other), its name and a line on what it does.
//
//   zv_makeaboutart <output folder>

#include "Art.h"
#include "DropShadow.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

constexpr int Width = 351;
constexpr int Height = 50;

QFont HeaderFont(double pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(std::lround(pixels)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The mark: two photographs on a 32-unit square, the back one tilted.
QImage Mark(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TArt a(p, size);
    const TPictureLook look{.Corner = 1.5, .Inset = 2.0, .SunAcross = 0.7, .SunSize = 0.16};
    p.save();
    p.translate(a.Pt(16, 16));
    p.rotate(-12);
    p.translate(-a.Pt(16, 16));
    p.setOpacity(0.85);
    FramedPicture(a, 4, 5, 22, 17, look);
    p.restore();
    FramedPicture(a, 8, 11, 22, 17, look);
    return image;
}

QImage Header(int scale) {
    QImage image(Width * scale, Height * scale, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    const QRectF band(0, 0, Width, Height);

    QLinearGradient ground(band.topLeft(), band.bottomLeft());
    ground.setColorAt(0, QColor(46, 118, 214));
    ground.setColorAt(1, QColor(24, 74, 156));
    p.fillRect(band, ground);
    // Light from the top right and two faint sweeps across the band.
    QRadialGradient glow(QPointF(Width * 0.82, -10), Width * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(band, glow);
    p.setPen(Qt::NoPen);
    for (const double start : {170.0, 230.0}) {
        QPainterPath sweep;
        sweep.moveTo(start, Height);
        sweep.cubicTo(start + 40, 30, start + 90, 12, Width + 10, 4);
        sweep.lineTo(Width + 10, Height);
        sweep.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 16));
        p.drawPath(sweep);
    }
    // A thin bright line along the bottom edge.
    p.fillRect(QRectF(0, Height - 1, Width, 1), QColor(255, 255, 255, 60));

    const int markSize = 40 * scale;
    const QImage mark = Mark(markSize);
    p.save();
    p.resetTransform();
    p.drawImage(10 * scale, 5 * scale, DropShadow(mark, 2 * scale, scale, 2 * scale, 0.35));
    p.restore();

    p.setPen(QColor(255, 255, 255));
    p.setFont(HeaderFont(21, true));
    const QRectF name(60, 4, 200, 28);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zoravel"));
    const double nameWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("Zoravel"));

    // "Pro" on a golden tag beside the name.
    p.setFont(HeaderFont(10, true));
    const double tagWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("PRO")) + 10;
    const QRectF tag(name.left() + nameWidth + 6, 11, tagWidth, 15);
    QLinearGradient gold(tag.topLeft(), tag.bottomLeft());
    gold.setColorAt(0, QColor(255, 214, 102));
    gold.setColorAt(1, QColor(236, 160, 40));
    p.setBrush(gold);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(tag, 3, 3);
    p.setPen(QColor(92, 56, 8));
    p.drawText(tag, Qt::AlignCenter, QStringLiteral("PRO"));

    p.setPen(QColor(206, 226, 255));
    p.setFont(HeaderFont(10, false));
    p.drawText(QRectF(61, 30, 280, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Batch image resizing, decorating and converting"));
    p.end();
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    return WriteOutputs(
        argc, argv, "zv_makeaboutart",
        {{"header.png", [] { return Header(1); }}, {"header@2x.png", [] { return Header(2); }}});
}
