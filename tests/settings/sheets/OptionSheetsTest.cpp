/*
 * Tests the pure sheet rules first: sample geometry, blue-green-red colour storage, missing
 * glyphs, contrast-based text box grounds and checkerboard compositing. It then tests the border,
 * annotation, output and watermark sheets in both the panel and dialog styles. Each sheet test
 * fills the sheet from a sample record and drives controls found by object name. Every prompt a
 * click raises is answered by TScriptedPrompts from answers queued before that click. Each test
 * then checks that Collect writes the edited values back, so Fill must come before any
 * interaction.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "engine/Picture.h"
#include "platform/Contrast.h"
#include "platform/OutputEncoders.h"
#include "settings/sheets/OptionSheets.h"
#include "settings/sheets/SheetRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace ZVTest;

namespace {

// The names that differ between the panel's sheets and the dialog's.
struct TStyleNames {
    TSheetStyle Style;
    // Object name of the annotation text box in this style.
    const char* AnnotationText;
    // Object name of the button that opens the watermark file chooser in this style.
    const char* WatermarkButton;
};
// Every sheet test loops over both entries, so each style goes through the same steps.
const TStyleNames Styles[] = {
    {TSheetStyle::Panel, "AnnotationTextMemo", "WatermarkFileB"},
    {TSheetStyle::Dialog, "AnnotationTextE", "WatermarkImageB"},
};

// A record with non-default output, border, watermark and annotation values, so Fill has something
// to show and Collect can be compared against it.
TSettings SheetSample() {
    TSettings s;
    s.OUTPUT_FOLDER = QStringLiteral("/srv/pictures/out/");
    s.OUTPUT_FORMAT = QStringLiteral("GIF");
    s.BORDER_USE = true;
    // Colours are stored with red in the low byte, so 0x00336699 is the colour #996633.
    s.BORDER_COLOR = 0x00336699;
    s.BORDER_WIDTH = 7;
    s.WATERMARK_ACTIVE = true;
    s.WATERMARK_X = 12;
    s.WATERMARK_Y = 34;
    // The font is named by a file path; the annotation test expects its family to show as
    // Liberation Serif.
    s.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("LiberationSerif-BoldItalic.ttf"));
    s.ANNOTATION_FONT_SIZE = 21;
    s.ANNOTATION_FONT_COLOR = 0x00123456;
    s.ANNOTATION_ACTIVE = true;
    return s;
}

// Looks up a child of the sheet by object name; a missing control is reported as a failure that
// names it, and nullptr is returned.
template <class T> T* Control(QWidget& sheet, const char* name) {
    T* control = sheet.findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST(SheetRules, SampleRectangleGeometry) {
    // The inner rectangle is the 85 x 57 shape inset by the pen on every side. Pen 7 leaves 85-14
    // = 71 by 57-14 = 43 at (7, 7). Pen 28 leaves a strip 1 pixel high, and pen 29 would give a
    // height of -1, which comes back as an empty QRect.
    const struct {
        int Pen;
        QRect Inner;
    } cases[] = {
        {1, QRect(1, 1, 83, 55)},
        {7, QRect(7, 7, 71, 43)},
        {28, QRect(28, 28, 29, 1)},
        {29, QRect()},
        {100, QRect()},
        {0, QRect(0, 0, 85, 57)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pen);
        EXPECT_EQ(SampleInnerRect(SampleShapeSize, c.Pen), c.Inner);
    }
}

// TColor holds red in the lowest byte and blue in the third, so 0x00336699 reads as red 0x99,
// green 0x66, blue 0x33; the last check shows the two conversions round-trip.
TEST(SheetRules, ColoursAreStoredBlueGreenRed) {
    EXPECT_EQ(ToQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(ToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ToTColor(QColor(0, 255, 0)), 0x0000FF00u);
    EXPECT_EQ(ToTColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(ToTColor(ToQColor(0x00ABCDEF)), 0x00ABCDEFu);
}

TEST(SheetRules, MissingCharactersOfAFont) {
    const QFont sans(QStringLiteral("DejaVu Sans"));
    const QFont serif(QStringLiteral("Liberation Serif"));
    const struct {
        const char* Text;
        const QFont& Font;
        const char* Missing;
    } cases[] = {
        {"Grüße, Ünïcode", sans, ""},
        {"日本 and 日本", sans, "日本"},
        {"Ωmega ☃", serif, "☃"},
        {"", sans, ""},
    };
    // The result lists only the characters the font lacks, each once: the two CJK characters occur
    // twice in the text but once in the expected string, and empty text gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(MissingCharacters(QString::fromUtf8(c.Text), c.Font),
                  QString::fromUtf8(c.Missing))
            << c.Text;
}

// The text box keeps its ground while the colour reads on it, else takes white or black.
TEST(SheetRules, TextBoxBackgroundContrastsWithTheColour) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // A dark ground like a dark palette's base: light text keeps it, while dark text replaces it
    // with white.
    const QColor darkGround(0x2B, 0x2B, 0x2B);
    // When the ground is replaced, dark text gets white and light text gets black; pure red on
    // white counts as light and takes black, while pure blue takes white.
    const struct {
        QColor Text;
        QColor Ground;
        QColor Chosen;
    } cases[] = {
        {white, white, black},
        {QColor(0xFF, 0xFF, 0x80), white, black},
        {black, white, white},
        {QColor(0x12, 0x34, 0x56), white, white},
        {QColor(0x00, 0x00, 0xFF), white, white},
        {QColor(0xFF, 0x00, 0x00), white, black},
        {white, darkGround, darkGround},
        {QColor(0xFF, 0xFF, 0x00), darkGround, darkGround},
        {black, darkGround, white},
        {QColor(0x00, 0x00, 0x80), darkGround, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.name().toStdString() + " on " + c.Ground.name().toStdString());
        const QColor chosen = TextBoxBackground(c.Text, c.Ground);
        EXPECT_EQ(chosen, c.Chosen);
        // Whichever ground is chosen, the text must reach a contrast ratio of at least 3.9 on it;
        // the ratio runs from 1 for equal colours to 21 for white on black.
        EXPECT_GE(ContrastRatio(c.Text, chosen), 3.9);
    }
    EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, white), 1.0);
}

TEST(SheetRules, TransparencyIsShownOverACheckerboard) {
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        picture.setPixelColor(15, y, QColor(255, 0, 0));
    // With a cell size of 4, (0,0) lies in a white cell, (4,0) in the grey 0xCC cell beside it and
    // (4,4) back in white, so cells alternate along both axes. The opaque red column at x 15 comes
    // through unchanged, and the result carries no alpha.
    const QImage shown = OverCheckerboard(picture, 4);
    EXPECT_FALSE(shown.hasAlphaChannel());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(shown.pixelColor(4, 0), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(shown.pixelColor(15, 3), QColor(255, 0, 0));
}

// The sample follows the width and the chosen colour; the box switches the controls; the
// record changes only on a collect.
TEST(OptionSheets, BorderSampleFollowsWidthAndColour) {
    for (const TStyleNames& names : Styles) {
        SCOPED_TRACE(static_cast<int>(names.Style));
        TScriptedPrompts prompts;
        TBorderSheet sheet(names.Style, prompts);
        const TSettings record = SheetSample();
        sheet.Fill(record);
        auto* sample = Control<TSampleShape>(sheet, "SampleShape");
        // 85 x 57 is the sample shape size from the geometry test.
        EXPECT_EQ(sample->size(), QSize(85, 57));
        EXPECT_EQ(sample->PenWidth(), 7);
        EXPECT_EQ(sample->PenColour(), 0x00336699u);
        // Changing the spin edit repaints the sample at once, without a collect.
        Control<QSpinBox>(sheet, "BorderWidthSE")->setValue(12);
        EXPECT_EQ(sample->PenWidth(), 12);
        // With pen 12 the border covers x 0 to 11, so x 11 still has the border colour and x 12 is
        // the white inside.
        const QImage shot = sample->grab().toImage();
        EXPECT_EQ(shot.pixelColor(11, 30), ToQColor(0x00336699));
        EXPECT_EQ(shot.pixelColor(12, 30), QColor(Qt::white));

        // The colour dialog opens at the sample's colour; Cancel keeps it.
        prompts.AnswerColour(std::nullopt);
        Control<QPushButton>(sheet, "BorderColorB")->click();
        EXPECT_EQ(sample->PenColour(), 0x00336699u);
        // Answers are queued before the click that takes them; the first click above was answered
        // with Cancel.
        prompts.AnswerColour(QColor(255, 0, 0));
        Control<QPushButton>(sheet, "BorderColorB")->click();
        const std::vector<TPromptCall> asked = prompts.CallsOf(TPromptCall::PickColour);
        ASSERT_EQ(asked.size(), 2u);
        // The second request starts at the unchanged colour, which shows that Cancel left the
        // sample as it was.
        EXPECT_EQ(asked[1].InitialColour, ToQColor(0x00336699));
        // Red 255 goes into the low byte, hence 0x000000FF.
        EXPECT_EQ(sample->PenColour(), 0x000000FFu);
        EXPECT_EQ(sample->grab().toImage().pixelColor(0, 0), QColor(255, 0, 0));

        // The sample record has BORDER_USE set, so this click turns the box off.
        Control<QCheckBox>(sheet, "BorderUseCB")->click();
        EXPECT_FALSE(sheet.Active());
        EXPECT_FALSE(Control<QSpinBox>(sheet, "BorderWidthSE")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(sheet, "BorderColorB")->isEnabled());
        // Collect writes into a copy so the three border keys can be reset and the rest of the
        // record compared whole.
        TSettings collected = record;
        sheet.Collect(collected);
        EXPECT_FALSE(collected.BORDER_USE);
        EXPECT_EQ(collected.BORDER_WIDTH, 12);
        EXPECT_EQ(collected.BORDER_COLOR, 0x000000FFu);
        collected.BORDER_USE = record.BORDER_USE;
        collected.BORDER_WIDTH = record.BORDER_WIDTH;
        collected.BORDER_COLOR = record.BORDER_COLOR;
        EXPECT_EQ(collected, record) << "no other key is touched";
    }
}

// The font dialog opens at the stored font; the box shows the chosen one at once, the record
// gets it on a collect; white text stays readable.
TEST(OptionSheets, AnnotationFontShowsAtOnceOnAGroundItReadsOn) {
    for (const TStyleNames& names : Styles) {
        SCOPED_TRACE(static_cast<int>(names.Style));
        TScriptedPrompts prompts;
        TAnnotationSheet sheet(names.Style, prompts);
        TSettings record = SheetSample();
        sheet.Fill(record);
        auto* text = Control<QLineEdit>(sheet, names.AnnotationText);
        // The box shows the family of the font file the record names.
        EXPECT_EQ(text->font().family(), QStringLiteral("Liberation Serif"));
        // The stored 0x00123456 becomes #563412 once red is taken from the low byte.
        EXPECT_EQ(text->palette().color(QPalette::Text), ToQColor(0x00123456));

        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setBold(true);
        chosen.setPointSize(30);
        prompts.AnswerFont(TFontDialogChoice{chosen, QColor(255, 255, 255)});
        Control<QPushButton>(sheet, "AnnotationFontB")->click();
        const std::vector<TPromptCall> asked = prompts.CallsOf(TPromptCall::PickFont);
        ASSERT_EQ(asked.size(), 1u);
        // The dialog is seeded with the stored family, the size 21 and the stored colour.
        EXPECT_EQ(asked[0].InitialFont.Font.family(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(asked[0].InitialFont.Font.pointSize(), 21);
        EXPECT_EQ(asked[0].InitialFont.Colour, ToQColor(0x00123456));
        EXPECT_EQ(text->font().family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(text->font().pointSize(), 30);
        const QPalette shown = text->palette();
        EXPECT_EQ(shown.color(QPalette::Text), QColor(255, 255, 255));
        // White text on a light base would fail this 4.5 ratio, so the box's base must turn dark
        // once the white colour is chosen.
        EXPECT_GE(ContrastRatio(shown.color(QPalette::Text), shown.color(QPalette::Base)), 4.5);
        // Font() reports the colour in stored byte order; white reads the same either way.
        EXPECT_EQ(sheet.Font().Colour, 0x00FFFFFFu);

        text->setText(QStringLiteral("Summer 2026"));
        // The text is set before the box is unchecked, and the disabled text box still gives its
        // text to the collect.
        Control<QCheckBox>(sheet, "AnnotationActiveCB")->click();
        for (const char* name : {"AnnotationFontB", "AnnotationXSE", "AnnotationYSE",
                                 "AnnotationGravityCB", names.AnnotationText})
            EXPECT_FALSE(Control<QWidget>(sheet, name)->isEnabled()) << name;
        // Collect maps the chosen family and bold style back to a font file path, here the bold
        // DejaVu Sans Mono file.
        sheet.Collect(record);
        EXPECT_EQ(record.ANNOTATION_FONT_NAME,
                  TestFontFile(QStringLiteral("DejaVuSansMono-Bold.ttf")));
        EXPECT_EQ(record.ANNOTATION_FONT_SIZE, 30);
        EXPECT_EQ(record.ANNOTATION_FONT_COLOR, 0x00FFFFFFu);
        EXPECT_EQ(record.ANNOTATION_TEXT, QStringLiteral("Summer 2026"));
        EXPECT_FALSE(record.ANNOTATION_ACTIVE);
    }
}

// The folder button starts at the program record's folder, not at one chosen and not stored.
TEST(OptionSheets, TheFormatListOffersWhatTheLibraryCanWriteWithQualityForTheLossyOnes) {
    const QStringList classic = {"JPG", "PNG", "BMP", "GIF"};
    struct TCase {
        // Formats the scripted library reports it can write, beyond the four classic ones.
        QStringList Encodable;
        QStringList Items;
        const char* Stored;
        const char* Selected;
        // Whether the JPG quality spin edit is shown: in these rows it is shown for JPG, WEBP and
        // AVIF, and hidden for PNG and GIF.
        bool QualityShown;
    };
    // The stored "webp" matches WEBP regardless of case, and the last row shows that WEBP precedes
    // AVIF whatever order the library reports them in.
    const TCase cases[] = {
        {{}, classic, "PNG", "PNG", false},
        // A format the library cannot write is not offered: the list falls back to JPG.
        {{}, classic, "WEBP", "JPG", true},
        {{"WEBP"}, classic + QStringList{"WEBP"}, "webp", "WEBP", true},
        {{"WEBP", "AVIF"}, classic + QStringList{"WEBP", "AVIF"}, "AVIF", "AVIF", true},
        {{"AVIF", "WEBP"}, classic + QStringList{"WEBP", "AVIF"}, "GIF", "GIF", false},
    };
    for (const TStyleNames& names : Styles)
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Stored);
            // This changes what the library reports for every later sheet, so it is reset to empty
            // after the loops.
            SetEncodableFormats(c.Encodable);
            TScriptedPrompts prompts;
            TSettings record;
            record.OUTPUT_FORMAT = QString::fromLatin1(c.Stored);
            // The output sheet takes the record at construction as well as in Fill.
            TOutputSheet sheet(names.Style, record, prompts);
            sheet.Fill(record);
            auto* list = Control<QComboBox>(sheet, "OutputFormatCB");
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->itemText(i));
            EXPECT_EQ(items, c.Items);
            EXPECT_EQ(list->currentText(), QLatin1String(c.Selected));
            EXPECT_EQ(Control<QSpinBox>(sheet, "JPGQualitySE")->isVisibleTo(&sheet),
                      c.QualityShown);
            // Collecting into a fresh record stores the list's selection, so the fallback to JPG
            // is also what gets written.
            TSettings collected;
            sheet.Collect(collected);
            EXPECT_EQ(collected.OUTPUT_FORMAT, QLatin1String(c.Selected));
        }
    // Restores an empty list so later tests see no extra formats.
    SetEncodableFormats({});
}

TEST(OptionSheets, FolderButtonStartsAtTheRecordsFolder) {
    for (const TStyleNames& names : Styles) {
        SCOPED_TRACE(static_cast<int>(names.Style));
        TScriptedPrompts prompts;
        TSettings record = SheetSample();
        TOutputSheet sheet(names.Style, record, prompts);
        sheet.Fill(record);
        auto* edit = Control<QLineEdit>(sheet, "OutputFolderEdit");
        auto* button = Control<QPushButton>(sheet, "OutputFolderB");
        // The edit is read-only, so only the button can change the folder.
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(button->text(), names.Style == TSheetStyle::Panel ? QStringLiteral("...")
                                                                    : QStringLiteral("Browse..."));
        prompts.AnswerFolder(QStringLiteral("/srv/elsewhere/"));
        button->click();
        EXPECT_EQ(edit->text(), QStringLiteral("/srv/elsewhere/"));
        // A folder chosen without a trailing slash gets one appended.
        prompts.AnswerFolder(QStringLiteral("/srv/third"));
        button->click();
        EXPECT_EQ(edit->text(), QStringLiteral("/srv/third/"));
        // A cancelled pick leaves the edit unchanged.
        prompts.AnswerFolder(std::nullopt);
        button->click();
        EXPECT_EQ(edit->text(), QStringLiteral("/srv/third/"));
        // Every pick so far starts at the folder stored in the record, not at the one shown in the
        // edit, and allows a new folder to be made.
        for (const TPromptCall& call : prompts.CallsOf(TPromptCall::PickFolder)) {
            EXPECT_EQ(call.FolderRequest.Caption, QStringLiteral("Select Output Folder"));
            EXPECT_EQ(call.FolderRequest.StartFolder, QStringLiteral("/srv/pictures/out/"));
            EXPECT_TRUE(call.FolderRequest.AllowNewFolder);
        }
        // Once Collect writes the new folder into the same record, the next pick starts from it.
        sheet.Collect(record);
        EXPECT_EQ(record.OUTPUT_FOLDER, QStringLiteral("/srv/third/"));
        prompts.AnswerFolder(std::nullopt);
        button->click();
        EXPECT_EQ(prompts.Calls().back().FolderRequest.StartFolder, QStringLiteral("/srv/third/"));
    }
}

// Fixture for the preview test; it supplies the Formats() registry passed to the sheet.
class WatermarkPreview : public TMagickTest {};

// The dialog's preview shows a transparent watermark over a checkerboard, not black.
TEST_F(WatermarkPreview, TransparencyShowsOverACheckerboard) {
    TSandBox box;
    // Fully transparent except for a blue bottom row at y 9.
    QImage mark(20, 10, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    for (int x = 0; x < 20; ++x)
        mark.setPixelColor(x, 9, QColor(0, 0, 255));
    const QString file = box.File(QStringLiteral("mark.png"));
    ASSERT_TRUE(mark.save(file));

    TScriptedPrompts prompts;
    TWatermarkSheet sheet(TSheetStyle::Dialog, prompts, &Formats());
    TSettings record = SheetSample();
    record.WATERMARK_FILE = file;
    sheet.Fill(record);
    // The pixmap has the file's size, so its pixels map one to one onto the picture.
    const QImage shown = Control<QLabel>(sheet, "WatermarkImage")->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(20, 10));
    // (2,2) is transparent in the file, so it must show one of the two checkerboard colours,
    // depending on which cell it falls in.
    const QColor clear = shown.pixelColor(2, 2);
    EXPECT_NE(clear, QColor(Qt::black));
    EXPECT_TRUE(clear == QColor(0xFF, 0xFF, 0xFF) || clear == QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(shown.pixelColor(5, 9), QColor(0, 0, 255));
}

// The panel's file box may be typed in; both sheets take a chosen file and switch their
// controls with the box.
TEST(OptionSheets, WatermarkFileAndSwitch) {
    for (const TStyleNames& names : Styles) {
        SCOPED_TRACE(static_cast<int>(names.Style));
        TSandBox box;
        // Writes a 40 x 20 image into the sandbox and returns its path.
        const QString logo = box.WriteImage(QStringLiteral("marks/logo.bmp"), 40, 20);
        TPictureFormats pictures;
        // The sheet gets its own format registry with the toolkit formats registered.
        RegisterToolkitFormats(pictures);
        TScriptedPrompts prompts;
        TWatermarkSheet sheet(names.Style, prompts, &pictures);
        sheet.Fill(SheetSample());
        prompts.AnswerFiles({logo});
        Control<QPushButton>(sheet, names.WatermarkButton)->click();
        EXPECT_EQ(sheet.File(), logo);
        // No message prompt was raised, so the chosen file was taken as it is.
        EXPECT_TRUE(prompts.CallsOf(TPromptCall::Message).empty());
        if (names.Style == TSheetStyle::Panel) {
            auto* edit = Control<QLineEdit>(sheet, "WatermarkFileE");
            EXPECT_EQ(edit->text(), logo);
            // Typing in the panel's edit changes File() at once, without a collect.
            edit->setText(QStringLiteral("/srv/typed.png"));
            EXPECT_EQ(sheet.File(), QStringLiteral("/srv/typed.png"));
        }
        // The sample has WATERMARK_ACTIVE set, so this click turns the watermark off.
        Control<QCheckBox>(sheet, "WatermarkActiveCB")->click();
        EXPECT_FALSE(sheet.Active());
        for (const char* name :
             {names.WatermarkButton, "WatermarkXSE", "WatermarkYSE", "WatermarkOperatorCB"})
            EXPECT_FALSE(Control<QWidget>(sheet, name)->isEnabled()) << name;
        // Even with the controls disabled, Collect still writes their values, such as X 12 from
        // the filled sample.
        TSettings collected;
        sheet.Collect(collected);
        EXPECT_EQ(collected.WATERMARK_FILE, sheet.File());
        EXPECT_FALSE(collected.WATERMARK_ACTIVE);
        EXPECT_EQ(collected.WATERMARK_X, 12);
    }
}

} // namespace
