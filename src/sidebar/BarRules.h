#pragma once

// The side bar's arithmetic: metrics, the slide of a group's body, where groups and items
// stand, hit tests and the opening frames. No widgets: the bar and the tests call these.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Rounds to the nearest integer, halves to the even neighbour.
int Rnd(double value);

// A rectangle by its edges: it holds its left and top edges but not its right and bottom
// ones. A task item that was never drawn has (-1, -1, -1, -1), which holds nothing.
struct TExRect {
    int Left = -1;
    int Top = -1;
    int Right = -1;
    int Bottom = -1;

    bool Contains(QPoint p) const {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return {Left, Top, Right - Left, Bottom - Top}; }
    bool operator==(const TExRect&) const = default;
};

inline constexpr int ExBarWidth = 218;
inline constexpr int ExBarHeight = 300;
inline constexpr int ExGroupLeft = 12;
inline constexpr int ExFirstGroupTop = 8;
// The groups leave 12 pixels at each side of the bar's client area.
inline constexpr int ExSideMargins = 24;
inline constexpr int ExHeaderHeight = 32;
// The header band fills the lower 23 of the header's 32 rows.
inline constexpr int ExBandTop = 9;
inline constexpr int ExBandHeight = 23;
inline constexpr int ExGroupGap = 8;
inline constexpr int ExBodyPadding = 8;
inline constexpr int ExButtonWidth = 25;
inline constexpr int ExCapWidth = 5;
// Group icons stand at the header's top left; the caption starts right of them.
inline constexpr int ExIconCaptionLeft = 40;
inline constexpr int ExPlainCaptionLeft = 8;
inline constexpr int ExInitialBodyHeight = 25;
// Picture items are kept this wide.
inline constexpr int ExPictureWidth = 153;
// Below this bar width picture items are scaled to the bar's width less 65.
inline constexpr int ExPictureScaleMargin = 65;
inline constexpr int ExTimerInterval = 30;
// The opening shows frames 1 to 9 faded in; frame 10 is the bar itself.
inline constexpr int ExOpeningFrames = 10;

int ExGroupWidth(int clientWidth);

enum class TExGroupState { Expanded, Collapsed, Expanding, Collapsing };

inline bool Sliding(TExGroupState state) {
    return state == TExGroupState::Expanding || state == TExGroupState::Collapsing;
}

// The heights of a group's body and the steps of its slide.
struct TExGroupMotion {
    TExGroupState State = TExGroupState::Expanded;
    int FullHeight = ExInitialBodyHeight;
    int TargetHeight = ExInitialBodyHeight;
    int CurrentHeight = ExInitialBodyHeight;
    int Step = 0;
    int StepLimit = 0;
};

// How much each step of a slide grows or shrinks: larger bodies slide in bigger steps.
int StepIncrement(int fullHeight);
// The size the steps 1, 1 + increment, 1 + 2 increment, ... reach by the time they have
// covered `distance`; it bounds the step counter of a slide.
int StepLimitFor(int distance, int increment);

// A click on the header: starts, reverses or (without animation) ends at once a collapse or
// an expansion. True when the slide's timer is to start.
bool ToggleMotion(TExGroupMotion& motion, bool animate);
// One timer tick of a slide. True when the slide has ended (the timer stops).
bool TickMotion(TExGroupMotion& motion);

// Measures a group whose items take `itemsHeight` at its top `y`: sets its full height (and
// the height now shown, where that must follow) and returns the top of the next group. A
// collapsing group reserves only its header, an expanding one its whole body.
int MeasureGroup(TExGroupMotion& motion, int y, int itemsHeight);

// Where a group is drawn with its top at y.
struct TExGroupPlace {
    TExRect Header; // the band, the header's hit area
    TExRect Body;   // the body as shown; as high as the height now shown, empty when collapsed
    int ItemsTop;   // the first item's top: sliding bodies move their items with them
    int Next;       // the next group's top
};
TExGroupPlace PlaceGroup(const TExGroupMotion& motion, int x, int y, int width);

// The paint surface's height: while a group collapses it keeps the client area's height
// (less one), so that the shrinking body stays drawn.
int SurfaceHeight(int contentHeight, int clientHeight, bool anyCollapsing);

// A task item: icon at the left, caption wrapped beside it.
int TaskItemIndent(int iconWidth);
int TaskItemTextWidth(int groupWidth, int iconWidth);
struct TExTaskItemPlace {
    TExRect Hit;
    int TextTop;
    int Next;
};
// iconSize is empty for an item without icon; lineWidths are those of the wrapped caption.
TExTaskItemPlace PlaceTaskItem(int x, int y, QSize iconSize, int textHeight,
                               const QList<int>& lineWidths);

// A text line: wrapped lines take textHeight + 1 each, the last textHeight + 8; a line that
// does not wrap takes textHeight + 1, and 7 more before an item that is not a text line.
int WrappedTextHeight(int lineCount, int textHeight);
int SingleLineHeight(int textHeight, bool beforeOtherItem);

// The picture kept by a picture item: 153 wide, its height in proportion (at least 1); empty
// for a source without pixels.
QSize KeptPictureSize(QSize source);
// Where a picture item draws its kept picture: as it is, centred, on a bar at least 218 wide;
// on a narrower bar scaled to the bar's width less 65, centred.
QRect PictureItemRect(int barWidth, int x, int groupWidth, int y, QSize picture);

struct TExLevelBarPlace {
    TExRect Frame;
    TExRect Fill;
    int Next;
};
// A level bar's frame and fill. The fill's width is the position's share of the range, kept
// inside the frame; a bar whose range is empty shows no fill.
TExLevelBarPlace PlaceLevelBar(int x, int width, int y, int height, int minimum, int maximum,
                               int position);

// What a point hits: the first group whose header holds it, else the first task item (of
// the first group whose body holds it) whose rectangle holds it.
struct TExHitArea {
    TExRect Header;
    TExRect Body;
    std::vector<TExRect> Items; // the group's task items that take clicks
};
struct TExHitIndex {
    int Group = -1; // -1: nothing
    int Item = -1;  // -1: the header (or nothing)
    bool operator==(const TExHitIndex&) const = default;
};
TExHitIndex HitTestAreas(const std::vector<TExHitArea>& areas, QPoint point);

// Frame k (1 to 9) of the opening: the bar squeezed into k tenths of its height, faded in
// from the background with opacity (k / 10)².
struct TExFadeFrame {
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double Opacity = 1.0;
};
TExFadeFrame OpeningFadeFrame(int frame);
