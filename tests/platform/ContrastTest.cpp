/*
 * Checks the colour contrast helpers against fixed tables. ContrastRatio is compared with
 * reference ratios, and IsDarkBackground with whether white or black reads better. ReadableColour
 * must keep a readable colour unchanged and move an unreadable one only as far as needed, keeping
 * its hue. Each table is walked in a loop, and every failure names the colours involved.
 */
#include "platform/Contrast.h"

#include <gtest/gtest.h>

namespace {

// Ratios run from 1 for two equal colours to 21 for black and white, the same in either order. The
// 0x77 and 0x76 greys land just either side of 4.5, so the tolerance of 0.01 must tell them apart.
TEST(ContrastTest, RatiosAsTheGuidelinesGiveThem) {
    const struct {
        QColor A, B;
        double Ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0x00, 0x00, 0xFF), Qt::white, 8.59},
        {QColor(0xFF, 0x00, 0x00), Qt::white, 4.00},
        {QColor(0x30, 0x8C, 0xC6), QColor(0x35, 0x35, 0x35), 3.33},
        {QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.A, c.B), c.Ratio, 0.01)
            << c.A.name().toStdString() << " on " << c.B.name().toStdString();
}

// Middle grey 0x80 and the mid blue 0x2A82DA count as light here, while the deeper blue 0x1E3C8C
// counts as dark.
TEST(ContrastTest, DarkBackgroundsAreThoseWhiteReadsBetterOn) {
    const struct {
        QColor Background;
        bool Dark;
    } cases[] = {
        {Qt::white, false},
        {Qt::black, true},
        {QColor(0x35, 0x35, 0x35), true},
        {QColor(0xEF, 0xEF, 0xEF), false},
        {QColor(0x80, 0x80, 0x80), false},
        {QColor(0x2A, 0x82, 0xDA), false},
        {QColor(0x1E, 0x3C, 0x8C), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDarkBackground(c.Background), c.Dark) << c.Background.name().toStdString();
}

// Wanted is the colour asked for, Backgrounds are all the surfaces it must read on, and Kept says
// whether the colour should come back unchanged.
TEST(ContrastTest, AReadableColourIsKeptAndAnUnreadableOneMovedJustEnough) {
    const struct {
        QColor Wanted;
        QList<QColor> Backgrounds;
        bool Kept;
    } cases[] = {
        {Qt::black, {Qt::white}, true},
        {QColor(0x00, 0x33, 0x99), {QColor(0xD6, 0xDF, 0xF7)}, true},
        // A highlight-coloured link on a dark window.
        {QColor(0x30, 0x8C, 0xC6), {QColor(0x35, 0x35, 0x35)}, false},
        // Light grey text on white, and on two backgrounds at once.
        {QColor(0xC0, 0xC0, 0xC0), {Qt::white}, false},
        {QColor(0xE0, 0xE0, 0xE0), {QColor(0x2B, 0x2B, 0x2B), QColor(0x50, 0x50, 0x50)}, true},
        {QColor(0x90, 0x90, 0x90), {QColor(0x2B, 0x2B, 0x2B), QColor(0x50, 0x50, 0x50)}, false},
        // On a middle grey only a colour near black reaches it.
        {QColor(0x80, 0x80, 0x80), {QColor(0x76, 0x76, 0x76)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Wanted.name().toStdString());
        // With several backgrounds, the result must be readable on every one of them.
        const QColor readable = ReadableColour(c.Wanted, c.Backgrounds);
        EXPECT_EQ(readable == c.Wanted, c.Kept);
        // Starts at 21, the highest ratio possible, so the minimum over the backgrounds can only
        // fall from there.
        double least = 21.0;
        for (const QColor& background : c.Backgrounds)
            least = std::min(least, ContrastRatio(readable, background));
        // The better of white and black on the first background is the most contrast any colour
        // can reach there. Where even that is under LeastTextContrast, as on the 0x767676 grey,
        // only that best is demanded.
        const double best = std::max(ContrastRatio(Qt::white, c.Backgrounds.first()),
                                     ContrastRatio(Qt::black, c.Backgrounds.first()));
        EXPECT_GE(least, std::min(LeastTextContrast, best));
        // When the best reachable ratio clears the threshold by more than 1, a moved colour must
        // land less than 0.3 above it rather than jump all the way to an extreme.
        if (!c.Kept && best > LeastTextContrast + 1) {
            EXPECT_LT(least, LeastTextContrast + 0.3) << "moved no further than needed";
        }
        // The hue stays where the colour had one.
        if (!c.Kept && c.Wanted.hsvHue() >= 0 && readable != QColor(Qt::white) &&
            readable != QColor(Qt::black)) {
            // Qt gives hsvHue -1 for greys, so only coloured inputs are checked. A result of pure
            // white or black has no hue and is skipped. The hue must stay within 3 degrees.
            EXPECT_NEAR(readable.hsvHue(), c.Wanted.hsvHue(), 3);
        }
    }
}

} // namespace
