/*
 * Tests the quick options panel against a TSettings record: a fill copies the record into named
 * controls, and a collect writes them back, leaving keys the panel does not edit alone. The width,
 * height and include controls show one of three sizes at a time, chosen in the size list, and
 * switching writes the shown values into the record in memory. Further tests cover formats and
 * quality, the prefix key filter, decoration boxes and run flags, clamping, the size tool, the
 * watermark prompt, the annotation box and the pure rules in FastOptionsRules.
 */
#include "ScriptedSizeTool.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/Prompts.h"
#include "processing/ImageThread.h"
#include "settings/OptionLists.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/PrefixKeyFilter.h"
#include "settings/dialogs/VisualSizerForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace ZVTest;

namespace {

// A record with every key of the panel away from its default.
TSettings PanelSample() {
    TSettings s;
    s.JPG_QUALITY = 35;
    s.THUMB_WIDTH = 120;
    s.THUMB_HEIGHT = 90;
    s.MEDIUM_WIDTH = 400;
    s.MEDIUM_HEIGHT = 300;
    s.LARGE_WIDTH = 1024;
    s.LARGE_HEIGHT = 768;
    s.PROCESS_THUMB = false;
    s.PROCESS_MEDIUM = true;
    s.PROCESS_LARGE = false;
    s.RQ_HIGH = true;
    s.PREFIX_INCLUDED = false;
    s.OUTPUT_FOLDER = QStringLiteral("/srv/pictures/out/");
    s.BORDER_USE = true;
    s.BORDER_COLOR = 0x00336699;
    s.BORDER_WIDTH = 7;
    s.OUTPUT_FORMAT = QStringLiteral("GIF");
    s.CUSTOM_PREFIX = QStringLiteral("web_");
    s.WATERMARK_ACTIVE = true;
    s.WATERMARK_FILE = QStringLiteral("/srv/pictures/logo.png");
    s.WATERMARK_X = 12;
    s.WATERMARK_Y = 34;
    // Operator 30 shows as Screen and gravity 9 as SouthEast in the fill test.
    s.WATERMARK_OPERATOR = 30;
    // A font file path; the fill test expects the text box to show its family, bold and italic, at
    // the stored size.
    s.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("LiberationSerif-BoldItalic.ttf"));
    s.ANNOTATION_FONT_SIZE = 21;
    s.ANNOTATION_FONT_COLOR = 0x00123456;
    s.ANNOTATION_X = 56;
    s.ANNOTATION_Y = 78;
    s.ANNOTATION_TEXT = QStringLiteral("(c) Zoravel");
    s.ANNOTATION_ACTIVE = true;
    s.ANNOTATION_GRAVITY = 9;
    return s;
}

