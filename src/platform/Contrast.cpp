/*
 * Computes the sRGB relative luminance and contrast ratio of the accessibility guidelines, and
 * from them the readable colour nearest a wanted one. ReadableColour measures each candidate
 * against its worst background through LeastContrast, and finds by bisection how far the colour
 * must be mixed toward white or black.
 */
#include "platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a gamma-encoded channel from 0 to 1 into linear light: 0.5 gives ((0.5 + 0.055) /
// 1.055)^2.4, about 0.214.
double Channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double LeastContrast(const QColor& colour, const QList<QColor>& backgrounds) {
    // Starts at 21, the largest ratio there is, so an empty list gives 21.
    double least = 21.0;
    for (const QColor& background : backgrounds)
        least = std::min(least, ContrastRatio(colour, background));
    return least;
}

QColor Mix(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](double a, double b) {
        // Each channel rounds to an integer; t = 0 gives `from`, t = 1 gives `to`.
        return static_cast<int>(std::lround(a + (b - a) * t));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor& background) {
    return ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
}

QColor ReadableColour(const QColor& wanted, const QList<QColor>& backgrounds, double least) {
    const QColor start = wanted.toRgb();
    if (backgrounds.isEmpty() || LeastContrast(start, backgrounds) >= least)
        return start;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // Ties go to white.
    const QColor extreme =
        LeastContrast(white, backgrounds) >= LeastContrast(black, backgrounds) ? white : black;
    if (LeastContrast(extreme, backgrounds) < least)
        return extreme;
    // The contrast grows with the share of the extreme: the least share that is enough.
    double low = 0.0;
    double high = 1.0;
    // Twelve halvings narrow the share to within 1/4096; high stays a share that passes, as it
    // starts at the extreme, which passed.
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        if (LeastContrast(Mix(start, extreme, middle), backgrounds) >= least)
            high = middle;
        else
            low = middle;
    }
    // High rather than the last middle, since high is the smallest share known to reach the bound.
    return Mix(start, extreme, high);
}
