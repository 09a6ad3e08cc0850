/*
 * Tests the mapping between a font choice (family, bold, italic, point size, colour) and the
 * settings, which store a font file path, a size and a colour. The mapping is checked both ways:
 * installed faces round-trip, stored files are recognised by name, and unknown faces still store a
 * real file. It also checks conversion to and from QFont, and that the stored path is what the
 * image library draws text with. Paths come from TestFontFile.
 */
#include "TestSupport.h"
#include "engine/MagickImage.h"
#include "processing/FontLookup.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// One installed face: its family, weight and slant, and the file name that TestFontFile turns into
// the path the settings should store.
struct TFaceCase {
    const char* Family;
    bool Bold;
    bool Italic;
    const char* File;
};

const TFaceCase InstalledFaces[] = {
    {"DejaVu Sans", false, false, "DejaVuSans.ttf"},
    {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", true, false, "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Serif", false, false, "DejaVuSerif.ttf"},
    {"Liberation Sans", true, true, "LiberationSans-BoldItalic.ttf"},
    {"Liberation Sans", false, true, "LiberationSans-Italic.ttf"},
    {"Liberation Serif", true, false, "LiberationSerif-Bold.ttf"},
    {"Liberation Serif", false, true, "LiberationSerif-Italic.ttf"},
    {"Liberation Mono", false, false, "LiberationMono-Regular.ttf"},
};

TEST(FontLookup, InstalledFacesMapToTheirFilesAndBack) {
    // Incremented before use, so the rows get sizes 10 to 18 and each a different colour, and a
    // value left over from another row would show.
    int size = 9;
    for (const TFaceCase& c : InstalledFaces) {
        SCOPED_TRACE(c.File);
        const TFontChoice choice{QString::fromUtf8(c.Family), c.Bold, c.Italic, ++size,
                                 TColor(0x0000FF + size)};
        // A fresh settings record per row, so nothing carries over from the previous one.
        TSettings settings;
        FontToSettings(choice, settings);
        EXPECT_EQ(settings.ANNOTATION_FONT_NAME, TestFontFile(QString::fromUtf8(c.File)));
        EXPECT_EQ(settings.ANNOTATION_FONT_SIZE, size);
        EXPECT_EQ(settings.ANNOTATION_FONT_COLOR, choice.Colour);
        // Reading the settings back must give the whole choice again, size and colour included.
        EXPECT_EQ(SettingsToFont(settings), choice);
    }
}

TEST(FontLookup, StoredFileGivesItsFaceOrVerdana) {
    struct TCase {
        QString Stored;
        TFontChoice Expected;
    };
    // Stored paths are matched by file name alone, regardless of case, so an upper-case name in
    // another folder still gives its face. A file with no known face, an empty path, and
    // TestFontFile of an empty name all give the fallback family, neither bold nor italic. Size 22
    // and colour 255 pass through in every row.
    const TCase cases[] = {
        {QStringLiteral("/elsewhere/LIBERATIONSERIF-BOLDITALIC.TTF"),
         {QStringLiteral("Liberation Serif"), true, true, 22, 255}},
        {TestFontFile(QStringLiteral("DejaVuSansMono.ttf")),
         {QStringLiteral("DejaVu Sans Mono"), false, false, 22, 255}},
        {QStringLiteral("/usr/share/fonts/truetype/arial.ttf"),
         {QStringLiteral("Verdana"), false, false, 22, 255}},
        {QString(), {QStringLiteral("Verdana"), false, false, 22, 255}},
        {TestFontFile(QString()), {QStringLiteral("Verdana"), false, false, 22, 255}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored.toStdString());
        TSettings settings;
        settings.ANNOTATION_FONT_NAME = c.Stored;
        settings.ANNOTATION_FONT_SIZE = 22;
        settings.ANNOTATION_FONT_COLOR = 255;
        EXPECT_EQ(SettingsToFont(settings), c.Expected);
    }
}

TEST(FontLookup, FaceNotInstalledStoresAFontFileNeverAFolder) {
    // A made-up family, an empty one and the fallback family, each asked for in bold.
    const QString faces[] = {QStringLiteral("No Such Face"), QString(), QStringLiteral("Verdana")};
    for (const QString& face : faces) {
        SCOPED_TRACE(face.toStdString());
        TSettings settings;
        FontToSettings({face, true, false, 12, 0}, settings);
        // The stored path must be a regular file, so a font folder's path would fail here.
        EXPECT_TRUE(QFileInfo(settings.ANNOTATION_FONT_NAME).isFile())
            << settings.ANNOTATION_FONT_NAME.toStdString();
        const TFontChoice back = SettingsToFont(settings);
        // Read back, the stored file names an installed face other than the fallback, and the bold
        // asked for is kept.
        EXPECT_NE(back.Family, QStringLiteral("Verdana"));
        EXPECT_TRUE(back.Bold);
    }
    // The fixed font set stands DejaVu Sans in for Verdana.
    TSettings settings;
    // Asked for in regular weight, the fallback family gives the regular file.
    FontToSettings({QStringLiteral("Verdana"), false, false, 12, 0}, settings);
    EXPECT_EQ(settings.ANNOTATION_FONT_NAME, TestFontFile(QStringLiteral("DejaVuSans.ttf")));
}

TEST(FontLookup, ToolkitFontRoundTrip) {
    const TFontChoice choice{QStringLiteral("Liberation Serif"), true, true, 18, 0x00FF00};
    // ToQFont sets the family, point size, bold and italic. FontChoiceOf with the same colour must
    // give the choice back.
    const QFont font = ToQFont(choice);
    EXPECT_EQ(font.family(), choice.Family);
    EXPECT_EQ(font.pointSize(), 18);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(FontChoiceOf(font, choice.Colour), choice);

    QFont pixels(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels has no point size, so FontChoiceOf falls back to the default choice's
    // point size.
    pixels.setPixelSize(30);
    EXPECT_EQ(FontChoiceOf(pixels, 0).PointSize, TFontChoice().PointSize);
}

class FontLookupDrawing : public TMagickTest {};

// The stored path is what the image library draws with.
TEST_F(FontLookupDrawing, StoredFileDrawsText) {
    TSettings settings;
    // Bold Liberation Sans at 20 points in blue is stored as a file path, and that path is then
    // passed straight to Annotate.
    FontToSettings({QStringLiteral("Liberation Sans"), true, false, 20, 0x0000FF}, settings);
    TMagickImage image;
    image.Assign(MakeImage(160, 60, Qt::white));
    TBitmap before;
    image.AssignTo(before);
    // The text is drawn at (5, 5) with the stored colour, size and font path.
    image.Annotate(QStringLiteral("Zoravel"), QPoint(5, 5), 1, settings.ANNOTATION_FONT_COLOR,
                   settings.ANNOTATION_FONT_SIZE, settings.ANNOTATION_FONT_NAME);
    TBitmap after;
    image.AssignTo(after);
    // Comparing the bitmaps before and after: some pixels changed, and all of them lie within the
    // 160x60 picture.
    const QRect changed = ChangedArea(before, after);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 160, 60).contains(changed));
}

} // namespace
