/*
 * Tests the options dialog that edits the default settings: how it shows each stored key, writes
 * the keys back to the record and the ini file, restores defaults, copes with a file it cannot
 * write, and calls back into the main window. The DefaultsForm fixture holds a sandboxed ini file,
 * a settings record, scripted prompts, a scripted size tool and a TTestHost whose real fast
 * options panel stands in for the main window's. Open repeats the window's opening sequence: save,
 * load, fill the panel, then build the form and call TakeSettings. TTestHost logs every host call,
 * so tests check which calls happen and in what order.
 */
#include "ScriptedSizeTool.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "engine/Picture.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/PrefixKeyFilter.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/options/DefaultsForm.h"
#include "settings/options/OptionsRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace ZVTest;

namespace {

// The main window as the dialog sees it: a real fast options panel, and a log of the calls.
class TTestHost : public TOptionsHost {
public:
    // The panel is built from the same settings and prompts objects the fixture gives the dialog.
    TTestHost(TSettings& settings, TPrompts& prompts)
        : Panel(settings, prompts) {}

    // The call is logged even when Collects is false, so tests still see that the dialog asked for
    // it.
    void CollectOptionsPanel(TSettings& settings) override {
        Note(QStringLiteral("Collect"));
        if (Collects)
            Panel.CollectOptionsPanel(settings);
    }
    void FillOptionsPanel(const TSettings& settings) override {
        Note(QStringLiteral("Fill"));
        Panel.FillOptionsPanel(settings);
    }
    // Only logged; the dialog's effect on the side bar is judged by the call's presence and
    // position in Calls.
    void RecreateSideBar() override { Note(QStringLiteral("RecreateSideBar")); }
    // The style number is kept in the log, e.g. "SetListStyle 1" after the small icons choice.
    void SetListStyle(int style) override { Note(QStringLiteral("SetListStyle %1").arg(style)); }