// The keys a collect writes, copied from one record into another.
void CopyPanelKeys(const TSettings& from, TSettings& to, bool allSizes) {
    to.JPG_QUALITY = from.JPG_QUALITY;
    to.LARGE_WIDTH = from.LARGE_WIDTH;
    to.LARGE_HEIGHT = from.LARGE_HEIGHT;
    to.PROCESS_LARGE = from.PROCESS_LARGE;
    // With allSizes false only the Large keys are copied, matching a collect while Large is shown.
    // True adds Medium and Thumbnail, as collecting with each size shown in turn does.
    if (allSizes) {
        to.MEDIUM_WIDTH = from.MEDIUM_WIDTH;
        to.MEDIUM_HEIGHT = from.MEDIUM_HEIGHT;
        to.PROCESS_MEDIUM = from.PROCESS_MEDIUM;
        to.THUMB_WIDTH = from.THUMB_WIDTH;
        to.THUMB_HEIGHT = from.THUMB_HEIGHT;
        to.PROCESS_THUMB = from.PROCESS_THUMB;
    }
    to.RQ_HIGH = from.RQ_HIGH;
    to.PREFIX_INCLUDED = from.PREFIX_INCLUDED;
    to.OUTPUT_FOLDER = from.OUTPUT_FOLDER;
    to.BORDER_USE = from.BORDER_USE;
    to.BORDER_COLOR = from.BORDER_COLOR;
    to.BORDER_WIDTH = from.BORDER_WIDTH;
    to.OUTPUT_FORMAT = from.OUTPUT_FORMAT;
    to.CUSTOM_PREFIX = from.CUSTOM_PREFIX;
    to.WATERMARK_ACTIVE = from.WATERMARK_ACTIVE;
    to.WATERMARK_FILE = from.WATERMARK_FILE;
    to.WATERMARK_X = from.WATERMARK_X;
    to.WATERMARK_Y = from.WATERMARK_Y;
    to.WATERMARK_OPERATOR = from.WATERMARK_OPERATOR;
    to.ANNOTATION_FONT_NAME = from.ANNOTATION_FONT_NAME;
    to.ANNOTATION_FONT_SIZE = from.ANNOTATION_FONT_SIZE;
    to.ANNOTATION_FONT_COLOR = from.ANNOTATION_FONT_COLOR;
    to.ANNOTATION_X = from.ANNOTATION_X;
    to.ANNOTATION_Y = from.ANNOTATION_Y;
    to.ANNOTATION_TEXT = from.ANNOTATION_TEXT;
    to.ANNOTATION_ACTIVE = from.ANNOTATION_ACTIVE;
    to.ANNOTATION_GRAVITY = from.ANNOTATION_GRAVITY;
}

// Keys the panel does not edit, away from their defaults, to see that a collect keeps them.
TSettings WithOtherKeysChanged(TSettings s) {
    s.EMAIL_DIMENSION = 0;
    s.LIST_ICONS = 1;
    s.SHOW_PREVIEW = false;
    s.OPEN_AFTER_PROC = false;
    s.MAX_SIZE = 900;
    s.CONN_SPEED = 128000;
    s.PICTURE_TASK = false;
    s.XP_BAR = false;
    return s;
}

class FastOptionsPanel : public ::testing::Test {
protected:
    // Record is declared before Panel, and members start in declaration order, so the panel is
    // built over a record that already holds the sample.
    TSettings Record = PanelSample();
    TScriptedPrompts Prompts;
    TFastOptionsPanel Panel{Record, Prompts};

