// Draws the wizard's artwork:
// - the tall picture of the welcome and finish pages (164 x 312): photographs and a wand on
//   a deep blue ground;
// - the header picture (48 x 48): a photograph touched by the wand;
// - the five page icons (32 x 32) as one strip: dimensions, quality, folder, border, e-mail.
//
//   zv_makewizardart <output folder>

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

const TPalette Accent{{110, 182, 250}, {28, 98, 200}, {18, 62, 128}};
const TPalette Folder{{255, 216, 120}, {236, 160, 40}, {150, 96, 20}};
const TPalette Envelope{{255, 255, 255}, {218, 226, 236}, Ink};
const QColor GroundTop(46, 118, 214);
const QColor GroundBottom(16, 48, 112);
const TPictureLook CardLook{.Corner = 1.5, .Inset = 2.0, .SunAcross = 0.7, .SunSize = 0.14};

// A four-pointed spark of `radius` around `c`.
void Spark(QPainter& p, const QPointF& c, double radius, const QColor& colour) {
    QPainterPath spark;
    const double waist = radius * 0.22;
    spark.moveTo(c + QPointF(0, -radius));
    spark.quadTo(c + QPointF(waist, -waist), c + QPointF(radius, 0));
    spark.quadTo(c + QPointF(waist, waist), c + QPointF(0, radius));
    spark.quadTo(c + QPointF(-waist, waist), c + QPointF(-radius, 0));
    spark.quadTo(c + QPointF(-waist, -waist), c + QPointF(0, -radius));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(spark);
    p.restore();
}