    TFastOptionsPanel Panel;
    // False: the record is taken as it stands, to see what the dialog makes of any value.
    bool Collects = true;
    // Host calls in arrival order; Open clears it just before building the form.
    QStringList Calls;
    // Looks at the state of things at each call.
    std::function<void(const QString& call)> Observe;

private:
    // Appends before observing, so an observer already finds the current call in Calls.
    void Note(const QString& call) {
        Calls << call;
        if (Observe)
            Observe(call);
    }
};

// Every key away from its default.
TSettings Sample(const TSandBox& box) {
    // Each value differs from what a plain TSettings holds, so a key that the dialog drops, or
    // swaps with another, breaks the equality checks after OK.
    TSettings s;
    s.AUTO_ORIENT = false;
    s.STRIP_METADATA = true;
    s.NO_ENLARGE = true;
    s.KEEP_FOLDERS = true;
    s.LARGE_MAX_KB = 250;
    s.MEDIUM_MAX_KB = 0;
    s.THUMB_MAX_KB = 12;
    s.DECORATE_LARGE = true;
    s.DECORATE_MEDIUM = false;
    s.DECORATE_THUMB = false;
    s.JPG_QUALITY = 35;
    s.THUMB_WIDTH = 120;
    s.THUMB_HEIGHT = 90;
    s.MEDIUM_WIDTH = 400;
    s.MEDIUM_HEIGHT = 300;
    s.LARGE_WIDTH = 1024;
    s.LARGE_HEIGHT = 768;
    s.PROCESS_THUMB = false;
    s.PROCESS_MEDIUM = false;
    s.PROCESS_LARGE = false;
    s.RQ_HIGH = true;
    s.PREFIX_INCLUDED = false;
    s.EMAIL_DIMENSION = 0;
    s.OUTPUT_FOLDER = QStringLiteral("/srv/pictures/out/");
    s.BORDER_USE = true;
    s.BORDER_COLOR = 0x00336699;
    s.BORDER_WIDTH = 7;
    s.OUTPUT_FORMAT = QStringLiteral("GIF");
    // Shown as the small icons radio button and passed on as SetListStyle 1.
    s.LIST_ICONS = 1;
    s.SHOW_PREVIEW = false;
    s.OPEN_AFTER_PROC = false;
    s.MAX_SIZE = 900;
    // A speed that the connection list names, shown as ISDN 128K.
    s.CONN_SPEED = 128000;
    s.PICTURE_TASK = false;
    s.XP_BAR = false;
    s.CUSTOM_PREFIX = QStringLiteral("web_");
    s.WATERMARK_ACTIVE = true;
    // A real 40 by 30 picture written into the sandbox; the preview test measures it.
    s.WATERMARK_FILE = box.WriteImage(QStringLiteral("logo.bmp"), 40, 30);
    s.WATERMARK_X = 12;
    s.WATERMARK_Y = 34;
    s.WATERMARK_OPERATOR = 30;
    // A font file path; the annotation edit is expected to show its family, Liberation Serif.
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

// Loading from a file that does not exist gives the fallback values, the reference that the
// restore tests compare the record and the file against.
TSettings Defaults(const TSandBox& box) {
    TSettings defaults;
    LoadSettings(defaults, box.File(QStringLiteral("absent.ini")));
    return defaults;
}

class DefaultsForm : public ::testing::Test {
protected:
    // Registering picture formats before any dialog opens lets the watermark preview decode the
    // sandbox images.
    DefaultsForm() {
        RegisterToolkitFormats(Pictures);
        RegisterPlatformFormats(Pictures);
    }

    // The dialog opened as the window opens it: the file holds `stored`, the record and the
    // panel were filled from the file, and `panelEdit` ran on the panel before the opening.
    TDefaultsForm& Open(const TSettings& stored, const std::function<void()>& panelEdit = {}) {
        // The earlier form is destroyed first, so a loop calling Open gets a fresh dialog and only
        // one exists.
        Form.reset();
        // Saving and then loading makes Record hold what the file gives back rather than the raw
        // argument.
        SaveSettings(stored, Ini);
        LoadSettings(Record, Ini);
        Host.Panel.FillOptionsPanel(Record);
        // Runs after the panel is filled, like a user editing the panel before opening the
        // options, so the dialog must pick the change up from the panel.
        if (panelEdit)
            panelEdit();
        // Clears the calls made during setup, so the Collect that tests see comes from building
        // the form or from TakeSettings.
        Host.Calls.clear();
        Form = std::make_unique<TDefaultsForm>(
            TDefaultsContext{Record, Ini, Prompts, &SizeTool, Pictures}, Host);
        Form->TakeSettings();
        Form->show();
        return *Form;
    }

    // On a missing name EXPECT_NE records a failure naming the control, and the null pointer still
    // goes back to the caller.
    template <class T> T* Control(const char* name) {
        T* control = Form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(const char* button) { Control<QPushButton>(button)->click(); }
    QString ConnType() { return Control<QComboBox>("ConnTypeCB")->currentText(); }

    // Order matters: Ini needs Box, and Host is built from Record and Prompts above it; Form comes
    // last, so it is destroyed first, before the objects it refers to.
    TSandBox Box;
    QString Ini = Box.File(QStringLiteral("Zoravel.ini"));
    TSettings Record;
    TScriptedPrompts Prompts;
    TPictureFormats Pictures;
    TScriptedSizeTool SizeTool;
    TTestHost Host{Record, Prompts};
    std::unique_ptr<TDefaultsForm> Form;
};

// Checks the six tab captions, each spin edit's range and step, the combo item counts and the
// button defaults on a freshly opened dialog.
TEST_F(DefaultsForm, TabsControlsRangesAndButtons) {
    Open(TSettings());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Options"));
    QTabWidget* pages = Form->PageControl();
    ASSERT_EQ(pages->count(), 6);
    const char* tabs[] = {"General", "Output", "Dimensions", "Border", "Watermark", "Annotation"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages->tabText(i), QLatin1String(tabs[i]));
    EXPECT_EQ(pages->currentIndex(), 0);

    struct TSpin {
        const char* Name;
        int Min, Max, Step;
    };
    const TSpin spins[] = {
        {"MaxSizeSE", 10, 100000, 10},  {"ConnSpeedSE", 1, 1000000000, 10},
        {"JPGQualitySE", 0, 100, 5},    {"ThumbWidthSE", 1, 2000, 5},
        {"ThumbHeightSE", 1, 2000, 5},  {"MediumWidthSE", 1, 2000, 5},
        {"MediumHeightSE", 1, 2000, 5}, {"LargeWidthSE", 1, 2000, 5},
        {"LargeHeightSE", 1, 2000, 5},  {"BorderWidthSE", 1, 100, 1},
        {"WatermarkXSE", 0, 10000, 1},  {"WatermarkYSE", 0, 10000, 1},
        {"AnnotationXSE", 0, 10000, 1}, {"AnnotationYSE", 0, 10000, 1},
    };
    for (const TSpin& spin : spins) {
        auto* box = Control<QSpinBox>(spin.Name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), spin.Min) << spin.Name;
        EXPECT_EQ(box->maximum(), spin.Max) << spin.Name;
        EXPECT_EQ(box->singleStep(), spin.Step) << spin.Name;
    }
    EXPECT_EQ(Control<QSpinBox>("JPGQualitySE")->font().pointSize(), 12);

    EXPECT_EQ(Control<QComboBox>("ConnTypeCB")->count(), 12);
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->count(), 4);
    EXPECT_EQ(Control<QComboBox>("WatermarkOperatorCB")->count(), 32);
    EXPECT_EQ(Control<QComboBox>("AnnotationGravityCB")->count(), 11);
    EXPECT_EQ(Control<QRadioButton>("PrefixCustomRB")->text(), QStringLiteral("Custom "));
    EXPECT_TRUE(Control<QLineEdit>("OutputFolderEdit")->isReadOnly());
    for (const char* name : {"ThumbSizeToolB", "MediumSizeToolB", "LargeSizeToolB"})
        EXPECT_EQ(Control<QPushButton>(name)->text(), QStringLiteral("Size Tool..."));

    EXPECT_EQ(Control<QPushButton>("RestoreDefaultsBtn")->text(),
              QStringLiteral("Restore Defaults"));
    EXPECT_TRUE(Control<QPushButton>("OkBtn")->isDefault());
    EXPECT_FALSE(Control<QPushButton>("CancelBtn")->autoDefault());
}

// Each tab's caption is shown whole, at the default font and at a larger one, without scroll
// buttons; the dialog may be made larger and keeps its layout, never smaller than it needs.
TEST_F(DefaultsForm, TabCaptionsAreShownWholeAndTheDialogMayBeResized) {
    const QFont standard = QApplication::font();
    QFont larger = standard;
    // A font 1.6 times the standard size tests that the captions still fit without scroll buttons.
    larger.setPointSizeF(standard.pointSizeF() * 1.6);
    for (const QFont& font : {standard, larger}) {
        SCOPED_TRACE(font.pointSizeF());
        QApplication::setFont(font);
        // Opened after setFont, so the dialog is built and laid out with that application font.
        Open(TSettings());
        QTabBar* bar = Form->PageControl()->tabBar();
        // Tab rectangles and widths are read only after the window is exposed and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        EXPECT_FALSE(Form->PageControl()->usesScrollButtons());
        for (QToolButton* scroll : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(scroll->isVisible());
        const QFontMetrics metrics(bar->font());
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect tab = bar->tabRect(i);
            // The last pixel of each tab lies inside the bar, and each tab is at least as wide as
            // its caption's text advance.
            EXPECT_LE(tab.right(), bar->width() - 1);
            EXPECT_GE(tab.width(), metrics.horizontalAdvance(bar->tabText(i)));
        }
        EXPECT_LE(bar->sizeHint().width(), Form->width());
        EXPECT_GE(Form->width(), Form->minimumSizeHint().width());

        const QSize opened = Form->size();
        // A minimum width below the maximum means the dialog is not fixed in size.
        EXPECT_LT(Form->minimumWidth(), Form->maximumWidth());
        Form->resize(opened + QSize(200, 150));
        // Lets the pending resize and relayout run before sizes are read.
        QApplication::processEvents();
        EXPECT_EQ(Form->size(), opened + QSize(200, 150));
        // The page control takes the whole extra 200 pixels: its width is the dialog's new width
        // less the layout's left and right margins.
        EXPECT_EQ(Form->PageControl()->width(), opened.width() + 200 -
                                                    Form->layout()->contentsMargins().left() -
                                                    Form->layout()->contentsMargins().right());
        // 100 by 100 is below what the layout needs, so the dialog stays at least as wide as the
        // tab bar's size hint.
        Form->resize(QSize(100, 100));
        QApplication::processEvents();
        EXPECT_GE(Form->width(), bar->sizeHint().width());
        // Destroyed before the next font is set, so the next pass builds a new dialog.
        Form.reset();
    }
    // Puts the standard font back so later tests are laid out as usual.
    QApplication::setFont(standard);
}

// Opens with every key changed, checks a sample of controls, then accepts and expects the record
// and the reloaded file to equal the sample exactly.
TEST_F(DefaultsForm, EveryKeyIsShownAndStoredAsItWas) {
    const TSettings sample = Sample(Box);
    Open(sample);
    EXPECT_EQ(Control<QRadioButton>("ListIconsSmallRB")->isChecked(), true);
    EXPECT_EQ(Control<QSpinBox>("MaxSizeSE")->value(), 900);
    EXPECT_EQ(ConnType(), QStringLiteral("ISDN 128K"));
    EXPECT_TRUE(Control<QRadioButton>("EmailThumbnailRB")->isChecked());
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->currentText(), QStringLiteral("GIF"));
    EXPECT_EQ(Control<QSpinBox>("MediumHeightSE")->value(), 300);
    EXPECT_FALSE(Control<QCheckBox>("ProcessMediumCB")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("AutoOrientCB")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("StripMetadataCB")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("NoEnlargeCB")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("KeepFoldersCB")->isChecked());
    const struct {
        const char* Decorate;
        bool Checked;
        const char* MaxKb;
        int Kb;
    } sizes[] = {{"DecorateLargeCB", true, "LargeMaxKbSE", 250},
                 {"DecorateMediumCB", false, "MediumMaxKbSE", 0},
                 {"DecorateThumbCB", false, "ThumbMaxKbSE", 12}};
    for (const auto& size : sizes) {
        EXPECT_EQ(Control<QCheckBox>(size.Decorate)->isChecked(), size.Checked) << size.Decorate;
        EXPECT_EQ(Control<QSpinBox>(size.MaxKb)->value(), size.Kb) << size.MaxKb;
    }
    EXPECT_EQ(Control<QComboBox>("WatermarkOperatorCB")->currentIndex(), 30);
    EXPECT_EQ(Control<QComboBox>("AnnotationGravityCB")->currentIndex(), 9);
    EXPECT_EQ(Control<QLineEdit>("AnnotationTextE")->font().family(),
              QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Control<QLineEdit>("AnnotationTextE")->palette().color(QPalette::Text),
              ToQColor(0x00123456));
    // The stored watermark path is held by the form as the pending file until OK.
    EXPECT_EQ(Form->PendingWatermarkFile(), sample.WATERMARK_FILE);

