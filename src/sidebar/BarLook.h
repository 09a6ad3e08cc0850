#pragma once

// The side bar's colours and header graphics: read from a theme picture, or taken from the
// palette when there is none.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <array>

struct TExBarColours {
    QColor Background;
    QColor BodyFill;
    QColor BodyBorder;
    QColor NormalText;
    QColor NormalHotText;
    QColor SpecialText;
    QColor SpecialHotText;
    // The header bands of the plain look; a theme picture draws its own.
    QColor NormalBand;
    QColor SpecialBand;
    bool operator==(const TExBarColours&) const = default;
};

// A theme picture is 268 x 49: seven colours in column 1, then the header parts of normal
// groups in rows 1 to 23 and of special groups in rows 25 to 47.
inline constexpr QSize ExThemePictureSize(268, 49);

// True for a picture large enough for every part the bar cuts out of it.
bool IsThemePicture(const QImage& picture);
TExBarColours ThemePictureColours(const QImage& picture);

// The plain look, in the palette's colours: the bar and the bodies in the base colour, body
// frames and normal bands in the button colour with button text, special bands in the
// highlight colour with highlighted text; a text colour that does not reach the least contrast
// on what it stands on is moved until it does.
TExBarColours PlainColours(const QPalette& palette);

enum class TExHeaderPart { LeftCap, Middle, Button };
// Where a header part lies in the theme picture. `collapsed` stands for a group collapsed or
// collapsing, `hot` for a group that is itself under the mouse.
QRect HeaderPartSource(TExHeaderPart part, bool special, bool collapsed = false, bool hot = false);

// The 8 x 8 chevrons of the plain look, '#' for a painted pixel: up for an expanded group,
// down for a collapsed one.
using TExArrowMask = std::array<const char*, 8>;
inline constexpr TExArrowMask ExArrowUp = {"....#...", "...###..", "..##.##.", ".##...##",
                                           "....#...", "...###..", "..##.##.", ".##...##"};
inline constexpr TExArrowMask ExArrowDown = {".##...##", "..##.##.", "...###..", "....#...",
                                             ".##...##", "..##.##.", "...###..", "....#..."};
