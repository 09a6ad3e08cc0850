#pragma once

#include "platform/Color.h"
#include "settings/OptionLists.h"
#include "settings/Settings.h"
#include "settings/SettingsRanges.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The quality box belongs to JPG only.
bool QualityShown(const QString& formatText);

// The items of the output dimension list; an item's index is the shown size.
enum TShownSize : int { ShownLarge = 0, ShownMedium = 1, ShownThumbnail = 2 };
const QStringList& OutputDimensionItems();

// Width, height and "Include in resizing" of one shown size.
struct TSizeValues {
    int Width = 0;
    int Height = 0;
    bool Include = false;

    bool operator==(const TSizeValues&) const = default;
};
TSizeValues ShownSizeValues(const TSettings& settings, int shownSize);
void StoreShownSizeValues(TSettings& settings, int shownSize, const TSizeValues& values);

// The range and step of a spin box of the panel.
struct TSpinRange {
    int Min;
    int Max;
    int Step;
};
inline constexpr TSpinRange QualitySpin{QualityRange.Min, QualityRange.Max, 5};
inline constexpr TSpinRange SizeSpin{SizeRange.Min, SizeRange.Max, 5};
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

// The run flags with the decorations whose check boxes are ticked.
quint8 AddDecorationFlags(quint8 flags, bool border, bool watermark, bool annotation);

// The open-picture dialogs' filter.
inline const QString PictureDialogFilter = QStringLiteral(
    "All Supported File Types|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;|JPG|*.jpg;*.jpeg|"
    "BMP|*.bmp|GIF|*.gif|PNG|*.png|TIFF|*.tif;*.tiff");