    Click("OkBtn");
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Record, sample);
    TSettings stored;
    LoadSettings(stored, Ini);
    EXPECT_EQ(stored, sample);
    // On OK the host is called to collect, fill, rebuild the side bar and set the list style, in
    // exactly that order.
    EXPECT_EQ(Host.Calls, QStringList({"Collect", "Fill", "RecreateSideBar", "SetListStyle 1"}));
}

// A speed that matches a listed type selects it and disables the speed edit; any other speed, e.g.
// 100000, selects Other... and leaves the edit enabled.
TEST_F(DefaultsForm, ConnectionTypeFollowsTheSpeedAndTheUsersChoice) {
    const struct {
        int Speed;
        const char* Type;
        bool SpeedEnabled;
    } openings[] = {{1500000, "T1", false}, {100000, "Other...", true}, {14400, "14.4K", false}};
    for (const auto& opening : openings) {
        TSettings stored;
        stored.CONN_SPEED = opening.Speed;
        Open(stored);
        EXPECT_EQ(ConnType(), QLatin1String(opening.Type)) << opening.Speed;
        EXPECT_EQ(Control<QSpinBox>("ConnSpeedSE")->value(), opening.Speed);
        EXPECT_EQ(Control<QSpinBox>("ConnSpeedSE")->isEnabled(), opening.SpeedEnabled)
            << opening.Speed;
    }

    auto* types = Control<QComboBox>("ConnTypeCB");
    auto* speed = Control<QSpinBox>("ConnSpeedSE");
    types->setFocus();
    // Stepping down by key until ISDN 128K is selected goes through the user's selection path,
    // which sets the speed to 128000 and disables the edit.
    while (types->currentText() != QStringLiteral("ISDN 128K"))
        QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(speed->value(), 128000);
    EXPECT_FALSE(speed->isEnabled());
    // End selects the last item, Other...: the speed stays at 128000 and becomes editable.
    QTest::keyClick(types, Qt::Key_End);
    EXPECT_EQ(types->currentText(), QStringLiteral("Other..."));
    EXPECT_EQ(speed->value(), 128000);
    EXPECT_TRUE(speed->isEnabled());
    speed->setValue(77000);

    Click("OkBtn");
    // The speed typed while Other... is selected is what reaches the record.
    EXPECT_EQ(Record.CONN_SPEED, 77000);
}