    // EXPECT rather than ASSERT, so a missing name is reported by that name and the lookup still
    // returns null.
    template <class T> T* Control(const char* name) {
        T* control = Panel.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Selecting first makes the typed text replace the value, and the key clicks make the spin box
    // react as it would to a user.
    void TypeInto(QSpinBox* spin, const QString& text) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    // The user picks an item of the size list with the keyboard.
    void ChooseShownSize(int index) {
        // Arrow keys move one item per press until the index is reached, so the list's change
        // handling runs as it would for a user's choice.
        auto* list = Control<QComboBox>("OutputDimCB");
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
};

TEST_F(FastOptionsPanel, TabsAndControlsAsNamed) {
    auto* pages = Control<QTabWidget>("FastOptionsPC");
    ASSERT_EQ(pages->count(), 5);
    const char* tabs[] = {"Output", "Size", "Border", "Watermark", "Annotation"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->tabText(i), QString::fromUtf8(tabs[i]));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(Panel.PageControl(), pages);

    for (const char* name : {"JPGQualitySE", "WidthSE", "HeightSE", "BorderWidthSE", "WatermarkXSE",
                             "WatermarkYSE", "AnnotationXSE", "AnnotationYSE"})
        Control<QSpinBox>(name);
    for (const char* name :
         {"OutputFormatCB", "OutputDimCB", "WatermarkOperatorCB", "AnnotationGravityCB"})
        Control<QComboBox>(name);
    for (const char* name :
         {"ProcessSizeCB", "BorderUseCB", "WatermarkActiveCB", "AnnotationActiveCB"})
        Control<QCheckBox>(name);
    for (const char* name :
         {"OutputFolderEdit", "CustomPrefixE", "WatermarkFileE", "AnnotationTextMemo"})
        Control<QLineEdit>(name);
    for (const char* name : {"SizeButton", "BorderColorB", "WatermarkFileB", "AnnotationFontB"})
        Control<QPushButton>(name);
    Control<QGroupBox>("PrefixIncludedRG");
    Control<QWidget>("SampleShape");

    EXPECT_TRUE(Control<QLineEdit>("OutputFolderEdit")->isReadOnly());
    EXPECT_EQ(Control<QRadioButton>("PrefixCustomRB")->text(), QStringLiteral("Custom "));
    // The size list holds three items, one per size; the format list has GIF at index 3.
    EXPECT_EQ(Control<QComboBox>("OutputDimCB")->count(), 3);
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->itemText(3), QStringLiteral("GIF"));
    auto* operators = Control<QComboBox>("WatermarkOperatorCB");
    auto* gravities = Control<QComboBox>("AnnotationGravityCB");
    ASSERT_EQ(operators->count(), 32);
    ASSERT_EQ(gravities->count(), 11);
    // Item texts come from the name tables the rules use: 32 compose operators and 11 gravities.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(operators->itemText(i), ComposeOperatorNames()[i]);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(gravities->itemText(i), GravityNames()[i]);

    struct TRange {
        const char* Name;
        TSpinRange Range;
    };
    const TRange ranges[] = {
        {"JPGQualitySE", {0, 100, 5}},    {"WidthSE", {1, 10000, 5}},
        {"HeightSE", {1, 10000, 5}},      {"BorderWidthSE", {1, 100, 1}},
        {"WatermarkXSE", {0, 10000, 1}},  {"WatermarkYSE", {0, 10000, 1}},
        {"AnnotationXSE", {0, 10000, 1}}, {"AnnotationYSE", {0, 10000, 1}},
    };
    for (const TRange& r : ranges) {
        SCOPED_TRACE(r.Name);
        auto* spin = Control<QSpinBox>(r.Name);
        EXPECT_EQ(spin->minimum(), r.Range.Min);
        EXPECT_EQ(spin->maximum(), r.Range.Max);
        EXPECT_EQ(spin->singleStep(), r.Range.Step);
    }
}

TEST_F(FastOptionsPanel, FillAndCollectRoundTripEveryKey) {
    Panel.FillOptionsPanel(Record);
    EXPECT_EQ(Control<QSpinBox>("JPGQualitySE")->value(), 35);
    EXPECT_TRUE(Control<QRadioButton>("RQHighRB")->isChecked());
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->currentText(), QStringLiteral("GIF"));
    // After a fill the size list shows LARGE, and the width control holds LARGE_WIDTH, 1024.
    EXPECT_EQ(Control<QComboBox>("OutputDimCB")->currentText(), QStringLiteral("LARGE"));
    EXPECT_EQ(Control<QSpinBox>("WidthSE")->value(), 1024);
    EXPECT_EQ(Control<QComboBox>("WatermarkOperatorCB")->currentText(), QStringLiteral("Screen"));
    EXPECT_EQ(Control<QComboBox>("AnnotationGravityCB")->currentText(),
              QStringLiteral("SouthEast"));
    const QFont shown = Control<QLineEdit>("AnnotationTextMemo")->font();
    EXPECT_EQ(shown.family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
    EXPECT_EQ(shown.pointSize(), 21);

    // The sizes not shown keep what the target record holds.
    const TSettings base = WithOtherKeysChanged(TSettings());
    TSettings collected = base;
    Panel.CollectOptionsPanel(collected);
    TSettings expected = base;
    CopyPanelKeys(Record, expected, false);
    EXPECT_EQ(collected, expected);

    // Through the size list the other two sizes come back as well.
    TSettings all = WithOtherKeysChanged(TSettings());
    // Large is already shown, so its pass presses no key. Each later choice writes the shown size
    // into the panel's record and shows the next size, whose values the following collect copies
    // into all.
    for (int shown : {ShownLarge, ShownMedium, ShownThumbnail}) {
        ChooseShownSize(shown);
        Panel.CollectOptionsPanel(all);
    }
    TSettings expectedAll = WithOtherKeysChanged(TSettings());
    CopyPanelKeys(Record, expectedAll, true);
    EXPECT_EQ(all, expectedAll);
}

// Each shown size puts its own record values into the three size controls.
TEST_F(FastOptionsPanel, ShowSizeValuesOfEachSize) {
    Panel.FillOptionsPanel(Record);
    const struct {
        int Shown;
        TSizeValues Values;
    } cases[] = {{ShownLarge, {1024, 768, false}},
                 {ShownMedium, {400, 300, true}},
                 {ShownThumbnail, {120, 90, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        // ShownSizeValues reads the record alone; ShowSizeValues must put the same three values
        // into the controls.
        EXPECT_EQ(ShownSizeValues(Record, c.Shown), c.Values);
        Panel.ShowSizeValues(c.Shown);
        EXPECT_EQ(Control<QSpinBox>("WidthSE")->value(), c.Values.Width);
        EXPECT_EQ(Control<QSpinBox>("HeightSE")->value(), c.Values.Height);
        EXPECT_EQ(Control<QCheckBox>("ProcessSizeCB")->isChecked(), c.Values.Include);
    }
}

TEST_F(FastOptionsPanel, FormatSelectionAndQualityVisibility) {
    // An empty or unknown format shows, and is stored, as JPG: what a run writes for it.
    const struct {
        const char* Stored;
        int Index;
        int Shown;
        bool Quality;
        const char* Collected;
    } cases[] = {
        {"png", 1, 1, false, "PNG"}, {"TIFF", -1, 0, true, "JPG"}, {"jpg", 0, 0, true, "JPG"},
        {"Bmp", 2, 2, false, "BMP"}, {"", -1, 0, true, "JPG"},     {"JPEG", -1, 0, true, "JPG"},
    };
    auto* list = Control<QComboBox>("OutputFormatCB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // OutputFormatIndex ignores case, as png and Bmp show, and gives -1 for any name outside
        // the list, JPEG and TIFF included; the panel then selects item 0.
        EXPECT_EQ(OutputFormatIndex(QString::fromUtf8(c.Stored)), c.Index);
        Record.OUTPUT_FORMAT = QString::fromUtf8(c.Stored);
        Panel.FillOptionsPanel(Record);
        EXPECT_EQ(list->currentIndex(), c.Shown);
        // The quality spin box and its label show exactly when JPG is selected.
        EXPECT_EQ(!Control<QSpinBox>("JPGQualitySE")->isHidden(), c.Quality);
        EXPECT_EQ(!Control<QLabel>("JPGQualityLabel")->isHidden(), c.Quality);
        TSettings collected;
        Panel.CollectOptionsPanel(collected);
        EXPECT_EQ(collected.OUTPUT_FORMAT, QString::fromUtf8(c.Collected));
    }
    // Choosing JPG shows the quality at once, and another format hides it.
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentText(), QStringLiteral("JPG"));
    EXPECT_FALSE(Control<QSpinBox>("JPGQualitySE")->isHidden());
    // Down moves from JPG to the next format, which hides the quality controls at once.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(Control<QSpinBox>("JPGQualitySE")->isHidden());
}

TEST_F(FastOptionsPanel, SizeSwitchKeepsTypedWidthAndWritesNoFile) {
    TSandBox box;
    const QString ini = box.File(QStringLiteral("Zoravel.ini"));
    // The saved file's bytes are kept so the end of the test can show that a size switch wrote
    // nothing to disk.
    SaveSettings(Record, ini);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Panel.FillOptionsPanel(Record);
    auto* width = Control<QSpinBox>("WidthSE");
    TypeInto(width, QStringLiteral("777"));
    // Typing changes the control only; the record keeps 1024 until the shown size changes.
    EXPECT_EQ(Record.LARGE_WIDTH, 1024);

    ChooseShownSize(ShownMedium);
    EXPECT_EQ(Panel.ShownSize(), ShownMedium);
    // Switching to Medium stored the typed 777 as LARGE_WIDTH and put Medium's 400 in the control.
    EXPECT_EQ(Record.LARGE_WIDTH, 777);
    EXPECT_EQ(width->value(), 400);
    TypeInto(width, QStringLiteral("410"));

    ChooseShownSize(ShownLarge);
    // Back on Large the control shows the stored 777, and the typed 410 went into MEDIUM_WIDTH.
    EXPECT_EQ(width->value(), 777);
    EXPECT_EQ(Record.MEDIUM_WIDTH, 410);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    // A fill shows Large again.
    ChooseShownSize(ShownThumbnail);
    Panel.FillOptionsPanel(Record);
    // A fill resets the shown size to Large, whatever was chosen before.
    EXPECT_EQ(Panel.ShownSize(), ShownLarge);
    EXPECT_EQ(Control<QComboBox>("OutputDimCB")->currentIndex(), ShownLarge);
}

TEST(PrefixKeyFilter, RefusedCharacters) {
    // Each of these nine characters is refused as a typed key.
    for (QChar c : QStringLiteral("\"*/:<>?\\|"))
        EXPECT_TRUE(IsRefusedPrefixKey(c)) << int(c.unicode());
    // Space, letters, digits, other punctuation and letters beyond ASCII pass.
    for (QChar c : QStringLiteral(" aZ09_-.,;'()[]{}#~!@$%^&+=`\u00e9\u00ff\u20ac"))
        EXPECT_FALSE(IsRefusedPrefixKey(c)) << int(c.unicode());
    // Control codes 0x16 and 0x7F are not refused either.
    EXPECT_FALSE(IsRefusedPrefixKey(QChar(0x16)));
    EXPECT_FALSE(IsRefusedPrefixKey(QChar(0x7F)));
    // Look-alikes beyond 127 are not tested.
    EXPECT_FALSE(IsRefusedPrefixKey(QChar(0xFF1F)));
}

TEST_F(FastOptionsPanel, TypedRefusedKeysAreSwallowedPastedTextIsNot) {
    Panel.FillOptionsPanel(Record);
    auto* prefix = Control<QLineEdit>("CustomPrefixE");
    prefix->clear();
    prefix->setFocus();
    // The refused characters typed among letters are dropped, and Backspace still edits.
    QTest::keyClicks(prefix, QStringLiteral("a?b*c|d:e"));
    EXPECT_EQ(prefix->text(), QStringLiteral("abcde"));
    QTest::keyClick(prefix, Qt::Key_Backspace);
    EXPECT_EQ(prefix->text(), QStringLiteral("abcd"));

    QApplication::clipboard()->setText(QStringLiteral("x?y"));
    // Pasting goes past the key filter: the ? arrives in the text, and the collect keeps it as it
    // is.
    QTest::keyClick(prefix, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prefix->text(), QStringLiteral("abcdx?y"));
    TSettings collected;
    Panel.CollectOptionsPanel(collected);
    EXPECT_EQ(collected.CUSTOM_PREFIX, QStringLiteral("abcdx?y"));
}

TEST_F(FastOptionsPanel, DefaultPrefixDisablesTheCustomBox) {
    Panel.FillOptionsPanel(Record);
    auto* prefix = Control<QLineEdit>("CustomPrefixE");
    EXPECT_TRUE(prefix->isEnabled());
    // The default radio disables the custom box and collects PREFIX_INCLUDED as true; the custom
    // radio enables it and collects false.
    Control<QRadioButton>("PrefixDefaultRB")->click();
    EXPECT_FALSE(prefix->isEnabled());
    TSettings collected;
    Panel.CollectOptionsPanel(collected);
    EXPECT_TRUE(collected.PREFIX_INCLUDED);
    Control<QRadioButton>("PrefixCustomRB")->click();
    EXPECT_TRUE(prefix->isEnabled());
    Panel.CollectOptionsPanel(collected);
    EXPECT_FALSE(collected.PREFIX_INCLUDED);

    Record.PREFIX_INCLUDED = true;
    // A fill sets the radios from PREFIX_INCLUDED, and the box's enabled state follows.
    Panel.FillOptionsPanel(Record);
    EXPECT_FALSE(prefix->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>("PrefixDefaultRB")->isChecked());
}

// Each decoration box enables its controls, and decides the run's decoration flag.
TEST_F(FastOptionsPanel, DecorationBoxesEnableTheirControlsAndFlags) {
    struct TBox {
        const char* Box;
        std::vector<const char*> Controls;
        quint8 Flag;
    };
    const TBox boxes[] = {
        {"BorderUseCB", {"BorderWidthSE", "BorderColorB"}, RunBorder},
        {"WatermarkActiveCB",
         {"WatermarkFileE", "WatermarkFileB", "WatermarkXSE", "WatermarkYSE",
          "WatermarkOperatorCB"},
         RunWatermark},
        {"AnnotationActiveCB",
         {"AnnotationFontB", "AnnotationTextMemo", "AnnotationXSE", "AnnotationYSE",
          "AnnotationGravityCB"},
         RunAnnotation},
    };
    Panel.FillOptionsPanel(Record);
    // After filling the sample all three boxes are on, so the three flags together,
    // RunDecorationFlags, are added to RunFit.
    EXPECT_EQ(Panel.AddDecorationFlags(RunFit), RunFit | RunDecorationFlags);
    for (const TBox& b : boxes) {
        SCOPED_TRACE(b.Box);
        auto* box = Control<QCheckBox>(b.Box);
        ASSERT_TRUE(box->isChecked());
        // Unchecking a box disables its controls and drops its flag, while other bits such as
        // RunEmail pass through.
        box->click();
        for (const char* name : b.Controls)
            EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
        EXPECT_EQ(Panel.AddDecorationFlags(RunFit | RunEmail) & b.Flag, 0);
        EXPECT_TRUE(Panel.AddDecorationFlags(RunFit | RunEmail) & RunEmail);
        box->click();
        for (const char* name : b.Controls)
            EXPECT_TRUE(Control<QWidget>(name)->isEnabled()) << name;
        // Checking it again restores the controls and the flag, so each box ends as it began for
        // the next.
        EXPECT_EQ(Panel.AddDecorationFlags(0) & b.Flag, b.Flag);
    }
    // The record follows only at the next collect.
    Control<QCheckBox>("WatermarkActiveCB")->click();
    EXPECT_TRUE(Record.WATERMARK_ACTIVE);
    Panel.CollectOptionsPanel(Record);
    EXPECT_FALSE(Record.WATERMARK_ACTIVE);
    // The flags follow the boxes, not the record: with the watermark box off, border and
    // annotation remain.
    EXPECT_EQ(Panel.AddDecorationFlags(RunFit), RunFit | RunBorder | RunAnnotation);

    Panel.FillOptionsPanel(TSettings());
    // A default record leaves every box off, so only RunFit remains and the decoration controls
    // are disabled.
    EXPECT_EQ(Panel.AddDecorationFlags(RunFit), RunFit);
    EXPECT_FALSE(Control<QWidget>("WatermarkFileE")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("BorderColorB")->isEnabled());
}

TEST(FastOptionsRules, DecorationFlags) {
    // The three booleans stand for border, watermark and annotation, in that order, and each adds
    // only its own flag.
    EXPECT_EQ(AddDecorationFlags(RunFit, false, false, false), RunFit);
    EXPECT_EQ(AddDecorationFlags(RunFit, true, false, false), RunFit | RunBorder);
    EXPECT_EQ(AddDecorationFlags(RunFit | RunScreenSaver, false, true, false),
              RunFit | RunScreenSaver | RunWatermark);
    EXPECT_EQ(AddDecorationFlags(RunFit | RunEmail, false, false, true),
              RunFit | RunEmail | RunAnnotation);
    EXPECT_EQ(AddDecorationFlags(0, true, true, true), RunDecorationFlags);
}

// The item the preset list shows for a chosen name.
TEST(FastOptionsRules, PresetItemIndex) {
    const QStringList names = {QStringLiteral("Web"), QStringLiteral("Print run")};
    // The current-settings item leads the list, so a preset's item index is its name's index plus
    // one.
    EXPECT_EQ(PresetItems(names), QStringList({CurrentSettingsItem, "Web", "Print run"}));
    const struct {
        const char* Chosen;
        int Index;
        const char* Existing;
    } cases[] = {
        {"", 0, ""},
        {"Web", 1, "Web"},
        {"print RUN", 2, "Print run"},
        {"Gone", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        // Matching ignores case, so print RUN gives item 2 and the stored spelling; an empty or
        // unknown name gives item 0 and an empty name.
        EXPECT_EQ(PresetItemIndex(names, QString::fromUtf8(c.Chosen)), c.Index);
        EXPECT_EQ(ExistingPresetName(names, QString::fromUtf8(c.Chosen)),
                  QString::fromUtf8(c.Existing));
    }
}

// Without a preset store the list offers only the current settings.
TEST_F(FastOptionsPanel, WithoutPresetsOnlyTheCurrentSettingsAreOffered) {
    auto* list = Control<QComboBox>("PresetCB");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), CurrentSettingsItem);
    // With nothing to delete, the delete button is disabled and no preset name is shown.
    EXPECT_FALSE(Control<QWidget>("DeletePresetBtn")->isEnabled());
    EXPECT_EQ(Panel.ShownPreset(), QString());
}

// Values outside a control's range are shown clamped and collected as shown.
TEST_F(FastOptionsPanel, OutOfRangeValuesAreClampedAndCollected) {
    TSettings odd = Record;
    odd.BORDER_WIDTH = 0;
    odd.JPG_QUALITY = 150;
    odd.LARGE_WIDTH = 0;
    odd.LARGE_HEIGHT = 20000;
    odd.WATERMARK_X = -5;
    odd.ANNOTATION_Y = 12000;
    odd.WATERMARK_OPERATOR = 40;
    odd.ANNOTATION_GRAVITY = -1;
    // The fill clamps each value into its control's range, and the collect reads the controls, so
    // the record gets the clamped values: a width of 0 becomes 1, a height of 20000 becomes 10000,
    // and a quality of 150 becomes 100.
    Panel.FillOptionsPanel(odd);
    EXPECT_EQ(Control<QSpinBox>("BorderWidthSE")->value(), 1);
    TSettings collected = odd;
    Panel.CollectOptionsPanel(collected);
    EXPECT_EQ(collected.BORDER_WIDTH, 1);
    EXPECT_EQ(collected.JPG_QUALITY, 100);
    EXPECT_EQ(collected.LARGE_WIDTH, 1);
    EXPECT_EQ(collected.LARGE_HEIGHT, 10000);
    EXPECT_EQ(collected.WATERMARK_X, 0);
    EXPECT_EQ(collected.ANNOTATION_Y, 10000);
    // Lists clamp to their last or first item: operator 40 of 32 items becomes 31, and gravity -1
    // becomes 0.
    EXPECT_EQ(collected.WATERMARK_OPERATOR, 31);
    EXPECT_EQ(collected.ANNOTATION_GRAVITY, 0);

    EXPECT_EQ(ClampToSpin(0, BorderWidthSpin), 1);
    EXPECT_EQ(ClampToSpin(101, BorderWidthSpin), 100);
    EXPECT_EQ(ClampToSpin(-1, QualitySpin), 0);
    EXPECT_EQ(ClampToSpin(5000, SizeSpin), 5000);
    EXPECT_EQ(ClampListIndex(40, 32), 31);
    EXPECT_EQ(ClampListIndex(-3, 11), 0);
    EXPECT_EQ(ClampListIndex(4, 11), 4);
    // An empty list has no item to clamp to, so the index is -1.
    EXPECT_EQ(ClampListIndex(0, 0), -1);
}

TEST_F(FastOptionsPanel, SizeButtonUsesTheSizeTool) {
    Panel.FillOptionsPanel(Record);
    auto* button = Control<QPushButton>("SizeButton");
    auto* width = Control<QSpinBox>("WidthSE");
    auto* height = Control<QSpinBox>("HeightSE");
    button->click(); // no size tool yet: nothing happens
    EXPECT_EQ(width->value(), 1024);

    TScriptedSizeTool tool;
    Panel.SetSizeTool(&tool);
    button->click();
    // With a tool but no answer set, the click leaves the width as it was.
    EXPECT_EQ(width->value(), 1024);
    tool.Answer = QSize(1600, 1200);
    button->click();
    EXPECT_EQ(width->value(), 1600);
    EXPECT_EQ(height->value(), 1200);
    tool.Answer = QSize(20000, 0);
    button->click();
    // The answer is clamped to the control ranges: 20000 to 10000, and 0 to 1.
    EXPECT_EQ(width->value(), 10000);
    EXPECT_EQ(height->value(), 1);
    // The click without a tool records nothing. The other three calls show the size in the
    // controls at the time: 1024 x 768 twice, then the 1600 x 1200 that the previous answer set.
    const std::vector<QSize> shown = {{1024, 768}, {1024, 768}, {1600, 1200}};
    EXPECT_EQ(tool.Shown, shown);
}

TEST_F(FastOptionsPanel, WatermarkFileButtonTakesTheChosenFile) {
    TSandBox box;
    const QString logo = box.WriteImage(QStringLiteral("marks/logo.png"), 40, 20);
    Panel.FillOptionsPanel(Record);
    auto* file = Control<QLineEdit>("WatermarkFileE");
    // An empty answer leaves the file box as it was.
    Prompts.AnswerFiles({});
    Control<QPushButton>("WatermarkFileB")->click();
    EXPECT_EQ(file->text(), QStringLiteral("/srv/pictures/logo.png"));
    Prompts.AnswerFiles({logo});
    Control<QPushButton>("WatermarkFileB")->click();
    EXPECT_EQ(file->text(), logo);

    const std::vector<TPromptCall> asked = Prompts.CallsOf(TPromptCall::OpenFiles);
    ASSERT_EQ(asked.size(), 2u);
    const TOpenFileRequest& request = asked.back().OpenRequest;
    EXPECT_EQ(request.Title, QStringLiteral("Watermark image"));
    // The filter lists label and pattern pairs separated by bars, with an all-formats entry first.
    EXPECT_EQ(request.Filter,
              QStringLiteral(
                  "All Supported File Types|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;*.webp;"
                  "*.heic;*.heif;*.avif;|JPG|*.jpg;*.jpeg|BMP|*.bmp|GIF|*.gif|PNG|*.png|"
                  "TIFF|*.tif;*.tiff|WebP|*.webp|HEIC|*.heic;*.heif|AVIF|*.avif"));
    EXPECT_FALSE(request.Multiple);
    // The first prompt starts in the folder of the file the box held.
    EXPECT_EQ(asked[0].OpenRequest.InitialFolder, QStringLiteral("/srv/pictures"));
}

TEST_F(FastOptionsPanel, TheTextBoxShowsWhatTheOutputWillHold) {
    Record.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("DejaVuSans.ttf"));
    Record.ANNOTATION_FONT_SIZE = 24;
    Panel.FillOptionsPanel(Record);
    auto* text = Control<QLineEdit>("AnnotationTextMemo");
    auto* warning = Control<QLabel>("AnnotationGlyphsLabel");
    EXPECT_EQ(text->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging)
        << "no other font fills in letters the output will not have";
    EXPECT_GE(text->contentsRect().height(), QFontMetrics(text->font()).height())
        << "24 pt letters are not clipped";
    text->setText(QStringLiteral("Sunset"));
    // Text the font draws keeps the warning hidden; mixed text shows it, and the warning quotes
    // the two leading characters.
    EXPECT_TRUE(warning->isHidden());
    text->setText(QString::fromUtf8("夕日 Sunset"));
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(warning->text().contains(QString::fromUtf8("夕日")));
}

} // namespace
