// Draws the side bar's artwork, one look per theme (blue, olive, silver):
// - the theme pictures (268 x 49): the bar's seven colours in column 1, then the header parts
//   of normal groups in rows 1 to 23 and of special groups in rows 25 to 47 (left cap in
//   columns 7 to 11, middle 13 to 162, the four buttons from 164, 190, 216 and 242);
// - the background pictures (60 x 60) drawn faintly at the bottom right of the first group;
// - the group icons (32 x 32), one per theme number and one for the plain look, as a strip.
//
//   zv_makesidebarart <output folder>

#include "Art.h"
#include "DropShadow.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {

struct TLook {
    // The seven colours the bar reads from the picture.
    QColor Background;
    QColor BodyFill;
    QColor BodyBorder;
    QColor NormalText;
    QColor NormalHotText;
    QColor SpecialText;
    QColor SpecialHotText;
    // The bands: a normal group's is light, a special group's carries the accent.
    QColor NormalTop;
    QColor NormalBottom;
    QColor AccentTop;
    QColor AccentBottom;
    QColor AccentEdge;
    // The group icon's badge.
    TPalette Badge;
};

// Calm, nearly flat tints: the bands lift only a little off the ground. The accent bands are
// deep enough that the white captions and their hot tints read at 4.5:1 or better.
const TLook Blue{
    .Background = {232, 238, 246},
    .BodyFill = {250, 252, 255},
    .BodyBorder = {204, 216, 233},
    .NormalText = {34, 50, 72},
    .NormalHotText = {16, 100, 210},
    .SpecialText = {255, 255, 255},
    .SpecialHotText = {206, 228, 255},
    .NormalTop = {250, 252, 255},
    .NormalBottom = {226, 235, 247},
    .AccentTop = {46, 99, 163},
    .AccentBottom = {26, 75, 144},
    .AccentEdge = {22, 63, 124},
    .Badge = {{110, 182, 250}, {28, 98, 200}, {18, 62, 128}},
};
const TLook Olive{
    .Background = {236, 239, 227},
    .BodyFill = {252, 252, 246},
    .BodyBorder = {209, 215, 188},
    .NormalText = {50, 58, 34},
    .NormalHotText = {92, 124, 24},
    .SpecialText = {255, 255, 255},
    .SpecialHotText = {236, 246, 196},
    .NormalTop = {252, 253, 246},
    .NormalBottom = {232, 236, 214},
    .AccentTop = {98, 114, 53},
    .AccentBottom = {77, 92, 37},
    .AccentEdge = {62, 77, 28},
    .Badge = {{198, 216, 112}, {112, 138, 36}, {70, 88, 20}},
};
const TLook Silver{
    .Background = {235, 236, 240},
    .BodyFill = {252, 252, 253},
    .BodyBorder = {211, 213, 221},
    .NormalText = {46, 50, 60},
    .NormalHotText = {38, 94, 168},
    .SpecialText = {255, 255, 255},
    .SpecialHotText = {224, 234, 250},
    .NormalTop = {252, 252, 254},
    .NormalBottom = {232, 233, 238},
    .AccentTop = {99, 103, 114},
    .AccentBottom = {79, 83, 95},
    .AccentEdge = {67, 71, 82},
    .Badge = {{232, 236, 242}, {140, 150, 164}, {78, 88, 102}},
};
// The plain look's icon, on whatever the palette gives.
const TPalette Graphite{{176, 186, 198}, {82, 94, 110}, {44, 52, 64}};

constexpr int BandWidth = 180; // cap 5, middle 150, button 25
constexpr int BandHeight = 23;
constexpr int Corner = 4;

// A header band on the bar's ground: rounded at the top, open at the bottom where the body
// continues it.
QImage Band(const TLook& look, bool special) {
    QImage band(BandWidth, BandHeight, QImage::Format_ARGB32_Premultiplied);
    band.fill(look.Background);
    QPainter p(&band);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, BandWidth - 1, BandHeight + 2 * Corner), Corner, Corner);
    const QRectF area(0, 0, BandWidth, BandHeight);
    p.setPen(QPen(special ? look.AccentEdge : look.BodyBorder, 1));
    p.setBrush(special ? TArt::Vertical(look.AccentTop, look.AccentBottom, area)
                       : TArt::Vertical(look.NormalTop, look.NormalBottom, area));
    p.drawPath(shape);
    // A faint light along the top edge.
    p.setPen(QPen(QColor(255, 255, 255, special ? 56 : 200), 1));
    p.drawLine(QPointF(Corner, 1.5), QPointF(BandWidth - Corner, 1.5));
    return band;
}

// A double chevron in a round button, pointing up (the group can collapse) or down.
QImage Button(const TLook& look, bool special, bool collapsed, bool hot) {
    QImage button = Band(look, special).copy(BandWidth - 25, 0, 25, BandHeight);
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12.0, 11.5);
    const double radius = 8.0;
    if (special) {
        p.setPen(QPen(QColor(255, 255, 255, hot ? 150 : 90), 1));
        p.setBrush(QColor(255, 255, 255, hot ? 70 : 34));
    } else {
        p.setPen(QPen(hot ? look.NormalHotText : look.BodyBorder.darker(112), 1));
        p.setBrush(QColor(255, 255, 255));
    }
    p.drawEllipse(c, radius, radius);
    const QColor ink = special ? (hot ? look.SpecialHotText : look.SpecialText)
                               : (hot ? look.NormalHotText : look.NormalText);
    QPen pen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double arm = 3.0, rise = 2.2;
    for (const double dy : {-2.0, 2.0}) {
        const double y = c.y() + dy;
        const double tip = collapsed ? y + rise / 2 : y - rise / 2;
        const double ends = collapsed ? y - rise / 2 : y + rise / 2;
        QPolygonF chevron;
        chevron << QPointF(c.x() - arm, ends) << QPointF(c.x(), tip) << QPointF(c.x() + arm, ends);
        p.drawPolyline(chevron);
    }
    return button;
}