TEST_F(DefaultsForm, CustomPrefixRefusesFileNameCharactersThroughTheSharedFilter) {
    TSettings stored;
    stored.PREFIX_INCLUDED = false;
    Open(stored);
    auto* edit = Control<QLineEdit>("CustomPrefixE");
    // The filter class has no meta-object of its own, so it is told apart by its C++ type.
    const QObjectList children = edit->children();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](QObject* child) {
        return dynamic_cast<TPrefixKeyFilter*>(child) != nullptr;
    }));
    ASSERT_TRUE(edit->isEnabled());
    // Colon, star and backslash are dropped while hyphen and space pass, so the typed text becomes
    // abcd-e f.
    QTest::keyClicks(edit, QStringLiteral("a:b*c\\d-e f"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcd-e f"));

    // Choosing the default prefix disables the edit, but its text is still collected, and
    // PREFIX_INCLUDED turns true.
    Control<QRadioButton>("PrefixDefaultRB")->click();
    EXPECT_FALSE(edit->isEnabled());
    Click("OkBtn");
    EXPECT_TRUE(Record.PREFIX_INCLUDED);
    EXPECT_EQ(Record.CUSTOM_PREFIX, QStringLiteral("abcd-e f"));
}

// Without the side bar the two dependent boxes are disabled but not cleared, so their stored
// states survive a round trip while the bar is off.
TEST_F(DefaultsForm, SideBarBoxesAreDisabledWithoutTheSideBarButKeepTheirStates) {
    TSettings stored;
    stored.XP_BAR = false;
    stored.PICTURE_TASK = false;
    stored.SHOW_PREVIEW = true;
    Open(stored);
    auto* tasks = Control<QCheckBox>("PictureTaskCB");
    auto* preview = Control<QCheckBox>("ShowPreviewCB");
    EXPECT_FALSE(tasks->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_FALSE(tasks->isChecked());
    EXPECT_TRUE(preview->isChecked());

    Control<QCheckBox>("XPBarCB")->click();
    EXPECT_TRUE(tasks->isEnabled());
    EXPECT_TRUE(preview->isEnabled());
    // The bar is turned off again before OK to check that the disabled boxes still hand their
    // states to the record.
    Control<QCheckBox>("XPBarCB")->click();
    Click("OkBtn");
    EXPECT_FALSE(Record.XP_BAR);
    EXPECT_FALSE(Record.PICTURE_TASK);
    EXPECT_TRUE(Record.SHOW_PREVIEW);
}

TEST_F(DefaultsForm, StoredFormatSelectsItsItemWithoutRegardToCase) {
    // Taken as stored, without the panel's collect: an unknown format shows, and is stored,
    // as JPG, what a run writes for it.
    Host.Collects = false;
    const struct {
        const char* Stored;
        int Index;
        bool QualityShown;
        const char* Collected;
    } rows[] = {{"png", 1, false, "PNG"}, {"Jpg", 0, true, "JPG"}, {"tiff", 0, true, "JPG"}};
    for (const auto& row : rows) {
        TSettings stored;
        stored.OUTPUT_FORMAT = QLatin1String(row.Stored);
        Open(stored);
        EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->currentIndex(), row.Index) << row.Stored;
        EXPECT_EQ(!Control<QGroupBox>("JPGQualityGB")->isHidden(), row.QualityShown) << row.Stored;
        Click("OkBtn");
        EXPECT_EQ(Record.OUTPUT_FORMAT, QLatin1String(row.Collected)) << row.Stored;
    }
}

// Restore Defaults asks first: No leaves the file byte for byte; Yes resets the record, the file
// and the controls while the dialog stays open and the main window's panel is left alone.
TEST_F(DefaultsForm, RestoreDefaultsThenCancelLeavesFileAndRecordAtDefaults) {
    TSettings stored;
    stored.OUTPUT_FORMAT = QStringLiteral("PNG");
    stored.MAX_SIZE = 2000;
    // A width of 777 typed into the panel reaches the record through the opening Collect, so the
    // final check can see that the panel still holds it.
    Open(stored, [&] {
        auto* width = Host.Panel.findChild<QSpinBox*>(QStringLiteral("WidthSE"));
        width->setValue(777);
    });
    // Writes the main window's placement section, so the check below can see whether the restore
    // removed it.
    WriteWindowPlacement(Ini, TWindowPlacement());
    // Byte snapshot of the file, compared after the No answer.
    const QByteArray before = ReadAll(Ini);
    auto* quality = Control<QGroupBox>("JPGQualityGB");
    EXPECT_TRUE(quality->isHidden());

    // Scripts the answer given to the confirmation that the button raises.
    Prompts.AnswerMessage(pbNo);
    Click("RestoreDefaultsBtn");
    EXPECT_EQ(ReadAll(Ini), before);
    EXPECT_EQ(Record.OUTPUT_FORMAT, QStringLiteral("PNG"));

    Prompts.AnswerMessage(pbYes);
    Click("RestoreDefaultsBtn");
    const std::vector<TPromptCall> asked = Prompts.CallsOf(TPromptCall::Message);
    // Two confirmations so far, the refused one and this one; the second is inspected.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].MessageRequest.Text,
              QStringLiteral("Are you sure you want to restore default settings ?"));
    EXPECT_EQ(asked[1].MessageRequest.Icon, TPromptIcon::Confirmation);
    EXPECT_EQ(asked[1].MessageRequest.Buttons, pbYesNo);

    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->currentText(), QStringLiteral("JPG"));
    EXPECT_FALSE(quality->isHidden());
    EXPECT_EQ(Control<QSpinBox>("LargeWidthSE")->value(), 600);
    const TSettings defaults = Defaults(Box);
    EXPECT_EQ(Record, defaults);
    TSettings inFile;
    LoadSettings(inFile, Ini);
    EXPECT_EQ(inFile, defaults);
    EXPECT_FALSE(TIniFile(Ini).SectionExists(MainFormSection)) << "deleted with the file";

    // Cancel after a restore does not undo it: the record and the file stay at the defaults.
    Click("CancelBtn");
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_EQ(Record, defaults);
    LoadSettings(inFile, Ini);
    EXPECT_EQ(inFile, defaults);
    // The panel is not touched: it still shows the earlier values.
    TSettings panel = defaults;
    // Collecting the panel over the defaults shows it still holds PNG and 777, and the log shows
    // only the opening Collect reached the host.
    Host.Panel.CollectOptionsPanel(panel);
    EXPECT_EQ(panel.OUTPUT_FORMAT, QStringLiteral("PNG"));
    EXPECT_EQ(panel.LARGE_WIDTH, 777);
    EXPECT_EQ(Host.Calls, QStringList({"Collect"}));
}

