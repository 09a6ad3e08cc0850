/*
 * Drives a real TExBar through its surface: the fixture builds groups, sends synthetic mouse
 * events and reads back the painted buffer, checking that geometry, theme-picture parts, chevrons,
 * blends, fades, hover, clicks, tooltips and the scroll bar agree with the layout rules tested on
 * their own. SetUp turns animation off so each toggle lands at once; tests that need motion turn
 * it back on and call AnimationTick or OpeningTick by hand, so how far a slide or fade has gone
 * depends only on the test. Pixels are compared with alpha forced to opaque.
 */
#include "sidebar/ExBar.h"
#include "sidebar/FlickerFreePaintBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Gives gtest a readable TExRect in this file's failure messages too.
void PrintTo(const TExRect& r, std::ostream* out) {
    *out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// ARGB32 keeps a colour's alpha, which the hover test needs for its half-transparent icons.
QImage Solid(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Icon index i in the bar picks the i-th image; all images here share one colour and size.
TExIconList Icons(int side, int count, const QColor& colour) {
    TExIconList icons{QSize(side, side), {}};
    for (int i = 0; i < count; ++i)
        icons.Images << Solid(icons.Size, colour);
    return icons;
}

// A theme picture whose pixels all differ, so that a copied part shows where it came from,
// with the seven colours in column 1.
QImage PatternTheme(const std::array<QColor, 7>& colours = {Qt::white, Qt::white, Qt::gray,
                                                            Qt::black, Qt::blue, Qt::white,
                                                            Qt::yellow}) {
    // Red follows x modulo 256, blue the band of 256 columns, green 5 times the row.
    QImage picture(ExThemePictureSize, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y * 5, 100 + x / 256 * 100));
    // Colour i goes to (1, 1 + 6i), rows 1, 7, …, 37 of column 1, overwriting the pattern there;
    // the collapse test passes them as background, fill and border in that order.
    for (int i = 0; i < 7; ++i)
        picture.setPixel(1, 1 + 6 * i, colours[i].rgb());
    return picture;
}

// The blend of two colours the collapse shows halfway: halves go to the even neighbour.
QRgb EvenBlend(const QColor& a, const QColor& b) {
    // For example fill 41 and background 200 average 120.5 in red, which goes to 120.
    return qRgb(Rnd((a.red() + b.red()) / 2.0), Rnd((a.green() + b.green()) / 2.0),
                Rnd((a.blue() + b.blue()) / 2.0));
}

// Integer midpoint; it lies inside any rectangle at least one pixel wide, since right and bottom
// are exclusive.
QPoint Centre(const TExRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class ExBarTest : public ::testing::Test {
protected:
    // Animation off, so toggles and clicks switch at once; four 16-pixel item icons and four
    // 32-pixel group icons, because task items are refused without item icons.
    void SetUp() override {
        FBar = std::make_unique<TExBar>();
        FBar->SetAnimate(false);
        FBar->SetItemIcons(Icons(16, 4, QColor(220, 40, 40)));
        FBar->SetGroupIcons(Icons(32, 4, QColor(40, 40, 220)));
    }

    TExBar& Bar() { return *FBar; }
    TExGroup* Group(int index) { return FBar->Groups().Items(index); }
    // The surface's off-screen image that painting draws into; tests read pixels here, not from
    // the screen.
    const QImage& Buffer() { return FBar->Surface()->Buffer(); }
    // Alpha is forced to opaque, so only the colour is compared.
    QRgb Pixel(int x, int y) { return Buffer().pixel(x, y) | 0xff000000; }

    // A group of task items numbered from `firstId`.
    TExGroup* AddTaskGroup(const QString& caption, int count, int firstId = 1) {
        // The true passed here is the flag that SetSpecial(false) clears in the theme-picture
        // test, so these groups start out special.
        TExGroup* group = FBar->Groups().Add(caption, true);
        for (int i = 0; i < count; ++i)
            group->AddTaskItem(QStringLiteral("Task %1").arg(firstId + i),
                               QStringLiteral("Hint %1").arg(firstId + i), firstId + i, i % 4);
        return group;
    }
    TExMenuItem* Task(TExGroup* group, int index) {
        // Null when the item at that index is not a menu item.
        return dynamic_cast<TExMenuItem*>(group->Items().at(index).get());
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The global position is mapped from the surface so both positions agree; sendEvent is
        // synchronous, so the bar's state is updated once Send returns.
        QMouseEvent event(type, at, FBar->Surface()->mapToGlobal(at), button, buttons, keys);
        QApplication::sendEvent(FBar->Surface(), &event);
    }
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Send(QEvent::MouseMove, at, Qt::NoButton, buttons, keys);
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // While a button is down it is also the only one in the held set.
        Send(QEvent::MouseButtonPress, at, button, button);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // After a release no button is held.
        Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // Moving first makes the task hot before the press, as a real pointer would.
        Move(at);
        Press(at, button);
        Release(at, button);
    }

    std::unique_ptr<TExBar> FBar;
};

// A new bar is 218 × 300; BeginUpdate and EndUpdate batch the layout. The band starts 9 below each
// group's top: 17 = 8 + 9 and 73 = 64 + 9, as in the rules test.
TEST_F(ExBarTest, TwoEmptyGroupsStandWhereTheRulesPutThem) {
    Bar().BeginUpdate();
    Bar().Groups().Add(QStringLiteral("One"), false);
    Bar().Groups().Add(QStringLiteral("Two"), true);
    Bar().EndUpdate();

    EXPECT_EQ(Bar().size(), QSize(218, 300));
    EXPECT_EQ(Bar().ClientWidth(), 218);
    const struct {
        const char* What;
        TExRect Actual;
        TExRect Expected;
    } cases[] = {
        {"first header", Group(0)->HeaderRect(), {12, 17, 206, 40}},
        {"first body", Group(0)->BodyRect(), {12, 40, 206, 56}},
        {"second header", Group(1)->HeaderRect(), {12, 73, 206, 96}},
        {"second body", Group(1)->BodyRect(), {12, 96, 206, 112}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Actual, c.Expected) << c.What;
    EXPECT_EQ(Group(0)->Width(), 194);
    EXPECT_EQ(Group(1)->Width(), 194);
    EXPECT_EQ(Bar().ContentHeight(), 120);
    // The surface and its buffer follow the content height of 120, not the bar's 300.
    EXPECT_EQ(Bar().Surface()->size(), QSize(218, 120));
    EXPECT_EQ(Buffer().size(), QSize(218, 120));
}

// The columns of row y whose pixel is `colour`, as first and one past last.
std::pair<int, int> Span(const QImage& image, int y, QRgb colour) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) | 0xff000000) == (colour | 0xff000000)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last + 1};
}

