#pragma once

// Fitting text into the side bar's width: word wrap and "..." cutting. The width of a text
// comes from the caller (a font's metrics in the bar), so the rules run without a window.

#include <QString>
#include <QStringList>

#include <functional>

using TTextWidth = std::function<int(const QString&)>;

// Takes the next line from the front of `text`: whole words (each with the space after it)
// while the line stays narrower than `width`. A single word too wide for a line of its own is
// shortened and ends with "...". A line may end with the space after its last word.
QString TakeWrappedLine(QString& text, int width, const TTextWidth& textWidth);

// Every line of `text`, wrapped to `width`; none for an empty text.
QStringList WrapText(const QString& text, int width, const TTextWidth& textWidth);

// The text as it is when it is at most `width` wide; otherwise shortened from its end and
// followed by "..." so that it fits (or down to one character when nothing fits).
QString CutToFit(const QString& text, int width, const TTextWidth& textWidth);