// Restore rewrites the settings but keeps the preset sections, both one saved whole (Web) and one
// written by hand with a single key (Print).
TEST_F(DefaultsForm, RestoreDefaultsKeepsThePresets) {
    TSettings stored;
    stored.OUTPUT_FORMAT = QStringLiteral("PNG");
    Open(stored);
    TSettings web;
    web.LARGE_WIDTH = 1200;
    web.OUTPUT_FORMAT = QStringLiteral("GIF");
    SavePreset(web, Ini, QStringLiteral("Web"));
    {
        // A Print preset holding only JPG_QUALITY; loading it fills the other keys from the
        // defaults, as the last check shows.
        TIniFile ini(Ini);
        ini.WriteString(QStringLiteral("Preset Print"), QStringLiteral("JPG_QUALITY"),
                        QStringLiteral("95"));
        // Writes the section to disk before the dialog next touches the file.
        ini.UpdateFile();
    }
    TSettings webBefore;
    ASSERT_TRUE(LoadPresetSettings(webBefore, Ini, QStringLiteral("Web")));

    Prompts.AnswerMessage(pbYes);
    Click("RestoreDefaultsBtn");
    TSettings inFile;
    LoadSettings(inFile, Ini);
    EXPECT_EQ(inFile, Defaults(Box));
    EXPECT_EQ(PresetNames(Ini), QStringList({"Web", "Print"}));
    TSettings webAfter;
    ASSERT_TRUE(LoadPresetSettings(webAfter, Ini, QStringLiteral("Web")));
    EXPECT_EQ(webAfter, webBefore);
    TSettings print;
    ASSERT_TRUE(LoadPresetSettings(print, Ini, QStringLiteral("Print")));
    EXPECT_EQ(print.JPG_QUALITY, 95);
    EXPECT_EQ(print.OUTPUT_FORMAT, QStringLiteral("JPG")) << "the rest from the defaults";
}