// A wand from `from` to `tip`: a dark shaft with a white tip, and a glow where it points.
void Wand(QPainter& p, const QPointF& from, const QPointF& tip, double thickness) {
    const QPointF along = tip - from;
    const double length = std::hypot(along.x(), along.y());
    const double angle = std::atan2(along.y(), along.x()) * 180.0 / M_PI;
    p.save();
    p.translate(from);
    p.rotate(angle);
    const QRectF shaft(0, -thickness / 2, length, thickness);
    QLinearGradient shade(shaft.topLeft(), shaft.bottomLeft());
    shade.setColorAt(0, QColor(92, 100, 116));
    shade.setColorAt(0.45, QColor(44, 50, 62));
    shade.setColorAt(1, QColor(22, 26, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(shaft, thickness / 2, thickness / 2);
    const QRectF end(length * 0.78, -thickness / 2, length * 0.22, thickness);
    QLinearGradient white(end.topLeft(), end.bottomLeft());
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(1, QColor(200, 210, 224));
    p.setBrush(white);
    p.drawRoundedRect(end, thickness / 2, thickness / 2);
    p.restore();
}

// A soft glow of light around `c`.
void Glow(QPainter& p, const QPointF& c, double radius, const QColor& colour) {
    QRadialGradient glow(c, radius);
    QColor centre = colour;
    glow.setColorAt(0, centre);
    centre.setAlpha(0);
    glow.setColorAt(1, centre);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, radius, radius);
    p.restore();
}

// A photograph card of w x h units, turned by `degrees` around its centre at `c`.
void TurnedCard(QPainter& p, double unit, const QPointF& c, double w, double h, double degrees) {
    p.save();
    p.translate(c);
    p.rotate(degrees);
    p.translate(-w * unit / 2, -h * unit / 2);
    TArt art(p, static_cast<int>(std::lround(32 * unit)));
    FramedPicture(art, 0, 0, w, h, CardLook);
    p.restore();
}

QImage SidePicture() {
    constexpr int width = 164, height = 312;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, width, height);
    p.fillRect(all, TArt::Vertical(GroundTop, GroundBottom, all));

    // Broad bands of light sweeping across the ground.
    p.setPen(Qt::NoPen);
    for (const auto& [top, rise, alpha] :
         {std::tuple{150.0, 70.0, 20}, std::tuple{205.0, 90.0, 16}, std::tuple{255.0, 60.0, 12}}) {
        QPainterPath band;
        band.moveTo(0, top);
        band.cubicTo(width * 0.35, top - rise, width * 0.7, top + rise * 0.3, width, top - rise);
        band.lineTo(width, height);
        band.lineTo(0, height);
        band.closeSubpath();
        p.setBrush(QColor(255, 255, 255, alpha));
        p.drawPath(band);
    }
    Glow(p, QPointF(118, 72), 80, QColor(140, 200, 255, 90));

    // Two photographs, one behind the other, each with its shadow.
    QImage cards(width, height, QImage::Format_ARGB32_Premultiplied);
    cards.fill(Qt::transparent);
    {
        QPainter c(&cards);
        c.setRenderHint(QPainter::Antialiasing);
        TurnedCard(c, 3.0, QPointF(70, 126), 26, 21, -12);
        TurnedCard(c, 3.0, QPointF(88, 142), 26, 21, 7);
    }
    p.drawImage(0, 0, DropShadow(cards, 4, 2, 4, 0.45));

    // The wand comes in from the lower left and touches the front photograph's corner.
    Wand(p, QPointF(14, 250), QPointF(104, 182), 7.5);
    const QPointF tip(108, 178);
    Glow(p, tip, 30, QColor(255, 246, 196, 200));
    Spark(p, tip, 16, QColor(255, 255, 255));
    Spark(p, tip + QPointF(24, -20), 7, QColor(255, 240, 170));
    Spark(p, tip + QPointF(30, 14), 5, QColor(255, 255, 255, 220));
    Spark(p, tip + QPointF(-6, -36), 4, QColor(255, 255, 255, 200));
    for (const QPointF& dot : {QPointF(138, 142), QPointF(146, 194), QPointF(122, 210),
                               QPointF(40, 74), QPointF(26, 110), QPointF(140, 44)}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(dot, 1.4, 1.4);
    }
    // A thin edge where the picture meets the white panel.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(width - 0.5, 0), QPointF(width - 0.5, height));
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

void HeaderDrawing(TArt& a) {
    QPainter& p = a.P;
    p.save();
    p.translate(a.Pt(15, 16));
    p.rotate(-8);
    p.translate(a.Pt(-12, -10));
    FramedPicture(a, 0, 0, 24, 20, CardLook);
    p.restore();
    Wand(p, a.Pt(4, 30.5), a.Pt(22, 18.5), 2.6 * a.U);
    const QPointF tip = a.Pt(23.5, 17.5);
    Glow(p, tip, 7 * a.U, QColor(255, 214, 90, 190));
    Spark(p, tip, 5.2 * a.U, QColor(255, 255, 255));
    Spark(p, a.Pt(28.5, 11), 2.6 * a.U, QColor(255, 196, 40));
    Spark(p, a.Pt(29, 22.5), 1.8 * a.U, QColor(66, 140, 230));
}

QImage HeaderPicture() {
    return DropShadow(Drawn(HeaderDrawing, 48), 2, 1, 1, 0.3);
}

// Dimensions: a photograph whose corner is drawn out to a larger, dashed frame.
void DimensionsIcon(TArt& a) {
    QPainter& p = a.P;
    QPen dashed = a.Line(Accent.Dark, 1.2);
    dashed.setDashPattern({2.0, 1.6});
    dashed.setCapStyle(Qt::FlatCap);
    p.setPen(dashed);
    p.setBrush(QColor(110, 182, 250, 40));
    p.drawRect(a.Box(1, 3, 30, 26));
    FramedPicture(a, 1, 3, 18, 15, CardLook);
    // The arrow from the photograph's corner to the frame's.
    p.setPen(a.Line(Accent.Edge, 2.2));
    const QPointF from = a.Pt(17.5, 16.5), to = a.Pt(28.5, 26.5);
    p.drawLine(from, to);
    QPolygonF head;
    head << to << to + a.Pt(-6.5, -0.8) << to + a.Pt(-0.8, -6.5);
    p.setPen(a.Line(Accent.Edge, 1));
    p.setBrush(Accent.Dark);
    p.drawPolygon(head);
}

// Quality: a dial from slow to fine with its needle near the top of the scale.
void QualityIcon(TArt& a) {
    QPainter& p = a.P;
    const QPointF c = a.Pt(16, 18);
    const double r = 14 * a.U;
    QRadialGradient face(c - QPointF(r * 0.3, r * 0.4), r * 1.5);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(206, 216, 230));
    p.setPen(a.Line(Ink, 1.2));
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    // The scale: green to amber to red along the upper arc.
    const QRectF arc(c.x() - r * 0.72, c.y() - r * 0.72, r * 1.44, r * 1.44);
    const QColor bands[] = {{72, 178, 72}, {246, 190, 40}, {226, 76, 52}};
    for (int i = 0; i < 3; ++i) {
        QPen pen(bands[i], 3.2 * a.U, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(arc, (200 - 74 * i) * 16, -70 * 16);
    }
    // The needle, pointing to the fine end.
    const double angle = 35.0 * M_PI / 180.0;
    const QPointF point = c + QPointF(std::cos(angle) * r * 0.78, -std::sin(angle) * r * 0.78);
    p.setPen(a.Line(QColor(40, 46, 58), 2.0 * a.U));
    p.drawLine(c, point);
    p.setPen(a.Line(Ink));
    p.setBrush(a.Shade(Accent, QRectF(c - QPointF(3, 3) * a.U, c + QPointF(3, 3) * a.U)));
    p.drawEllipse(c, 2.8 * a.U, 2.8 * a.U);
}

// Folder: an open folder with a photograph standing in it.
void FolderIcon(TArt& a) {
    QPainter& p = a.P;
    QPainterPath back;
    back.moveTo(a.Pt(2, 8));
    back.lineTo(a.Pt(11, 8));
    back.lineTo(a.Pt(13.5, 5));
    back.lineTo(a.Pt(29.5, 5));
    back.lineTo(a.Pt(29.5, 27.5));
    back.lineTo(a.Pt(2, 27.5));
    back.closeSubpath();
    p.setPen(a.Line(Folder.Edge));
    p.setBrush(a.Vertical(Folder.Light.darker(104), Folder.Dark.darker(112), a.Area(2, 5, 28, 23)));
    p.drawPath(back);
    p.save();
    p.translate(a.Pt(16, 13));
    p.rotate(-6);
    p.translate(a.Pt(-11, -8));
    FramedPicture(a, 0, 0, 22, 17, CardLook);
    p.restore();
    QPainterPath front;
    front.moveTo(a.Pt(1, 15));
    front.lineTo(a.Pt(31, 15));
    front.lineTo(a.Pt(29.5, 28.5));
    front.lineTo(a.Pt(2.5, 28.5));
    front.closeSubpath();
    p.setPen(a.Line(Folder.Edge));
    p.setBrush(a.Vertical(Folder.Light, Folder.Dark, a.Area(1, 15, 30, 14)));
    p.drawPath(front);
    p.setPen(a.Line(QColor(255, 255, 255, 150)));
    p.drawLine(a.Pt(2.5, 16.6), a.Pt(29.5, 16.6));
}

// Border: a photograph in a broad, bevelled frame.
void BorderIcon(TArt& a) {
    QPainter& p = a.P;
    const QRectF outer = a.Box(2, 3, 28, 26);
    p.setPen(a.Line(Accent.Edge));
    p.setBrush(a.Shade(Accent, outer));
    p.drawRoundedRect(outer, 2.5 * a.U, 2.5 * a.U);
    // Light on the frame's top and left, shade on its bottom and right.
    p.setPen(a.Line(QColor(255, 255, 255, 110)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 2 * a.U, 2 * a.U);
    FramedPicture(a, 7, 8, 18, 16,
                  {.Corner = 0.5, .Inset = 1.5, .SunAcross = 0.7, .SunSize = 0.14});
}

// E-mail: an envelope with a photograph slipping out and a round badge.
void EmailIcon(TArt& a) {
    QPainter& p = a.P;
    p.save();
    p.translate(a.Pt(14, 9));
    p.rotate(-10);
    p.translate(a.Pt(-9, -7));
    FramedPicture(a, 0, 0, 18, 14, CardLook);
    p.restore();
    const QRectF body = a.Box(1, 11, 27, 18);
    p.setPen(a.Line(Ink));
    p.setBrush(a.Vertical(Envelope.Light, Envelope.Dark, body));
    p.drawRoundedRect(body, 1.5, 1.5);
    p.setPen(a.Line(QColor(120, 132, 150)));
    QPolygonF flap;
    flap << body.topLeft() + QPointF(1, 1)
         << QPointF(body.center().x(), body.top() + body.height() * 0.6)
         << body.topRight() + QPointF(-1, 1);
    p.drawPolyline(flap);
    p.drawLine(body.bottomLeft() + QPointF(1, -1),
               QPointF(body.left() + body.width() * 0.38, body.top() + body.height() * 0.48));
    p.drawLine(body.bottomRight() + QPointF(-1, -1),
               QPointF(body.right() - body.width() * 0.38, body.top() + body.height() * 0.48));
    // The badge: an arrow leaving, in the accent colour.
    const QPointF c = a.Pt(25, 24.5);
    const double r = 6.4 * a.U;
    QRadialGradient shade(c - QPointF(r * 0.4, r * 0.5), r * 1.6);
    shade.setColorAt(0, Accent.Light);
    shade.setColorAt(1, Accent.Dark);
    p.setPen(a.Line(Accent.Edge));
    p.setBrush(shade);
    p.drawEllipse(c, r, r);
    p.setPen(a.Line(Qt::white, 1.6 * a.U));
    p.drawLine(c + a.Pt(-3, 0), c + a.Pt(3, 0));
    QPolygonF head;
    head << c + a.Pt(0.6, -2.6) << c + a.Pt(3.2, 0) << c + a.Pt(0.6, 2.6);
    p.drawPolyline(head);
}

QImage PageIcons() {
    constexpr int size = 32;
    const TDraw drawings[] = {DimensionsIcon, QualityIcon, FolderIcon, BorderIcon, EmailIcon};
    QImage strip(size * 5, size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter out(&strip);
    for (int i = 0; i < 5; ++i)
        out.drawImage(i * size, 0, DropShadow(Drawn(drawings[i], size), 2, 1, 1, 0.3));
    return strip;
}

} // namespace

int main(int argc, char* argv[]) {
    return WriteOutputs(argc, argv, "zv_makewizardart",
                        {{"wizardside.png", SidePicture},
                         {"wizardheader.png", HeaderPicture},
                         {"wizardpages32.png", PageIcons}});
}