QImage ThemePicture(const TLook& look) {
    QImage picture(268, 49, QImage::Format_RGB32);
    picture.fill(look.Background);
    QPainter p(&picture);
    for (const bool special : {false, true}) {
        const int top = special ? 25 : 1;
        const QImage band = Band(look, special);
        p.drawImage(7, top, band, 0, 0, 5, BandHeight);
        p.drawImage(13, top, band, 5, 0, 150, BandHeight);
        int column = 164;
        for (const bool collapsed : {false, true})
            for (const bool hot : {false, true}) {
                p.drawImage(column, top, Button(look, special, collapsed, hot));
                column += 26;
            }
    }
    p.end();
    const QColor colours[] = {look.Background,    look.BodyFill,      look.BodyBorder,
                              look.NormalText,    look.NormalHotText, look.SpecialText,
                              look.SpecialHotText};
    for (int i = 0; i < 7; ++i)
        picture.setPixel(1, 1 + 6 * i, colours[i].rgb());
    return picture;
}

// A camera's iris, faint, in the look's accent: it sits in the body's corner.
QImage Background(const TLook& look) {
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(35, 35);
    const double outer = 29.0, inner = 10.0;
    constexpr int blades = 6;
    QColor fill = look.AccentBottom;
    fill.setAlpha(30);
    QColor line = look.AccentBottom;
    line.setAlpha(70);

    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    QPolygonF hole;
    for (int i = 0; i < blades; ++i) {
        const double angle = M_PI / 3 * i - M_PI / 12;
        hole << c + QPointF(inner * std::cos(angle), inner * std::sin(angle));
    }
    QPainterPath opening;
    opening.addPolygon(hole);
    opening.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(ring.subtracted(opening));

    // Each blade's edge runs on from a corner of the opening, along its side, to the rim.
    p.setPen(QPen(line, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < blades; ++i) {
        const QPointF from = hole[i];
        const QPointF along = hole[(i + 1) % blades] - from;
        const double length = std::hypot(along.x(), along.y());
        const QPointF d = along / length;
        // Where the ray from `from` along d meets the rim.
        const QPointF f = from - c;
        const double b = f.x() * d.x() + f.y() * d.y();
        const double t = -b + std::sqrt(b * b - (f.x() * f.x() + f.y() * f.y() - outer * outer));
        p.drawLine(from, from + d * t);
    }
    p.drawEllipse(c, outer, outer);
    p.drawPolygon(hole);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The group icon: a photograph with a badge that carries a spark.
void GroupIcon(TArt& a, const TPalette& badge) {
    QPainter& p = a.P;
    FramedPicture(a, 1.5, 3, 25, 21,
                  {.Corner = 1.5, .Inset = 2.5, .SunAcross = 0.72, .SunSize = 0.16});
    const QPointF c = a.Pt(24, 23.5);
    const double radius = 7.2 * a.U;
    QRadialGradient shade(c - QPointF(radius * 0.4, radius * 0.5), radius * 1.6);
    shade.setColorAt(0, badge.Light);
    shade.setColorAt(1, badge.Dark);
    p.setPen(a.Line(badge.Edge));
    p.setBrush(shade);
    p.drawEllipse(c, radius, radius);
    // A four-pointed spark.
    QPainterPath spark;
    const double long_ = radius * 0.68, short_ = radius * 0.2;
    spark.moveTo(c + QPointF(0, -long_));
    spark.quadTo(c + QPointF(short_, -short_), c + QPointF(long_, 0));
    spark.quadTo(c + QPointF(short_, short_), c + QPointF(0, long_));
    spark.quadTo(c + QPointF(-short_, short_), c + QPointF(-long_, 0));
    spark.quadTo(c + QPointF(-short_, -short_), c + QPointF(0, -long_));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(spark);
}

// Index = theme number: blue, olive, silver, then the plain look.
QImage GroupIcons() {
    constexpr int size = 32;
    const TDraw drawings[] = {
        [](TArt& a) { GroupIcon(a, Blue.Badge); }, [](TArt& a) { GroupIcon(a, Olive.Badge); },
        [](TArt& a) { GroupIcon(a, Silver.Badge); }, [](TArt& a) { GroupIcon(a, Graphite); }};
    QImage strip(size * 4, size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter out(&strip);
    for (int i = 0; i < 4; ++i)
        out.drawImage(i * size, 0, DropShadow(Drawn(drawings[i], size), 2, 1, 1, 0.34));
    return strip;
}

} // namespace

int main(int argc, char* argv[]) {
    return WriteOutputs(argc, argv, "zv_makesidebarart",
                        {{"blue.png", [] { return ThemePicture(Blue); }},
                         {"olive.png", [] { return ThemePicture(Olive); }},
                         {"silver.png", [] { return ThemePicture(Silver); }},
                         {"bluebg.png", [] { return Background(Blue); }},
                         {"olivebg.png", [] { return Background(Olive); }},
                         {"silverbg.png", [] { return Background(Silver); }},
                         {"groupicons32.png", GroupIcons}});
}