TEST_F(ExBarTest, PicturesAndLevelBarsArePaintedWhereTheRulesPutThem) {
    const QColor red(250, 0, 0);
    const QColor green(0, 200, 0);
    const struct {
        int BarWidth;
        int PictureLeft;
        int PictureWidth;
        int PictureHeight;
    } cases[] = {
        {218, 12 + 20, 153, 100},
        // On a bar of 200 the picture is 135 wide, centred in the group of 176.
        {200, 12 + 20, 135, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BarWidth);
        // The bar is resized before the group is built, and Clear drops the group left from the
        // last case.
        Bar().resize(c.BarWidth, 300);
        Bar().Groups().Clear();
        Bar().BeginUpdate();
        TExGroup* group = Bar().Groups().Add(QStringLiteral("Details"), true);
        ASSERT_NE(group->AddPicture(Solid(QSize(306, 200), red)), nullptr);
        group->AddLevelBar(0, 500, 250, 10, Qt::black, green);
        Bar().EndUpdate();

        // The body's first item starts at the group top 8, the header 32 and the inset 8.
        const int top = 8 + 32 + 8;
        EXPECT_EQ(Span(Buffer(), top, red.rgb()),
                  std::make_pair(c.PictureLeft, c.PictureLeft + c.PictureWidth));
        EXPECT_EQ(Span(Buffer(), top + c.PictureHeight - 1, red.rgb()).second,
                  c.PictureLeft + c.PictureWidth);
        // The row just under the picture holds no red.
        EXPECT_EQ(Span(Buffer(), top + c.PictureHeight, red.rgb()).first, -1);
        // The level bar 8 below: half of the group less 28, from x + 14.
        const int barTop = top + c.PictureHeight + 8;
        // Position 250 of 500 fills half of the inner width, the group width less 28; the green
        // starts at 12 + 14 = 26 and spans rows 2 to 7 of the bar.
        const int half = Rnd((group->Width() - 28) / 2.0);
        EXPECT_EQ(Span(Buffer(), barTop + 2, green.rgb()), std::make_pair(26, 26 + half));
        EXPECT_EQ(Span(Buffer(), barTop + 7, green.rgb()), std::make_pair(26, 26 + half));
        EXPECT_EQ(Span(Buffer(), barTop + 8, green.rgb()).first, -1);
        EXPECT_EQ(Span(Buffer(), barTop, QColor(Qt::black).rgb()),
                  std::make_pair(24, 12 + group->Width() - 12));
    }
    // After the loop the bar is still 200 wide, so the group is 176.
    EXPECT_EQ(Group(0)->Width(), 176);
    EXPECT_EQ(Rnd((176 - 28) / 2.0), 74);
}

