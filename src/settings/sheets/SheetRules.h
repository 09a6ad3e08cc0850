#pragma once

#include "platform/Color.h"
#include "settings/SettingsRanges.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The rules the option sheets share wherever they are shown.

// The quality box belongs to the lossy formats: JPG, WEBP and AVIF share JPG_QUALITY.
bool QualityShown(const QString& formatText);

// The range and step of a spin box of a sheet.
struct TSpinRange {
    int Min;
    int Max;
    int Step;
};
inline constexpr TSpinRange QualitySpin{QualityRange.Min, QualityRange.Max, 5};
inline constexpr TSpinRange BorderWidthSpin{BorderWidthRange.Min, BorderWidthRange.Max, 1};
inline constexpr TSpinRange PositionSpin{PositionRange.Min, PositionRange.Max, 1};

// A value as a spin box of the range shows it.
int ClampToSpin(int value, const TSpinRange& range);
// A stored list index as a list of count items shows it: out-of-range numbers take the
// nearest item, so that a collect never stores an index the list does not have.
int ClampListIndex(int index, int count);

// The border sample: an outline of the pen's width and colour inside the shape's bounds,
// and the white inside left over (empty once the pen fills the shape).
inline constexpr QSize SampleShapeSize{85, 57};
QRect SampleInnerRect(QSize shape, int penWidth);

// Colours are stored as 0x00BBGGRR.
QColor ToQColor(TColor colour);
TColor ToTColor(const QColor& colour);

// The characters of the text the font has no glyph for, each once, in text order; the image
// library draws with that one font, so they would be missing from the output.
QString MissingCharacters(const QString& text, const QFont& font);

// The ground the annotation's text box draws its text on: the box's own ground while the text
// stands out on it (4.5:1), else white or black, whichever stands out more.
QColor TextBoxBackground(const QColor& text, const QColor& ground);

// The picture over a checkerboard of `cell`-pixel squares, so that transparent parts show as
// such; the result has no alpha.
QImage OverCheckerboard(const QImage& picture, int cell = 8);

// The open-picture dialogs' filter, the photo formats of today after the classic ones.
inline const QString PictureDialogFilter = QStringLiteral(
    "All Supported File Types|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif;"
    "*.avif;|JPG|*.jpg;*.jpeg|BMP|*.bmp|GIF|*.gif|PNG|*.png|TIFF|*.tif;*.tiff|WebP|*.webp|"
    "HEIC|*.heic;*.heif|AVIF|*.avif");
