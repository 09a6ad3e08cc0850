#include "sidebar/BarLook.h"

#include "platform/Contrast.h"

namespace {

constexpr int NormalRow = 1;
constexpr int SpecialRow = 25;
constexpr int PartHeight = 23;

} // namespace

bool IsThemePicture(const QImage& picture) {
    return picture.width() >= ExThemePictureSize.width() &&
           picture.height() >= ExThemePictureSize.height();
}

TExBarColours ThemePictureColours(const QImage& picture) {
    const auto at = [&](int y) { return QColor(picture.pixel(1, y)).toRgb(); };
    TExBarColours colours;
    colours.Background = at(1);
    colours.BodyFill = at(7);
    colours.BodyBorder = at(13);
    colours.NormalText = at(19);
    colours.NormalHotText = at(25);
    colours.SpecialText = at(31);
    colours.SpecialHotText = at(37);
    // Unused with a theme picture; kept so that a look read from a picture is complete.
    colours.NormalBand = colours.BodyBorder;
    colours.SpecialBand = colours.BodyBorder;
    return colours;
}

TExBarColours PlainColours(const QPalette& palette) {
    TExBarColours colours;
    colours.Background = palette.color(QPalette::Active, QPalette::Base);
    colours.BodyFill = palette.color(QPalette::Active, QPalette::Base);
    colours.BodyBorder = palette.color(QPalette::Active, QPalette::Button);
    colours.NormalBand = palette.color(QPalette::Active, QPalette::Button);
    colours.SpecialBand = palette.color(QPalette::Active, QPalette::Highlight);
    // Normal text stands on the bodies and the normal bands, special text on the special
    // bands; a scheme whose pairs read poorly gets its text moved until they read.
    colours.NormalText = ReadableColour(palette.color(QPalette::Active, QPalette::ButtonText),
                                        {colours.BodyFill, colours.NormalBand});
    colours.NormalHotText = colours.NormalText;
    colours.SpecialText = ReadableColour(palette.color(QPalette::Active, QPalette::HighlightedText),
                                         {colours.SpecialBand});
    colours.SpecialHotText = colours.SpecialText;
    return colours;
}

QRect HeaderPartSource(TExHeaderPart part, bool special, bool collapsed, bool hot) {
    const int top = special ? SpecialRow : NormalRow;
    switch (part) {
    case TExHeaderPart::LeftCap:
        return {7, top, 5, PartHeight};
    case TExHeaderPart::Middle:
        return {13, top, 150, PartHeight};
    case TExHeaderPart::Button:
        break;
    }
    const int column = 164 + (collapsed ? 52 : 0) + (hot ? 26 : 0);
    return {column, top, 25, PartHeight};
}
