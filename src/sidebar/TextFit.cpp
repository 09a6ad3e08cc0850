/*
 * Splits text into lines that fit a width, using a width function the caller supplies. Wrapping
 * takes whole words, each with its trailing space. A single word too wide for a line is shortened
 * and given "...", and the rest of that word is dropped. Cutting shortens from the end until the
 * text plus "..." fits.
 */
#include "sidebar/TextFit.h"

namespace {

const QString Ellipsis = QStringLiteral("...");

} // namespace

QString TakeWrappedLine(QString& text, int width, const TTextWidth& textWidth) {
    QString line;
    while (!text.isEmpty()) {
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        QString word = space < 0 ? text : text.left(space + 1);
        // The line must stay strictly narrower than the width. For example, at 1 pixel per
        // character and a width of 10, "hello world" yields "hello " and then "world".
        if (textWidth(line + word) < width) {
            line += word;
            text.remove(0, word.size());
            continue;
        }
        if (line.isEmpty()) {
            text.remove(0, word.size());
            // For "abcdefghijkl" at a width of 10, characters are chopped until word plus "..." is
            // under 10, giving "abcdef...".
            while (word.size() > 1 && textWidth(word + Ellipsis) >= width)
                word.chop(1);
            line = word + Ellipsis;
        }
        break;
    }
    return line;
}

QStringList WrapText(const QString& text, int width, const TTextWidth& textWidth) {
    QStringList lines;
    QString rest = text;
    // Each call removes at least one word from the rest, so the loop always ends, even at a zero
    // width.
    while (!rest.isEmpty())
        lines << TakeWrappedLine(rest, width, textWidth);
    return lines;
}

QString CutToFit(const QString& text, int width, const TTextWidth& textWidth) {
    if (textWidth(text) <= width)
        return text;
    QString cut = text;
    // Unlike wrapping, a text exactly as wide as the width fits; "abcdefghijkl" at width 10
    // becomes "abcdefg...".
    while (cut.size() > 1 && textWidth(cut + Ellipsis) > width)
        cut.chop(1);
    return cut + Ellipsis;
}