// With the file read-only, Yes to the confirmation leads to an error prompt answered with OK; the
// file, the record and the controls all keep the sample, e.g. the format still shows GIF.
TEST_F(DefaultsForm, RestoreDefaultsLeavesAFileItMayNotWriteAsItWas) {
    Open(Sample(Box));
    const QByteArray before = ReadAll(Ini);
    const TSettings record = Record;
    QFile::setPermissions(Ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Prompts.AnswerMessage(pbYes);
    Prompts.AnswerMessage(pbOk);
    Click("RestoreDefaultsBtn");
    const std::vector<TPromptCall> asked = Prompts.CallsOf(TPromptCall::Message);
    ASSERT_EQ(asked.size(), 2u);
    // The error names the full ini path.
    EXPECT_EQ(asked[1].MessageRequest.Text, QStringLiteral("Unable to write to %1.").arg(Ini));
    EXPECT_EQ(asked[1].MessageRequest.Icon, TPromptIcon::Error);
    EXPECT_EQ(ReadAll(Ini), before);
    EXPECT_EQ(Record, record);
    EXPECT_EQ(Control<QComboBox>("OutputFormatCB")->currentText(), QStringLiteral("GIF"));
}

// A failed save on OK keeps the dialog open with the user's edits; the record already holds them
// because collecting comes before saving.
TEST_F(DefaultsForm, UnwritableFileOnOkShowsTheErrorAndKeepsTheDialog) {
    Open(TSettings());
    const QByteArray before = ReadAll(Ini);
    QFile::setPermissions(Ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Control<QSpinBox>("MaxSizeSE")->setValue(1230);
    Control<QRadioButton>("ListIconsSmallRB")->click();

    Prompts.AnswerMessage(pbOk);
    Click("OkBtn");
    const std::vector<TPromptCall> asked = Prompts.CallsOf(TPromptCall::Message);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].MessageRequest.Text, QStringLiteral("Unable to write to %1.").arg(Ini));
    EXPECT_EQ(asked[0].MessageRequest.Icon, TPromptIcon::Error);
    EXPECT_EQ(ReadAll(Ini), before);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Control<QSpinBox>("MaxSizeSE")->value(), 1230);
    EXPECT_EQ(Record.MAX_SIZE, 1230) << "collected before the save";
    // Only the opening Collect: after the failed save none of Fill, RecreateSideBar or
    // SetListStyle ran.
    EXPECT_EQ(Host.Calls, QStringList({"Collect"}));

    // Once the file may be written, OK goes through, in its order.
    QFile::setPermissions(Ini, QFile::ReadOwner | QFile::WriteOwner);
    // On each host call the file already holds 1230, and the dialog stays visible up to
    // SetListStyle, so it hides just before that last call.
    Host.Observe = [&](const QString& call) {
        TSettings inFile;
        LoadSettings(inFile, Ini);
        EXPECT_EQ(inFile.MAX_SIZE, 1230) << "saved before " << call.toStdString();
        EXPECT_EQ(Form->isVisible(), !call.startsWith(QStringLiteral("SetListStyle")))
            << call.toStdString();
    };
    Click("OkBtn");
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    EXPECT_EQ(Host.Calls, QStringList({"Collect", "Fill", "RecreateSideBar", "SetListStyle 1"}));
}