TEST_F(ExBarTest, ALevelBarWithAnEmptyRangeAndAPictureWithoutPixels) {
    Bar().BeginUpdate();
    TExGroup* group = Bar().Groups().Add(QStringLiteral("Details"), false);
    // Pictures without pixels are refused with a null and not added, so the level bar is the only
    // item.
    EXPECT_EQ(group->AddPicture(QImage()), nullptr);
    EXPECT_EQ(group->AddPicture(QImage(0, 40, QImage::Format_RGB32)), nullptr);
    ASSERT_NE(group->AddLevelBar(0, 0, 0, 10, Qt::black, Qt::green), nullptr);
    Bar().EndUpdate();
    EXPECT_EQ(group->Items().size(), 1u);
    // Only the frame: nothing green anywhere.
    for (int y = 0; y < Buffer().height(); ++y)
        ASSERT_EQ(Span(Buffer(), y, QColor(Qt::green).rgb()).first, -1) << y;
    // 8 above, the bar's 10 plus the 8 after it, and 8 below.
    EXPECT_EQ(group->Motion().FullHeight, 8 + 18 + 8);
}

TEST_F(ExBarTest, ASpecialGroupsButtonIsCutFromTheThemePicture) {
    const QImage theme = PatternTheme();
    Bar().SetThemePicture(theme);
    Bar().BeginUpdate();
    AddTaskGroup(QStringLiteral("Picture Tasks"), 2);
    Bar().EndUpdate();

    // Where the button stands: the header's right 25 columns, rows 17 to 39.
    const auto shows = [&](int column, int row) {
        return Buffer().copy(181, 17, 25, 23) == theme.copy(column, row, 25, 23);
    };
    const QPoint header = Centre(Group(0)->HeaderRect());
    EXPECT_TRUE(shows(164, 25));
    EXPECT_TRUE(Buffer().copy(12, 17, 5, 23) == theme.copy(7, 25, 5, 23)) << "left cap";
    Move(header);
    EXPECT_EQ(Bar().HotElement(), (TExHotElement{Group(0), nullptr}));
    EXPECT_TRUE(shows(190, 25));
    // Collapsed, still hot; then the mouse goes.
    Press(header);
    Release(header);
    EXPECT_EQ(Group(0)->State(), TExGroupState::Collapsed);
    EXPECT_TRUE(shows(242, 25));
    // A Leave sent to the bar clears the hot element and repaints the button.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Bar(), &leave);
    EXPECT_FALSE(Bar().HotElement());
    EXPECT_TRUE(shows(216, 25));

    // A normal group takes its parts from the upper band.
    Group(0)->SetSpecial(false);
    // SetSpecial repaints at once, with no BeginUpdate around it.
    EXPECT_TRUE(shows(216, 1));
}

