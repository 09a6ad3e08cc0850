/*
 * Picks a theme from the XP flag, the style's name and the active highlight colour. A grey
 * highlight gives silver, an olive to green hue gives olive, and any other hue gives blue.
 * CurrentTheme feeds the running application's style and palette into that rule. A display counts
 * as XP or later at 24 bits of colour depth or more, or when there is no primary screen.
 */
#include "platform/Theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace {

// Below this HSV saturation (0 to 255) a highlight reads as grey.
constexpr int GreySaturation = 48;
// Olive to green hues, in degrees.
constexpr int OliveHueFirst = 45;
constexpr int OliveHueLast = 165;

} // namespace

int ThemeFromStyle(bool xpFlag, const QString& styleName, const QColor& highlight) {
    if (!xpFlag)
        return ThemeNone;
    // The classic "windows" style gets no theme, whatever its highlight.
    if (styleName.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        return ThemeNone;
    const QColor hsv = highlight.toHsv();
    // Greys have saturation near 0, so they end here before their hue is read. For example,
    // saturation 30 gives silver.
    if (hsv.hsvSaturation() < GreySaturation)
        return ThemeSilver;
    const int hue = hsv.hsvHue();
    // Both ends are included: hue 120 gives olive, hue 210 gives blue.
    if (hue >= OliveHueFirst && hue <= OliveHueLast)
        return ThemeOlive;
    return ThemeBlue;
}

int CurrentTheme(bool xpFlag) {
    const QStyle* style = QApplication::style();
    return ThemeFromStyle(xpFlag, style ? style->name() : QString(),
                          QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

bool IsXPOrLaterFor(int colourDepth) {
    return colourDepth >= 24;
}

bool DisplayIsXPOrLater() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen there is no depth to judge, so this answers true.
    return screen == nullptr || IsXPOrLaterFor(screen->depth());
}