// Shown records the size the tool opened with, here the default 600 by 600 for the large size; an
// answer of 3000 by 1500 has its width cut to the spin edit's maximum of 2000, and 1500 fits.
TEST_F(DefaultsForm, SizeToolResultIsClampedToTheDialogsRange) {
    Open(TSettings());
    SizeTool.Answer = QSize(3000, 1500);
    Click("LargeSizeToolB");
    ASSERT_EQ(SizeTool.Shown.size(), 1u);
    EXPECT_EQ(SizeTool.Shown[0], QSize(600, 600));
    EXPECT_EQ(Control<QSpinBox>("LargeWidthSE")->value(), 2000);
    EXPECT_EQ(Control<QSpinBox>("LargeHeightSE")->value(), 1500);

    // With no answer scripted, the thumb width stays at the 100 that the tool was opened with.
    SizeTool.Answer.reset();
    Click("ThumbSizeToolB");
    EXPECT_EQ(SizeTool.Shown.back(), QSize(100, 95));
    EXPECT_EQ(Control<QSpinBox>("ThumbWidthSE")->value(), 100);
    Click("OkBtn");
    EXPECT_EQ(Record.LARGE_WIDTH, 2000);
    EXPECT_EQ(Record.LARGE_HEIGHT, 1500);
    EXPECT_EQ(Record.THUMB_WIDTH, 100);
}

// Text typed into the panel just before opening reaches the dialog: the opening Collect reads 777
// into LARGE_WIDTH.
TEST_F(DefaultsForm, OpeningShowsWhatWasTypedInThePanel) {
    Open(TSettings(), [&] {
        auto* width = Host.Panel.findChild<QSpinBox*>(QStringLiteral("WidthSE"));
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("777"));
    });
    EXPECT_EQ(Host.Calls, QStringList({"Collect"}));
    EXPECT_EQ(Record.LARGE_WIDTH, 777);
    EXPECT_EQ(Control<QSpinBox>("LargeWidthSE")->value(), 777);
}

