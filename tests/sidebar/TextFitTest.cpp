#include "sidebar/TextFit.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character: widths are easy to count.
int SixEach(const QString& text) {
    return 6 * static_cast<int>(text.size());
}

TEST(TextFitTest, WrapsAtSpacesAndShortensWordsTooWideForALine) {
    const struct {
        const char* Text;
        int Width;
        QStringList Lines;
    } cases[] = {
        // A line holds words while it stays narrower than the width (60: at most 9
        // characters), each word with the space after it.
        {"Add new image to the list", 60, {"Add new ", "image to ", "the list"}},
        {"Preview", 60, {"Preview"}},
        // Exactly the width is too wide.
        {"abcdefghij", 60, {"abcdef..."}},
        {"abcdefghi", 60, {"abcdefghi"}},
        // A word too wide on its own is cut and goes; the next line takes the rest.
        {"Extraordinarily long", 60, {"Extrao...", "long"}},
        {"a Supercalifragilistic b", 60, {"a ", "Superc...", "b"}},
        // Nothing fits: one character is left of the word.
        {"abc", 5, {"a..."}},
        {"", 60, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(QString::fromLatin1(c.Text), c.Width, SixEach), c.Lines)
            << c.Text << " in " << c.Width;
}

TEST(TextFitTest, TakingALineLeavesTheRestOfTheText) {
    QString text = QStringLiteral("Rotate left selected image");
    EXPECT_EQ(TakeWrappedLine(text, 80, SixEach), QStringLiteral("Rotate left "));
    EXPECT_EQ(text, QStringLiteral("selected image"));
    EXPECT_EQ(TakeWrappedLine(text, 80, SixEach), QStringLiteral("selected "));
    EXPECT_EQ(TakeWrappedLine(text, 80, SixEach), QStringLiteral("image"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(TextFitTest, CutsTextWiderThanTheWidthWithDots) {
    const struct {
        const char* Text;
        int Width;
        const char* Shown;
    } cases[] = {
        {"a line", 60, "a line"},
        // At most the width fits, unlike a wrapped line.
        {"abcdefghij", 60, "abcdefghij"},
        {"A very long line of text", 60, "A very ..."},
        {"abcdefghijk", 60, "abcdefg..."},
        {"abc", 0, "a..."},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToFit(QString::fromLatin1(c.Text), c.Width, SixEach),
                  QString::fromLatin1(c.Shown))
            << c.Text << " in " << c.Width;
}

} // namespace
