// Draws the application icon for the desktop's hicolor theme: three photographs of falling
// size fanned out (the run's Large, Medium and Thumbnail), and a blue badge with the resize
// arrows, in the look of the action icons.
//
//   zv_makeappicon <output folder>

#include "Art.h"
#include "DropShadow.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The badge's gradient runs from Blue.Light to Blue.Dark, and Blue.Edge outlines it.
const TPalette Blue{{110, 182, 250}, {28, 98, 200}, {18, 62, 128}};

// One photograph turned by `degrees` about its centre.
void TurnedPhoto(TArt& a, double x, double y, double w, double h, double degrees) {
    QPainter& p = a.P;
    p.save();
    // Moving to the centre, turning, then moving back turns the photograph about its own centre
    // rather than the image's corner; save and restore keep the turn off later drawing.
    const QPointF centre = a.Pt(x + w / 2, y + h / 2);
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
    FramedPicture(
        a, x, y, w, h,
        {.Corner = std::max(1.0, a.U * 0.9), .Inset = 2.2, .SunAcross = 0.7, .SunSize = 0.17});
    p.restore();
}

// A round badge at the lower right with a white two-headed diagonal arrow.
void ResizeBadge(TArt& a) {
    QPainter& p = a.P;
    const QPointF c = a.Pt(24.5, 24.5);
    // The badge is slightly larger in the small drawing, 7.6 units against 6.8.
    const double radius = (a.Small ? 7.6 : 6.8) * a.U;
    // The gradient's centre sits up and to the left of the badge's centre, so the light falls from
    // the top left.
    QRadialGradient fill(c - QPointF(radius * 0.4, radius * 0.5), radius * 1.6);
    fill.setColorAt(0, Blue.Light);
    fill.setColorAt(1, Blue.Dark);
    p.setPen(a.Line(Blue.Edge, std::max(1.0, a.U * 0.6)));
    p.setBrush(fill);
    p.drawEllipse(c, radius, radius);
    // The small drawing leaves out the gloss.
    if (!a.Small) {
        QPainterPath gloss;
        gloss.addEllipse(
            QRectF(c.x() - radius * 0.7, c.y() - radius * 0.92, radius * 1.4, radius * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawPath(gloss);
    }
    const double arm = radius * 0.5;
    const QPointF from = c + QPointF(-arm, arm);
    const QPointF to = c + QPointF(arm, -arm);
    QPen pen = a.Line(QColor(255, 255, 255), std::max(1.4, radius * 0.2));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // Each end of the shaft is pulled 0.35 arm toward the middle, so its flat caps stay hidden
    // under the arrowheads.
    p.drawLine(from + QPointF(arm * 0.35, -arm * 0.35), to - QPointF(arm * 0.35, -arm * 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    const double head = arm * 0.75;
    // With sign 1 the head's corners lie left of and below `to`, so it points up-right; with -1
    // they lie right of and above `from`, so it points down-left.
    for (const auto& [tip, sign] : {std::pair{to, 1.0}, std::pair{from, -1.0}}) {
        QPainterPath arrow;
        arrow.moveTo(tip);
        arrow.lineTo(tip + QPointF(-head * sign, 0));
        arrow.lineTo(tip + QPointF(0, head * sign));
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
}

void AppIcon(TArt& a) {
    if (a.Small) {
        TurnedPhoto(a, 2, 5, 22, 17, -8);
        TurnedPhoto(a, 5, 9, 20, 15, 0);
    } else {
        TurnedPhoto(a, 1.5, 3, 22, 17, -10);
        TurnedPhoto(a, 5, 6.5, 21, 16, -2);
        TurnedPhoto(a, 8.5, 11, 19, 14.5, 6);
    }
    // The badge is drawn last so it lies over the photographs.
    ResizeBadge(a);
}

QImage Icon(int size) {
    const QImage drawn = Drawn(AppIcon, size);
    // Shadow values grow with size: 16 gives 1, 0, 1 and 0.28; 64 gives 2, 1, 1 and 0.38; 256
    // gives 10, 4, 5 and 0.38.
    const int radius = std::max(1, size / 24);
    return DropShadow(drawn, radius, size >= 48 ? size / 64 : 0, std::max(1, size / 48),
                      size >= 24 ? 0.38 : 0.28);
}

} // namespace

int main(int argc, char* argv[]) {
    return WriteOutputs(argc, argv, "zv_makeappicon",
                        {{"zoravel16.png", [] { return Icon(16); }},
                         {"zoravel22.png", [] { return Icon(22); }},
                         {"zoravel24.png", [] { return Icon(24); }},
                         {"zoravel32.png", [] { return Icon(32); }},
                         {"zoravel48.png", [] { return Icon(48); }},
                         {"zoravel64.png", [] { return Icon(64); }},
                         {"zoravel128.png", [] { return Icon(128); }},
                         {"zoravel256.png", [] { return Icon(256); }}});
}
