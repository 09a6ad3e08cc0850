/*
 * Small helpers that the option sheets share. They decide whether a format shows a quality
 * control, clamp values into spin and list ranges, and convert colours between TColor's packed
 * bytes and QColor. They also find characters a font lacks, pick a readable text box ground, and
 * lay a picture over a checkerboard. Each is a free function with no shared state.
 */
#include "settings/sheets/SheetRules.h"

#include "platform/Contrast.h"

#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

bool QualityShown(const QString& formatText) {
    return formatText == QLatin1String("JPG") || formatText == QLatin1String("WEBP") ||
           formatText == QLatin1String("AVIF");
}

int ClampToSpin(int value, const TSpinRange& range) {
    return std::clamp(value, range.Min, range.Max);
}

// An empty list gives -1, Qt's "no current item"; for example, index 7 of count 3 gives 2.
int ClampListIndex(int index, int count) {
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

// A pen of 3 on a 20×10 shape gives a 14×4 rect at (3,3); a pen of 6 leaves a negative height, so
// the rect is empty.
QRect SampleInnerRect(QSize shape, int penWidth) {
    const int pen = std::max(penWidth, 0);
    const QRect inner(pen, pen, shape.width() - 2 * pen, shape.height() - 2 * pen);
    return inner.isValid() ? inner : QRect();
}

// TColor keeps red in its lowest byte, green next and blue third; any higher bits are dropped.
QColor ToQColor(TColor colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TColor ToTColor(const QColor& colour) {
    return TColor(colour.red()) | TColor(colour.green()) << 8 | TColor(colour.blue()) << 16;
}

QString MissingCharacters(const QString& text, const QFont& font) {
    QFont alone = font;
    // Font merging is turned off, so only the chosen font's own glyphs count.
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(alone);
    QString missing;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c) || !QChar::isPrint(c))
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        // An invalid raw font counts every character as missing; each character is listed once.
        if ((!raw.isValid() || !raw.supportsCharacter(c)) && !missing.contains(character))
            missing += character;
    }
    return missing;
}

QColor TextBoxBackground(const QColor& text, const QColor& ground) {
    // Otherwise it takes whichever of white or black contrasts more, and white on a tie.
    if (ContrastRatio(text, ground) >= LeastTextContrast)
        return ground;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    return ContrastRatio(text, white) >= ContrastRatio(text, black) ? white : black;
}

// An empty picture gives a null image back; a cell size below 1 is treated as 1.
QImage OverCheckerboard(const QImage& picture, int cell) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    if (shown.isNull())
        return shown;
    const int step = std::max(cell, 1);
    const QColor light(0xFF, 0xFF, 0xFF);
    const QColor dark(0xCC, 0xCC, 0xCC);
    QPainter painter(&shown);
    for (int y = 0; y < shown.height(); y += step)
        for (int x = 0; x < shown.width(); x += step)
            painter.fillRect(x, y, step, step, ((x / step + y / step) % 2) ? dark : light);
    painter.drawImage(0, 0, picture);
    return shown;
}