// The preview label shows the image at its own size and moves with the X spin edit; a file that
// cannot be decoded raises an error yet stays pending, and turning the watermark off disables its
// controls while OK still stores the file and the position.
TEST_F(DefaultsForm, WatermarkPreviewAndChangeImage) {
    Open(Sample(Box));
    auto* picture = Control<QLabel>("WatermarkImage");
    EXPECT_EQ(picture->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(picture->pos(), QPoint(12, 34));
    Control<QSpinBox>("WatermarkXSE")->setValue(50);
    EXPECT_EQ(picture->pos(), QPoint(50, 34));

    const QString broken = Box.WriteText(QStringLiteral("broken.jpg"), "not a picture");
    Prompts.AnswerFiles({broken});
    Prompts.AnswerMessage(pbOk);
    Click("WatermarkImageB");
    const std::vector<TPromptCall> opened = Prompts.CallsOf(TPromptCall::OpenFiles);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].OpenRequest.Title, QStringLiteral("Watermark image"));
    EXPECT_EQ(opened[0].OpenRequest.Filter, PictureDialogFilter);
    // The open dialog starts in the sandbox, the folder where the current watermark file lies.
    EXPECT_EQ(opened[0].OpenRequest.InitialFolder, Box.Path());
    EXPECT_FALSE(opened[0].OpenRequest.Multiple);
    const std::vector<TPromptCall> told = Prompts.CallsOf(TPromptCall::Message);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].MessageRequest.Text, QStringLiteral("Invalid watermark image."));
    EXPECT_EQ(told[0].MessageRequest.Icon, TPromptIcon::Error);
    EXPECT_EQ(told[0].MessageRequest.Buttons, pbOk);
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_EQ(Form->PendingWatermarkFile(), broken);

    const QString other = Box.WriteImage(QStringLiteral("other.jpg"), 20, 10);
    Prompts.AnswerFiles({other});
    Click("WatermarkImageB");
    EXPECT_EQ(picture->pixmap().size(), QSize(20, 10));

    Control<QCheckBox>("WatermarkActiveCB")->click();
    for (const char* name :
         {"WatermarkImageB", "WatermarkXSE", "WatermarkYSE", "WatermarkOperatorCB"})
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
    Click("OkBtn");
    EXPECT_EQ(Record.WATERMARK_FILE, other);
    EXPECT_EQ(Record.WATERMARK_X, 50);
    EXPECT_FALSE(Record.WATERMARK_ACTIVE);
}

// A stored watermark that cannot be decoded leaves the preview empty with no prompt at opening,
// and its path is kept on OK.
TEST_F(DefaultsForm, StoredWatermarkThatShowsNothingOpensQuietly) {
    TSettings stored = Sample(Box);
    stored.WATERMARK_FILE = Box.WriteText(QStringLiteral("broken.bmp"), "BM broken");
    Open(stored);
    EXPECT_TRUE(Control<QLabel>("WatermarkImage")->pixmap().isNull());
    EXPECT_TRUE(Prompts.Calls().isEmpty());
    Click("OkBtn");
    EXPECT_EQ(Record.WATERMARK_FILE, stored.WATERMARK_FILE);
}

// Escape rejects without collecting: a changed maximum size reaches neither the record nor the
// file, and only the opening Collect was made.
TEST_F(DefaultsForm, EscapeClosesWithoutCollecting) {
    Open(Sample(Box));
    const TSettings opened = Record;
    const QByteArray file = ReadAll(Ini);
    Control<QSpinBox>("MaxSizeSE")->setValue(5000);
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Record, opened);
    EXPECT_EQ(ReadAll(Ini), file);
    EXPECT_EQ(Host.Calls, QStringList({"Collect"}));
}

// ShowOptions creates the form as a child of the given window and returns while the modal form is
// still visible; after Cancel the form deletes itself, which QPointer reports as null once
// qWaitFor has processed events, within 5000 ms.
TEST_F(DefaultsForm, OpenerShowsAModalDialogThatFreesItselfOnClose) {
    SaveSettings(TSettings(), Ini);
    QWidget window;
    TDefaultsFormOpener opener({Record, Ini, Prompts, &SizeTool, Pictures});
    opener.ShowOptions(Host, &window);
    QPointer<TDefaultsForm> form = window.findChild<TDefaultsForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isModal());
    EXPECT_EQ(Host.Calls, QStringList({"Collect"}));
    form->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
}

} // namespace
