/*
 * Checks the sidebar's pure layout and animation rules against hand-worked numbers: measuring and
 * placing groups, the surface height during a collapse, the accelerating slide steps, the
 * placement of task items, text, pictures and level bars, hit testing, the opening fade frames and
 * half-to-even rounding. Each test calls the free functions directly, with no widget, and most use
 * a table of cases whose label is streamed into the failure. The numbers here are the ones the
 * widget test expects to see painted.
 */
#include "sidebar/BarRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Lets gtest print a TExRect as (left, top, right, bottom) in failure messages instead of raw
// bytes.
void PrintTo(const TExRect& r, std::ostream* out) {
    *out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// Two empty groups on a bar 218 wide: each takes 32 for its header and 16 for an empty body, with
// 8 between, so the second starts at 8 + 32 + 16 + 8 = 64 and the content ends at 64 + 56 = 120.
TEST(BarRulesTest, TwoEmptyGroupsOnABarOf218) {
    const int width = ExGroupWidth(218);
    TExGroupMotion first, second;
    int y = ExFirstGroupTop;
    const int firstTop = y;
    // MeasureGroup returns where the next group starts, which is why y is carried from one call
    // into the next.
    y = MeasureGroup(first, y, 0);
    const int secondTop = y;
    y = MeasureGroup(second, y, 0);
    // Placing is a second pass that takes the tops recorded while measuring.
    const TExGroupPlace a = PlaceGroup(first, ExGroupLeft, firstTop, width);
    const TExGroupPlace b = PlaceGroup(second, ExGroupLeft, secondTop, width);

    const struct {
        const char* What;
        int Actual;
        int Expected;
    } cases[] = {
        {"group width", width, 194},
        {"first group's top", firstTop, 8},
        {"first band's top", a.Header.Top, 17},
        {"first header's bottom", a.Header.Bottom, 40},
        {"first body's top", a.Body.Top, 40},
        {"first body's bottom", a.Body.Bottom, 56},
        {"first body's full height", first.FullHeight, 16},
        {"second group's top", secondTop, 64},
        {"second header's bottom", b.Header.Bottom, 96},
        {"second body's top", b.Body.Top, 96},
        {"second body's bottom", b.Body.Bottom, 112},
        {"content height", y, 120},
        {"drawing after the second", b.Next, 120},
        {"groups' left", a.Header.Left, 12},
        {"groups' right", a.Header.Right, 206},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Actual, c.Expected) << c.What;
}

// The layout reserves the whole body while a group is expanded or expanding, and only the header
// while it is collapsed or collapsing, but the body is always drawn at its current height.
TEST(BarRulesTest, CollapsingReservesTheHeaderAndExpandingTheWholeBody) {
    const struct {
        TExGroupState State;
        int Current;
        int Next;       // the layout's next group
        int BodyBottom; // as drawn
        int ItemsTop;
    } cases[] = {
        {TExGroupState::Expanded, 100, 8 + 32 + 100 + 8, 40 + 100, 48},
        {TExGroupState::Collapsed, 0, 8 + 32 + 8, 40, 48},
        // A sliding body is drawn as high as it is now, its items pushed up under the header.
        {TExGroupState::Expanding, 30, 8 + 32 + 100 + 8, 40 + 30, 48 - 70},
        {TExGroupState::Collapsing, 30, 8 + 32 + 8, 40 + 30, 48 - 70},
    };
    for (const auto& c : cases) {
        TExGroupMotion motion;
        motion.State = c.State;
        motion.CurrentHeight = c.Current;
        // From 0 the first test got a full height of 16; from 84 every state gets 100, so
        // measuring sets FullHeight whatever the current height is.
        EXPECT_EQ(MeasureGroup(motion, 8, 84), c.Next) << static_cast<int>(c.State);
        EXPECT_EQ(motion.FullHeight, 100);
        const TExGroupPlace place = PlaceGroup(motion, 12, 8, 194);
        EXPECT_EQ(place.Body.Bottom, c.BodyBottom) << static_cast<int>(c.State);
        EXPECT_EQ(place.ItemsTop, c.ItemsTop) << static_cast<int>(c.State);
        // Next always sits 8 below the drawn body, whatever the layout reserved.
        EXPECT_EQ(place.Next, c.BodyBottom + 8) << static_cast<int>(c.State);
    }
}

// While a group collapses, content shorter than the client (120 of 300) keeps the surface at the
// client height less one, 299; content of 500 is already taller and stays. Otherwise the surface
// is the content height.
TEST(BarRulesTest, TheSurfaceKeepsTheClientHeightWhileAGroupCollapses) {
    EXPECT_EQ(SurfaceHeight(120, 300, false), 120);
    EXPECT_EQ(SurfaceHeight(120, 300, true), 299);
    EXPECT_EQ(SurfaceHeight(500, 300, true), 500);
}

// Runs a slide to its end; the heights after each tick.
std::vector<int> Slide(TExGroupMotion& motion) {
    std::vector<int> heights;
    while (heights.size() < 10000) {
        const bool ended = TickMotion(motion);
        heights.push_back(motion.CurrentHeight);
        if (ended)
            break;
    }
    return heights;
}

// A collapse removes 0, inc, 2·inc, … per tick, and an expansion replays those steps backwards
// from StepLimit - 1. For 100: 0 + 1 + … + 14 = 105 covers it in 15 ticks, while 0 + … + 13 = 91
// does not.
TEST(BarRulesTest, ACollapseSpeedsUpAndAnExpansionSlowsDown) {
    const struct {
        int Full;
        int Increment;
        int Limit;
        int CollapseTicks;
        int ExpandTicks;
    } cases[] = {
        // A body of 100: steps of 1, limit 15, 15 ticks each way.
        {100, 1, 15, 15, 15},
        {16, 1, 7, 7, 7},
        {149, 1, 18, 18, 18},
        // Steps 1, 3, 5, ...: 13 of them cover 150 and the next would be 27.
        {150, 2, 27, 14, 14},
        {300, 3, 46, 16, 16},
        {1000, 7, 127, 19, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Full);
        EXPECT_EQ(StepIncrement(c.Full), c.Increment);
        EXPECT_EQ(StepLimitFor(c.Full, c.Increment), c.Limit);

        TExGroupMotion motion;
        motion.FullHeight = motion.CurrentHeight = c.Full;
        // ToggleMotion returns true when a timer must start; from Expanded it begins collapsing at
        // step 0.
        ASSERT_TRUE(ToggleMotion(motion, true));
        EXPECT_EQ(motion.State, TExGroupState::Collapsing);
        EXPECT_EQ(motion.Step, 0);
        EXPECT_EQ(motion.StepLimit, c.Limit);
        const std::vector<int> down = Slide(motion);
        EXPECT_EQ(static_cast<int>(down.size()), c.CollapseTicks);
        // Steps of 0, c, 2c, ... until the body is gone.
        EXPECT_EQ(down.front(), c.Full);
        // The last tick is left out because it removes only what is left, not a whole step; the
        // check also stops once the body is gone.
        for (size_t i = 1; i + 1 < down.size() && down[i] > 0; ++i)
            EXPECT_EQ(down[i - 1] - down[i], static_cast<int>(i) * c.Increment) << i;
        EXPECT_EQ(motion.State, TExGroupState::Collapsed);
        EXPECT_EQ(motion.CurrentHeight, 0);

        ASSERT_TRUE(ToggleMotion(motion, true));
        EXPECT_EQ(motion.State, TExGroupState::Expanding);
        EXPECT_EQ(motion.CurrentHeight, 0);
        // The expansion starts at the largest step, so it slows down as it goes; its first tick
        // adds that step whole.
        EXPECT_EQ(motion.Step, c.Limit - 1);
        const std::vector<int> up = Slide(motion);
        EXPECT_EQ(static_cast<int>(up.size()), c.ExpandTicks);
        EXPECT_EQ(up.front(), c.Limit - 1);
        // Each later tick adds one increment less, until the last clamps at the full height.
        for (size_t i = 1; i + 1 < up.size() && up[i] < c.Full; ++i)
            EXPECT_EQ(up[i] - up[i - 1], c.Limit - 1 - static_cast<int>(i) * c.Increment) << i;
        EXPECT_EQ(motion.State, TExGroupState::Expanded);
        EXPECT_EQ(motion.CurrentHeight, c.Full);
    }
}

TEST(BarRulesTest, ATogglePartWayTurnsTheSlideRoundFromWhereItIs) {
    TExGroupMotion motion;
    motion.FullHeight = motion.CurrentHeight = 100;
    ASSERT_TRUE(ToggleMotion(motion, true));
    for (int tick = 0; tick < 5; ++tick)
        ASSERT_FALSE(TickMotion(motion));
    // 100 - (0 + 1 + 2 + 3 + 4)
    EXPECT_EQ(motion.CurrentHeight, 90);
    // Step counts the ticks taken.
    EXPECT_EQ(motion.Step, 5);

    // No new timer, the step kept: it grows back by 5, 4, 3, ...
    EXPECT_FALSE(ToggleMotion(motion, true));
    EXPECT_EQ(motion.State, TExGroupState::Expanding);
    EXPECT_EQ(motion.CurrentHeight, 90);
    // The target is the full height the collapse started from.
    EXPECT_EQ(motion.TargetHeight, 100);
    // 90 + 5 = 95, + 4 = 99; the next step of 3 clamps at 100. The slide runs six ticks, one for
    // each step from 5 down to 0, so the height rests at 100 for the last ones.
    EXPECT_EQ(Slide(motion), (std::vector<int>{95, 99, 100, 100, 100, 100}));
    EXPECT_EQ(motion.State, TExGroupState::Expanded);
}

// Without animation a settled state flips at once and a sliding state is left as it is; no timer
// is asked for either way.
TEST(BarRulesTest, WithoutAnimationAGroupSwitchesAtOnce) {
    const struct {
        TExGroupState From;
        TExGroupState To;
    } cases[] = {
        {TExGroupState::Expanded, TExGroupState::Collapsed},
        {TExGroupState::Collapsed, TExGroupState::Expanded},
        {TExGroupState::Expanding, TExGroupState::Expanding},
        {TExGroupState::Collapsing, TExGroupState::Collapsing},
    };
    for (const auto& c : cases) {
        TExGroupMotion motion;
        motion.State = c.From;
        EXPECT_FALSE(ToggleMotion(motion, false));
        EXPECT_EQ(motion.State, c.To) << static_cast<int>(c.From);
    }
}

TEST(BarRulesTest, TaskItemsWrapBesideTheirIcon) {
    // Icon 16 x 16, text 13 high: the text starts 1 lower; two lines of 14.
    TExTaskItemPlace place = PlaceTaskItem(12, 48, QSize(16, 16), 13, {60, 90});
    // The hit spans from the inset at 24 to the end of the widest line, 90 wide, whose text starts
    // 34 right of the left edge 12; its bottom is the text top 49 plus two lines of 14.
    EXPECT_EQ(place.Hit, (TExRect{24, 48, 12 + 34 + 90, 49 + 28}));
    EXPECT_EQ(place.TextTop, 49);
    EXPECT_EQ(place.Next, 49 + 28 + 4);
    // One short line ends at the icon's bottom.
    place = PlaceTaskItem(12, 48, QSize(16, 16), 13, {60});
    // One line ends at 49 + 14 = 63, above the icon's bottom at 48 + 16 = 64, so the icon sets the
    // bottom; Next adds the gap of 4.
    EXPECT_EQ(place.Hit.Bottom, 64);
    EXPECT_EQ(place.Next, 68);
    // Without icon the text starts at 12 and the item is its lines.
    place = PlaceTaskItem(12, 48, QSize(), 13, {60});
    // Without an icon the text is not moved down: 48 + 14 = 62.
    EXPECT_EQ(place.Hit, (TExRect{24, 48, 84, 62}));
    // The text width is the group width less the text's offset and a right margin of 12; without
    // an icon that is 24 less.
    EXPECT_EQ(TaskItemTextWidth(194, 16), 194 - 34 - 12);
    EXPECT_EQ(TaskItemTextWidth(194, 0), 194 - 24);
}

// Every wrapped line is 14 (13 + 1) except the last, which is 21; no lines give 0.
TEST(BarRulesTest, TextLineHeights) {
    EXPECT_EQ(WrappedTextHeight(1, 13), 21);
    EXPECT_EQ(WrappedTextHeight(3, 13), 14 + 14 + 21);
    EXPECT_EQ(WrappedTextHeight(0, 13), 0);
    EXPECT_EQ(SingleLineHeight(13, false), 14);
    EXPECT_EQ(SingleLineHeight(13, true), 21);
}

// Pictures are scaled to 153 wide with the height in proportion; a zero side gives an empty size,
// while 1000 × 1 keeps a height of 1 even though 0.153 would round to 0.
TEST(BarRulesTest, PicturesAreKept153WideAndCentred) {
    EXPECT_EQ(KeptPictureSize(QSize(306, 200)), QSize(153, 100));
    EXPECT_EQ(KeptPictureSize(QSize(1000, 1)), QSize(153, 1));
    EXPECT_TRUE(KeptPictureSize(QSize(0, 10)).isEmpty());
    EXPECT_TRUE(KeptPictureSize(QSize(10, 0)).isEmpty());

    const struct {
        int Bar;
        QRect Place;
    } cases[] = {
        // Unscaled on a bar of 218 or more, centred in the group.
        {218, QRect(12 + 20, 48, 153, 100)},
        {400, QRect(12 + (376 - 153) / 2, 48, 153, 100)},
        // A bar of 200 (group 176): 135 wide, centred, the height in proportion.
        {200, QRect(12 + 20, 48, 135, 88)},
        {60, QRect(12 + 18, 48, 0, 0)},
    };
    // The group is the bar less 24. On 218 it is 194 and (194 - 153) / 2 = 20; on 60 the group of
    // 36 leaves nothing to draw, and the empty rectangle stands at its centre, 18 in.
    for (const auto& c : cases)
        EXPECT_EQ(PictureItemRect(c.Bar, 12, c.Bar - 24, 48, QSize(153, 100)), c.Place) << c.Bar;
}

// The fill gets its share of the inner width, the width less 28 (166 for 194), rounded half to
// even and clamped to the frame: 250 of 500 gives 83, 499 gives 165.67, so 166. A width of 20
// leaves no room at all, and the full int range does not overflow.
TEST(BarRulesTest, LevelBarsFillTheirShareInsideTheFrame) {
    const struct {
        int Width;
        int Minimum;
        int Maximum;
        int Position;
        int Fill;
    } cases[] = {
        {194, 0, 500, 250, 83},
        {194, 0, 500, 499, 166},
        {194, 0, 500, 500, 166},
        {194, 0, 500, 0, 0},
        // An empty range draws an empty bar; positions outside the range stay inside the frame.
        {194, 500, 500, 500, 0},
        {194, 0, 0, 10, 0},
        {194, 0, 500, 900, 166},
        {194, 0, 500, -20, 0},
        {194, INT_MIN, INT_MAX, 0, 83},
        {20, 0, 10, 5, 0},
        // Halves round to even: 166 x 1 / 4 = 41.5, 166 x 3 / 4 = 124.5.
        {194, 0, 4, 1, 42},
        {194, 0, 4, 3, 124},
    };
    for (const auto& c : cases) {
        const TExLevelBarPlace place =
            PlaceLevelBar(12, c.Width, 100, 10, c.Minimum, c.Maximum, c.Position);
        EXPECT_EQ(place.Fill.Width(), c.Fill) << c.Width << " " << c.Position;
        // The fill sits 2 inside the frame on each side: the frame starts at 24, the fill at 26,
        // and the fill's rows 102 to 108 lie inside the frame's 100 to 110.
        EXPECT_EQ(place.Fill.Left, 12 + 14);
        EXPECT_EQ(place.Fill.Top, 102);
        EXPECT_EQ(place.Fill.Bottom, 108);
        EXPECT_EQ(place.Frame, (TExRect{24, 100, 12 + c.Width - 12, 110}));
        // Next is the bar's bottom at 110 plus a gap of 8.
        EXPECT_EQ(place.Next, 118);
    }
}

// Rectangles are half open: left and top edges count, right and bottom ones do not. A header gives
// its group with item -1, an item inside the body gives both indices, and the rest of the body
// gives nothing. The second group's body is empty, so its header alone answers.
TEST(BarRulesTest, AHitIsAHeaderOrATaskItemInsideItsBody) {
    const std::vector<TExHitArea> areas = {
        {{12, 17, 206, 40}, {12, 40, 206, 100}, {{24, 48, 90, 64}, {24, 68, 120, 84}}},
        {{12, 117, 206, 140}, {12, 140, 206, 140}, {}},
    };
    const struct {
        QPoint Point;
        TExHitIndex Hit;
    } cases[] = {
        {{12, 17}, {0, -1}},  // left and top edges belong to the rectangle
        {{205, 39}, {0, -1}}, // the last pixel inside
        {{206, 30}, {}},      // right edge does not
        {{12, 12}, {}},       // above the band
        {{24, 48}, {0, 0}},
        {{89, 63}, {0, 0}},
        {{90, 50}, {}},
        {{100, 70}, {0, 1}},
        {{30, 90}, {}}, // body, no item
        {{100, 120}, {1, -1}},
        // An item never drawn holds nothing.
        {{-1, -1}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestAreas(areas, c.Point), c.Hit) << c.Point.x() << "," << c.Point.y();
    // An area whose rectangles are all default must not claim the point (-1, -1).
    const std::vector<TExHitArea> undrawn = {{{}, {}, {TExRect{}}}};
    EXPECT_EQ(HitTestAreas(undrawn, QPoint(-1, -1)), TExHitIndex{});
}

// Frame k keeps the full width, is k tenths high and has an opacity of (k / 10)², so frame 5 is
// half height at a quarter opacity.
TEST(BarRulesTest, OpeningFramesGrowAndFadeIn) {
    for (int k = 1; k < ExOpeningFrames; ++k) {
        const TExFadeFrame frame = OpeningFadeFrame(k);
        EXPECT_DOUBLE_EQ(frame.ScaleX, 1.0);
        EXPECT_DOUBLE_EQ(frame.ScaleY, k / 10.0);
        EXPECT_DOUBLE_EQ(frame.Opacity, k * k / 100.0);
    }
}

// Halves go to the even neighbour in both signs: 0.5 gives 0, 2.5 gives 2, -1.5 gives -2; anything
// else goes to the nearest integer.
TEST(BarRulesTest, RoundingSendsHalvesToEven) {
    EXPECT_EQ(Rnd(0.5), 0);
    EXPECT_EQ(Rnd(1.5), 2);
    EXPECT_EQ(Rnd(2.5), 2);
    EXPECT_EQ(Rnd(2.6), 3);
    EXPECT_EQ(Rnd(-1.5), -2);
}

} // namespace
