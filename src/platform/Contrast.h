#pragma once

// How readable a colour is on another, as the accessibility guidelines measure it, and the
// nearest colour that is readable where the palette's own is not.

#include <QColor>
#include <QList>

// The guidelines' least contrast for ordinary text.
inline constexpr double LeastTextContrast = 4.5;

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// A background on which white text reads better than black.
bool IsDarkBackground(const QColor& background);

// The wanted colour when it reaches the least contrast on every background; otherwise that
// colour mixed with as little white or black as makes it reach it (the one that contrasts
// better with the backgrounds), or that extreme itself when no mixture does.
QColor ReadableColour(const QColor& wanted, const QList<QColor>& backgrounds,
                      double least = LeastTextContrast);