TEST_F(ExBarTest, WithoutThemePictureACollapsedGroupShowsTheDownChevron) {
    Bar().BeginUpdate();
    TExGroup* group = Bar().Groups().Add(QStringLiteral("Tasks"), false);
    Bar().EndUpdate();
    group->Toggle();
    ASSERT_EQ(group->State(), TExGroupState::Collapsed);

    // Without a theme the band takes the palette's Button colour and the arrow ButtonText.
    const QPalette palette = Bar().palette();
    const QRgb band = palette.color(QPalette::Button).rgb();
    const QRgb arrow = palette.color(QPalette::ButtonText).rgb();
    const int left = group->Width() - 12;
    const int top = 8 + 16;
    // The loop runs from -1 to 8, so it also checks a one-pixel margin of band around the 8 × 8
    // cell.
    for (int row = -1; row <= 8; ++row)
        for (int column = -1; column <= 8; ++column) {
            const bool painted =
                row >= 0 && row < 8 && column >= 0 && column < 8 && ExArrowDown[row][column] == '#';
            EXPECT_EQ(Pixel(left + column, top + row), painted ? arrow : band)
                << column << "," << row;
        }
    // Expanded again: the chevron points up.
    group->Toggle();
    // Pointing up, the arrow's tip lies at the centre of the top row, so column 4 is painted and
    // column 1 is band.
    EXPECT_EQ(Pixel(left + 4, top), arrow);
    EXPECT_EQ(Pixel(left + 1, top), band);
}

// The first column of the band, right of `from`, that the caption or an icon draws on.
int FirstDrawnColumn(const QImage& image, const TExRect& header, int from, QRgb band) {
    for (int x = from; x < header.Right; ++x)
        for (int y = header.Top; y < header.Bottom; ++y)
            if ((image.pixel(x, y) | 0xff000000) != (band | 0xff000000))
                return x;
    return -1;
}

TEST_F(ExBarTest, TheCaptionStandsRightOfTheGroupIcon) {
    Bar().BeginUpdate();
    Bar().Groups().Add(QStringLiteral("With icon"), false)->SetIconIndex(0);
    Bar().Groups().Add(QStringLiteral("Without"), false);
    Bar().EndUpdate();
    const QRgb band = Bar().palette().color(QPalette::Button).rgb();
    // The icon fills the first 32 columns, 9 of its rows above the band.
    EXPECT_EQ(Pixel(12, 8), QColor(40, 40, 220).rgb());
    EXPECT_EQ(Pixel(43, 39), QColor(40, 40, 220).rgb());
    const int withIcon = FirstDrawnColumn(Buffer(), Group(0)->HeaderRect(), 12 + 32, band);
    // With an icon the caption starts 8 to 10 columns after the icon's 32, the same gap it keeps
    // from the left edge without one.
    EXPECT_GE(withIcon, 12 + 40);
    EXPECT_LE(withIcon, 12 + 42);
    const int without = FirstDrawnColumn(Buffer(), Group(1)->HeaderRect(), 12, band);
    EXPECT_GE(without, 12 + 8);
    EXPECT_LE(without, 12 + 10);
}

TEST_F(ExBarTest, HalfwayThroughACollapseTheBodyIsAnEvenBlend) {
    const QColor background(200, 40, 40), fill(41, 200, 40), border(0, 0, 250);
    Bar().SetThemePicture(
        PatternTheme({background, fill, border, Qt::black, Qt::blue, Qt::white, Qt::yellow}));
    Bar().SetAnimate(true);
    Bar().BeginUpdate();
    TExGroup* group = Bar().Groups().Add(QStringLiteral("Details"), true);
    const QColor levelFrame(10, 20, 30), levelFill(255, 255, 0);
    // 8 + 40 + 8: eight ticks of 0 to 7 take away 28, half of it.
    group->AddLevelBar(0, 100, 100, 32, levelFrame, levelFill);
    Bar().EndUpdate();
    ASSERT_EQ(group->Motion().FullHeight, 56);

    group->Toggle();
    // Ticks are called by hand, so exactly eight are taken.
    for (int tick = 0; tick < 8; ++tick)
        group->AnimationTick();
    ASSERT_EQ(group->State(), TExGroupState::Collapsing);
    ASSERT_EQ(group->Motion().CurrentHeight, 28);

    // The body runs from 40 to 68; its items have slid up by 28 (the level bar from 20 to 52).
    EXPECT_EQ(group->BodyRect(), (TExRect{12, 40, 206, 68}));
    const struct {
        const char* What;
        QPoint At;
        QRgb Expected;
    } cases[] = {
        {"body", {100, 60}, EvenBlend(fill, background)},
        {"level fill", {30, 45}, EvenBlend(levelFill, background)},
        {"level frame", {24, 45}, EvenBlend(levelFrame, background)},
        {"body frame, left", {12, 50}, EvenBlend(border, background)},
        {"body frame, bottom", {100, 67}, EvenBlend(border, background)},
        {"below the body", {100, 75}, background.rgb()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(c.At.x(), c.At.y()), c.Expected) << c.What;
    EXPECT_EQ(EvenBlend(fill, background), qRgb(120, 120, 40));
    // While it collapses the surface keeps the client's height.
    EXPECT_EQ(Bar().Surface()->height(), 299);
}

// Frame 5 draws the bar squeezed to half height over the background at a quarter opacity, and
// background below it.
TEST_F(ExBarTest, OpeningFrameFiveShowsTheTopHalfAtAQuarterOpacity) {
    const QColor background(30, 60, 90);
    Bar().SetThemePicture(PatternTheme(
        {background, QColor(250, 250, 250), Qt::gray, Qt::black, Qt::blue, Qt::white, Qt::yellow}));
    Bar().SetAnimate(true);
    Bar().BeginUpdate();
    AddTaskGroup(QStringLiteral("Picture Tasks"), 6);
    Bar().Groups().Add(QStringLiteral("Details"), true);
    Bar().EndUpdate();

    Bar().PlayOpeningAnimation();
    // The opening starts at frame 1; four ticks reach 5.
    EXPECT_EQ(Bar().OpeningFrame(), 1);
    for (int tick = 0; tick < 4; ++tick)
        Bar().OpeningTick();
    ASSERT_EQ(Bar().OpeningFrame(), 5);
    ASSERT_TRUE(Bar().Surface()->Fading());

    const QImage buffer = Buffer();
    // The grab is what the surface shows, fade included, while Buffer keeps the unfaded drawing.
    const QImage shown = Bar().Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), buffer.size());
    const int height = buffer.height();
    const int squeezed = Rnd(height * 0.5);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            QRgb expected = background.rgb();
            if (y < squeezed) {
                // Row y of the shown half samples buffer row y × height / squeezed, nearest row by
                // integer division.
                const QColor b = buffer.pixel(x, y * height / squeezed);
                expected = qRgb(Rnd(0.75 * background.red() + 0.25 * b.red()),
                                Rnd(0.75 * background.green() + 0.25 * b.green()),
                                Rnd(0.75 * background.blue() + 0.25 * b.blue()));
            }
            // Mismatches are counted rather than asserted pixel by pixel, so a failure prints one
            // number.
            wrong += (shown.pixel(x, y) | 0xff000000) != expected;
        }
    EXPECT_EQ(wrong, 0);

    // Frame 10 ends the fade: the bar itself.
    for (int tick = 0; tick < 5; ++tick)
        Bar().OpeningTick();
    EXPECT_FALSE(Bar().Opening());
    EXPECT_FALSE(Bar().Surface()->Fading());
    // After the fade the grab is the buffer exactly, with nothing of the blend left.
    EXPECT_EQ(Bar().Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32), buffer);
}

TEST_F(ExBarTest, AClickFiresOnlyWhenPressAndReleaseAreOnTheSameTask) {
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Picture Tasks"), 3, 4);
    Bar().EndUpdate();
    const QPoint first = Centre(Task(group, 0)->HitRect());
    const QPoint second = Centre(Task(group, 1)->HitRect());
    ASSERT_NE(Task(group, 0)->HitRect(), Task(group, 1)->HitRect());

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button);
        // The spy is made inside the loop, so each button starts counting from 0.
        QSignalSpy clicks(&Bar(), &TExBar::MenuItemClick);
        Move(first);
        Press(first, button);
        // The hot element does not follow a mouse with a button down.
        Move(second, button);
        EXPECT_EQ(Bar().HotElement().Item, Task(group, 0));
        // The press was on the first task and the release on the second, so no click fires.
        Release(second, button);
        EXPECT_EQ(clicks.count(), 0);

        Move(second);
        EXPECT_EQ(Bar().HotElement().Item, Task(group, 1));
        Press(second, button);
        Release(second, button);
        ASSERT_EQ(clicks.count(), 1);
        // The groups' ids start at 4, so the second task reports 5; right clicks fire as well as
        // left ones.
        EXPECT_EQ(clicks.at(0).at(0).toInt(), 5);
        EXPECT_EQ(Bar().Surface()->cursor().shape(), Qt::PointingHandCursor);
    }
}

// A move with Ctrl or Shift held leaves the hot element where it was; a plain move updates it.
TEST_F(ExBarTest, CtrlHeldKeepsTheHotElement) {
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Picture Tasks"), 2);
    Bar().EndUpdate();
    Move(Centre(Task(group, 0)->HitRect()));
    ASSERT_EQ(Bar().HotElement().Item, Task(group, 0));
    Move(Centre(Task(group, 1)->HitRect()), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(Bar().HotElement().Item, Task(group, 0));
    Move(Centre(group->HeaderRect()), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(Bar().HotElement().Item, Task(group, 0));
    Move(Centre(Task(group, 1)->HitRect()));
    EXPECT_EQ(Bar().HotElement().Item, Task(group, 1));
    // Off everything: nothing hot, the plain cursor.
    Move(QPoint(2, 2));
    EXPECT_FALSE(Bar().HotElement());
    EXPECT_EQ(Bar().Surface()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ExBarTest, AHoverChangeDrawsWhatAWholeDrawingWould) {
    // Half-transparent icons show it when a group is drawn over itself.
    Bar().SetGroupIcons(Icons(32, 4, QColor(40, 40, 220, 128)));
    Bar().SetThemePicture(PatternTheme());
    Bar().BeginUpdate();
    TExGroup* tasks = AddTaskGroup(QStringLiteral("Picture Tasks"), 3);
    tasks->SetIconIndex(1);
    TExGroup* other = AddTaskGroup(QStringLiteral("More"), 2, 10);
    other->SetIconIndex(2);
    Bar().EndUpdate();
    const QPoint steps[] = {Centre(Task(tasks, 0)->HitRect()), Centre(tasks->HeaderRect()),
                            Centre(Task(other, 1)->HitRect()), Centre(other->HeaderRect()),
                            Centre(Task(tasks, 2)->HitRect()), QPoint(2, 2)};
    for (const QPoint& step : steps) {
        Move(step);
        // copy() is needed because Buffer returns a reference that Repaint overwrites.
        const QImage hovered = Buffer().copy();
        Bar().Repaint();
        EXPECT_TRUE(hovered == Buffer()) << step.x() << "," << step.y();
    }
}

TEST_F(ExBarTest, TheHotTaskShowsItsHintAndATaskWithoutOneNone) {
    Bar().BeginUpdate();
    TExGroup* group = Bar().Groups().Add(QStringLiteral("Tasks"), true);
    TExMenuItem* hinted = group->AddTaskItem(QStringLiteral("Rotate left"),
                                             QStringLiteral("Rotate left selected image"), 5, 1);
    TExMenuItem* silent = group->AddTaskItem(QStringLiteral("Quiet"), QString(), 7, 2);
    Bar().EndUpdate();
    Move(Centre(hinted->HitRect()));
    EXPECT_EQ(Bar().Surface()->toolTip(), QStringLiteral("Rotate left selected image"));
    Move(Centre(silent->HitRect()));
    // A task without a hint is still hot; only its tooltip is empty.
    EXPECT_EQ(Bar().HotElement().Item, silent);
    EXPECT_TRUE(Bar().Surface()->toolTip().isEmpty());
}

TEST_F(ExBarTest, ClickingACollapsingHeaderExpandsItFromItsCurrentHeight) {
    Bar().SetAnimate(true);
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Picture Tasks"), 6);
    TExGroup* below = Bar().Groups().Add(QStringLiteral("Details"), true);
    Bar().EndUpdate();
    const int full = group->Motion().FullHeight;
    const int belowTop = below->HeaderRect().Top;
    const QPoint header = Centre(group->HeaderRect());

    Click(header);
    EXPECT_EQ(group->State(), TExGroupState::Collapsing);
    for (int tick = 0; tick < 4; ++tick)
        group->AnimationTick();
    const int now = group->Motion().CurrentHeight;
    // With animation the collapse takes steps of 0, inc, 2·inc, 3·inc, so four ticks remove 6 ×
    // StepIncrement(full).
    EXPECT_EQ(now, full - (0 + 1 + 2 + 3) * StepIncrement(full));
    // The group below moves up with the shrinking body.
    EXPECT_EQ(below->HeaderRect().Top, belowTop - (full - now));

    // A click mid-collapse turns the slide round from where it is; no height is lost or jumped.
    Click(header);
    EXPECT_EQ(group->State(), TExGroupState::Expanding);
    EXPECT_EQ(group->Motion().CurrentHeight, now);
    group->AnimationTick();
    EXPECT_GT(group->Motion().CurrentHeight, now);
    // The cap of 100 ticks stops the loop should the state never settle.
    for (int tick = 0; tick < 100 && group->State() == TExGroupState::Expanding; ++tick)
        group->AnimationTick();
    EXPECT_EQ(group->State(), TExGroupState::Expanded);
    EXPECT_EQ(group->Motion().CurrentHeight, full);
    EXPECT_EQ(below->HeaderRect().Top, belowTop);
}

TEST_F(ExBarTest, WithoutAnimationAHeaderClickCollapsesAtOnce) {
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Picture Tasks"), 3);
    TExGroup* below = Bar().Groups().Add(QStringLiteral("Details"), true);
    Bar().EndUpdate();
    const int full = group->Motion().FullHeight;
    const int belowTop = below->HeaderRect().Top;
    Click(Centre(group->HeaderRect()));
    EXPECT_EQ(group->State(), TExGroupState::Collapsed);
    // Without animation the group below moves up by the whole body at once.
    EXPECT_EQ(below->HeaderRect().Top, belowTop - full);
    EXPECT_EQ(group->BodyRect().Height(), 0);
    // A collapsed group's tasks take no clicks.
    QSignalSpy clicks(&Bar(), &TExBar::MenuItemClick);
    // The hit rectangle's centre is still a point inside the group, but a collapsed group's tasks
    // do not answer it.
    Click(Centre(Task(group, 0)->HitRect()));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ExBarTest, TheScrollBarAppearsAndGoes) {
    // The bar is shown so that isVisible reflects the scroll bar; an unshown widget reports false.
    Bar().show();
    Bar().BeginUpdate();
    TExGroup* first = AddTaskGroup(QStringLiteral("Picture Tasks"), 12);
    TExGroup* second = AddTaskGroup(QStringLiteral("More"), 12, 20);
    Bar().EndUpdate();

    const int extent =
        Bar().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Bar().verticalScrollBar());
    // Two groups of 12 tasks are taller than the 300 of the bar.
    ASSERT_GT(Bar().ContentHeight(), 300);
    EXPECT_EQ(Bar().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(Bar().verticalScrollBar()->isVisible());
    // The scroll bar takes its extent from the client width, and each group is the client width
    // less 24.
    EXPECT_EQ(Bar().ClientWidth(), 218 - extent);
    EXPECT_EQ(Bar().viewport()->width(), Bar().ClientWidth());
    EXPECT_EQ(first->Width(), 218 - extent - 24);
    EXPECT_EQ(Bar().Surface()->width(), Bar().ClientWidth());

    first->Toggle();
    // With one group collapsed the content is still too tall, so the bar keeps the scroll bar.
    EXPECT_EQ(Bar().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << Bar().ContentHeight();
    second->Toggle();
    ASSERT_LE(Bar().ContentHeight(), 300);
    EXPECT_EQ(Bar().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(Bar().verticalScrollBar()->isVisible());
    // Without the scroll bar the viewport and the groups get their full width back.
    EXPECT_EQ(Bar().viewport()->width(), 218);
    EXPECT_EQ(first->Width(), 194);
    EXPECT_EQ(second->Width(), 194);

    // A taller bar than the content needs none either; a shorter one does.
    first->Toggle();
    // One pixel short of the content turns the scroll bar on; 50 pixels to spare turn it off.
    Bar().resize(218, Bar().ContentHeight() - 1);
    EXPECT_EQ(Bar().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    Bar().resize(218, Bar().ContentHeight() + 50);
    EXPECT_EQ(Bar().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ExBarTest, TaskItemsNeedItemIcons) {
    // Without item icons a task item is refused with a null and nothing is added.
    Bar().SetItemIcons(std::nullopt);
    TExGroup* group = Bar().Groups().Add(QStringLiteral("Tasks"), false);
    EXPECT_EQ(group->AddTaskItem(QStringLiteral("Add"), QStringLiteral("Add"), 4, 0), nullptr);
    EXPECT_TRUE(group->Items().empty());
}

TEST_F(ExBarTest, ADisabledTaskNeitherLightsUpNorFires) {
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Picture Tasks"), 2);
    Bar().EndUpdate();
    const QPoint at = Centre(Task(group, 0)->HitRect());
    Move(at);
    ASSERT_EQ(Bar().HotElement().Item, Task(group, 0));
    // Disabling the hot task clears the hot element at once, without any mouse move.
    Task(group, 0)->SetEnabled(false);
    EXPECT_FALSE(Bar().HotElement());

    QSignalSpy clicks(&Bar(), &TExBar::MenuItemClick);
    // A disabled task neither lights up under the pointer nor fires; once enabled again the same
    // click fires.
    Click(at);
    EXPECT_FALSE(Bar().HotElement());
    EXPECT_EQ(clicks.count(), 0);
    Task(group, 0)->SetEnabled(true);
    Click(at);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ExBarTest, ClearingItemsForgetsTheHotTask) {
    Bar().BeginUpdate();
    TExGroup* group = AddTaskGroup(QStringLiteral("Details"), 2);
    Bar().EndUpdate();
    Move(Centre(Task(group, 1)->HitRect()));
    ASSERT_TRUE(Bar().HotElement());
    Bar().BeginUpdate();
    // ClearItems drops the hot task along with the items, so the hot element does not keep
    // pointing at a removed item and the cursor goes back to the arrow.
    group->ClearItems();
    group->AddTextLine(QStringLiteral("photo.jpg"), Qt::black, {.Bold = true}, true);
    Bar().EndUpdate();
    EXPECT_FALSE(Bar().HotElement());
    EXPECT_EQ(Bar().Surface()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
