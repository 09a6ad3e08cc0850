// The preset controls of the fast options panel in the real window: choosing, saving, deleting
// and the chosen name across a restart, with the rest of the settings file left alone.
#include "MainFormHarness.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "processing/ImageThread.h"
#include "processing/OutputNaming.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/options/DefaultsForm.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// A section the window knows nothing of; every change must leave it as it is.
const QByteArray ForeignSection = "[Elsewhere]\nNOTE=kept as written\n";

// SetUp runs again at the start of each case of the looping tests below, so every case starts from
// the same file with two presets and the foreign section.
class MainFormPresetsTest : public TMainFormHarness {
protected:
    // [Options] with a 900-pixel Large size as PNG and a text; "Web" holds only its sizes, so
    // the format and the text come from [Options]; "Print" is a whole record saved earlier.
    void SetUp() override {
        TMainFormHarness::SetUp();
        // Removing the file first keeps anything written by an earlier case out of the next one.
        QFile::remove(Ini());
        WriteStartSettings([](TSettings& s) {
            s.LARGE_WIDTH = 900;
            s.LARGE_HEIGHT = 900;
            s.OUTPUT_FORMAT = QStringLiteral("PNG");
            s.ANNOTATION_TEXT = QStringLiteral("from options");
        });
        TSettings print;
        // Read back, so Print holds every [Options] value except the two changed here.
        LoadSettings(print, Ini());
        print.LARGE_WIDTH = 3000;
        print.ANNOTATION_TEXT = QStringLiteral("print");
        SavePreset(print, Ini(), QStringLiteral("Print"));
        QFile file(Ini());
        // Appended after what SavePreset wrote: Web lacks the format and annotation keys, so those
        // come from [Options] when it is chosen.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("[Preset Web]\nLARGE_WIDTH=320\nLARGE_HEIGHT=320\nPROCESS_MEDIUM=0\n"
                   "PROCESS_THUMB=0\n");
        file.write(ForeignSection);
    }

    static QComboBox* PresetCB(TZVMainForm& form) {
        return form.findChild<QComboBox*>(QStringLiteral("PresetCB"));
    }
    static QSpinBox* WidthSE(TZVMainForm& form) {
        return form.findChild<QSpinBox*>(QStringLiteral("WidthSE"));
    }
    static QStringList Items(QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    // As the user picks an item of the list.
    static void Choose(TZVMainForm& form, const QString& item) {
        QComboBox* list = PresetCB(form);
        const int index = list->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        // Qt emits activated only for user interaction, not for setCurrentIndex, so it is emitted
        // by hand as the form would receive it.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static void Click(TZVMainForm& form, const char* name) {
        form.findChild<QToolButton*>(QLatin1String(name))->click();
    }
    QString ChosenKey() const {
        // The "?" default tells an absent key apart from the empty value that choosing "(current
        // settings)" writes.
        return TIniFile(Ini()).ReadString(MainFormSection, ChosenPresetKey, QStringLiteral("?"));
    }
    // The section the window knows nothing of, still as written.
    void ExpectForeignSectionKept() const { EXPECT_TRUE(ReadAll(Ini()).contains(ForeignSection)); }
};

// Choosing Web makes it the current settings on disk, in the panel, in the options dialog and in a
// real run. Print and the foreign section stay unchanged.
TEST_F(MainFormPresetsTest, ChoosingAPresetIsWhatThePanelTheDialogAndTheRunUse) {
    const QString photo = FBox.WriteImage(QStringLiteral("photos/a.png"), 640, 480);
    // Replaces xdg-open on PATH for the test's lifetime, so anything opened after the run is only
    // logged.
    TFakeOpener folderOpener(FBox);
    // The photo is passed on the command line, so it is listed when MakeForm returns.
    auto form = MakeForm(QStringList{photo});
    EXPECT_EQ(Items(PresetCB(*form)), QStringList({CurrentSettingsItem, "Print", "Web"}));
    EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
    EXPECT_EQ(WidthSE(*form)->value(), 900);

    Choose(*form, QStringLiteral("Web"));
    EXPECT_EQ(WidthSE(*form)->value(), 320);
    EXPECT_EQ(PresetCB(*form)->currentText(), QStringLiteral("Web"));
    EXPECT_EQ(ChosenKey(), QStringLiteral("Web"));
    TSettings stored;
    LoadSettings(stored, Ini());
    EXPECT_EQ(stored, FSettings) << "the preset became the current settings";
    EXPECT_EQ(stored.LARGE_WIDTH, 320);
    EXPECT_EQ(stored.ANNOTATION_TEXT, QStringLiteral("from options")) << "not in the preset";
    EXPECT_EQ(TIniFile(Ini()).ReadInteger(QStringLiteral("Preset Print"),
                                          QStringLiteral("LARGE_WIDTH"), 0),
              3000);
    ExpectForeignSectionKept();

    // The options dialog opens on the preset's values.
    TDefaultsFormOpener opener({FSettings, Ini(), FPrompts, nullptr, Formats()});
    form->SetOptionsDialog(&opener);
    form->Action(TActionId::Defaults)->trigger();
    QPointer<TDefaultsForm> dialog = form->findChild<TDefaultsForm*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("LargeWidthSE"))->value(), 320);
    dialog->findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(PresetCB(*form)->currentText(), QStringLiteral("Web")) << "OK changed nothing";

    // Any failure report during the run fails the test.
    form->SetReportPresenter([](const TFailures&) { ADD_FAILURE() << "no report expected"; });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    const QString large = Output() + QStringLiteral("Resized Images/") + SizeFolderName(SizeLarge) +
                          QLatin1Char('/') + OutputFileName(FSettings, photo, SizeLarge);
    QImageReader reader(large);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    // PNG comes from [Options], because Web has no format. 640 × 480 fitted into Web's 320 × 320
    // gives 320 × 240.
    EXPECT_EQ(reader.size(), QSize(320, 240));
    // Web's PROCESS_MEDIUM=0 means no medium folder is made.
    EXPECT_FALSE(QFileInfo::exists(Output() + QStringLiteral("Resized Images/") +
                                   SizeFolderName(SizeMedium)));

    // "(current settings)" leaves the settings as they are.
    Choose(*form, CurrentSettingsItem);
    // Choosing "(current settings)" keeps Web's 320 and only clears the chosen name.
    EXPECT_EQ(WidthSE(*form)->value(), 320);
    EXPECT_EQ(ChosenKey(), QString());
}

// The list shows a preset's name only while the panel's values match it, and Delete is enabled
// only while a preset is shown.
TEST_F(MainFormPresetsTest, AnEditedPanelShowsTheCurrentSettingsUntilItHoldsThePresetAgain) {
    auto form = MakeForm();
    Choose(*form, QStringLiteral("Web"));
    auto* deleteBtn = form->findChild<QToolButton*>(QStringLiteral("DeletePresetBtn"));
    EXPECT_TRUE(deleteBtn->isEnabled());
    WidthSE(*form)->setValue(330);
    EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
    EXPECT_FALSE(deleteBtn->isEnabled());
    WidthSE(*form)->setValue(320);
    EXPECT_EQ(PresetCB(*form)->currentText(), QStringLiteral("Web"));
    const auto texts = form->FastOptions()->findChildren<QLineEdit*>(
        QRegularExpression(QStringLiteral("^AnnotationText")));
    ASSERT_EQ(texts.size(), 1);
    // Web has no annotation text, so its value comes from [Options]; changing it still breaks the
    // match.
    texts[0]->setText(QStringLiteral("changed"));
    EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
}

// Web is deleted from the file after the form has listed it. Choosing it then shows one message,
// drops it from the list and leaves the settings and the file byte for byte as they were.
TEST_F(MainFormPresetsTest, APresetTakenOutBehindTheWindowsBackIsReportedAndLeftOut) {
    TScriptedPrompts prompts;
    auto form = MakeForm(prompts);
    ASSERT_TRUE(DeletePreset(Ini(), QStringLiteral("Web")));
    const QByteArray before = ReadAll(Ini());
    prompts.AnswerMessage(pbOk);
    Choose(*form, QStringLiteral("Web"));
    ASSERT_EQ(prompts.CallsOf(TPromptCall::Message).size(), 1u);
    EXPECT_EQ(prompts.CallsOf(TPromptCall::Message)[0].MessageRequest.Text,
              MissingPresetMessage("Web"));
    EXPECT_EQ(Items(PresetCB(*form)), QStringList({CurrentSettingsItem, "Print"}));
    EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
    EXPECT_EQ(WidthSE(*form)->value(), 900);
    EXPECT_EQ(ReadAll(Ini()), before);
}

// Save as preset: the name asked, what the file holds afterwards.
struct TSaveCase {
    // The text answered to the name prompt, taken as typed; the test trims it as the form does.
    const char* Typed;
    // The answer to the question whether to replace; pbNone: no question.
    TPromptButton Replace;
    // The preset the list shows afterwards; empty: the file is unchanged.
    const char* Saved;
};

// " Small web " is saved trimmed. "web" meets the existing Web, so a replace question is asked: No
// leaves the file unchanged, and Yes saves under the existing spelling "Web". Names that
// PresetNameValid rejects get one message and change nothing.
TEST_F(MainFormPresetsTest, SaveAsPreset) {
    const TSaveCase cases[] = {
        {"E-mail", pbNone, "E-mail"},
        {" Small web ", pbNone, "Small web"},
        {"web", pbNo, ""},
        {"web", pbYes, "Web"},
        {"a]b", pbNone, ""},
        {"", pbNone, ""},
    };
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // A fresh file for each case, since a save would otherwise change the next case's starting
        // point.
        SetUp();
        const QByteArray before = ReadAll(Ini());
        TScriptedPrompts prompts;
        auto form = MakeForm(prompts);
        WidthSE(*form)->setValue(555);
        prompts.AnswerText(QString::fromUtf8(c.Typed));
        // The same rule function decides which cases expect the invalid-name message.
        const bool invalid = !PresetNameValid(QString::fromUtf8(c.Typed).trimmed());
        if (c.Replace != pbNone || invalid)
            prompts.AnswerMessage(c.Replace != pbNone ? c.Replace : pbOk);
        Click(*form, "SavePresetBtn");

        const auto messages = prompts.CallsOf(TPromptCall::Message);
        if (invalid) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].MessageRequest.Text,
                      InvalidPresetNameMessage(QString::fromUtf8(c.Typed).trimmed()));
        }
        if (c.Replace != pbNone) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].MessageRequest.Text, ReplacePresetQuestion("Web"));
        }
        const QString saved = QString::fromUtf8(c.Saved);
        if (saved.isEmpty()) {
            EXPECT_EQ(ReadAll(Ini()), before);
            EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
            continue;
        }
        EXPECT_EQ(PresetCB(*form)->currentText(), saved);
        EXPECT_EQ(ChosenKey(), saved);
        TSettings preset;
        ASSERT_TRUE(LoadPresetSettings(preset, Ini(), saved));
        EXPECT_EQ(preset.LARGE_WIDTH, 555);
        // The preset holds the panel's whole record, not only the width that was changed.
        EXPECT_EQ(preset, FSettings) << "every key of the panel's record";
        // Exactly once: replacing Web does not add a second section.
        EXPECT_EQ(PresetNames(Ini()).count(saved), 1);
        TSettings current;
        LoadSettings(current, Ini());
        // Saving also makes the saved values the current [Options] settings.
        EXPECT_EQ(current, FSettings);
        ExpectForeignSectionKept();
    }
}

// Delete is disabled until a preset is chosen and asks before removing it. No leaves the file
// unchanged; Yes removes Web, shows "(current settings)", and keeps Web's values as the settings.
TEST_F(MainFormPresetsTest, DeletePresetAsksFirst) {
    for (const TPromptButton answer : {pbNo, pbYes}) {
        SCOPED_TRACE(answer);
        SetUp();
        TScriptedPrompts prompts;
        auto form = MakeForm(prompts);
        auto* deleteBtn = form->findChild<QToolButton*>(QStringLiteral("DeletePresetBtn"));
        EXPECT_FALSE(deleteBtn->isEnabled()) << "nothing to delete";
        Choose(*form, QStringLiteral("Web"));
        const QByteArray before = ReadAll(Ini());
        prompts.AnswerMessage(answer);
        Click(*form, "DeletePresetBtn");
        ASSERT_EQ(prompts.CallsOf(TPromptCall::Message).size(), 1u);
        EXPECT_EQ(prompts.CallsOf(TPromptCall::Message)[0].MessageRequest.Text,
                  DeletePresetQuestion("Web"));
        if (answer == pbNo) {
            EXPECT_EQ(ReadAll(Ini()), before);
            EXPECT_EQ(PresetCB(*form)->currentText(), QStringLiteral("Web"));
            continue;
        }
        EXPECT_EQ(PresetNames(Ini()), QStringList{"Print"});
        EXPECT_EQ(Items(PresetCB(*form)), QStringList({CurrentSettingsItem, "Print"}));
        EXPECT_EQ(PresetCB(*form)->currentText(), CurrentSettingsItem);
        // Web's 320 stays, because deleting a preset does not restore earlier settings.
        EXPECT_EQ(WidthSE(*form)->value(), 320) << "the settings stay";
        EXPECT_EQ(ChosenKey(), QString());
        ExpectForeignSectionKept();
    }
}

// The chosen name after a restart: shown while the preset is there and still the settings.
TEST_F(MainFormPresetsTest, TheChosenPresetIsShownAgainAfterARestart) {
    // Between runs after the first form closes and before the second reads the file.
    struct TCase {
        const char* What;
        std::function<void(const QString& ini)> Between;
        const char* Shown;
    };
    const TCase cases[] = {
        {"unchanged", [](const QString&) {}, "Web"},
        {"preset gone", [](const QString& ini) { DeletePreset(ini, QStringLiteral("Web")); },
         "(current settings)"},
        {"settings changed since",
         [](const QString& ini) {
             TIniFile file(ini);
             file.WriteInteger(OptionsSection, QStringLiteral("LARGE_WIDTH"), 400);
             // The integer is written to disk before the next form reads the file.
             file.UpdateFile();
         },
         "(current settings)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        {
            auto form = MakeForm();
            Choose(*form, QStringLiteral("Web"));
            form->close();
        }
        c.Between(Ini());
        auto form = MakeForm();
        // Web is shown again only if its section still exists and still matches [Options];
        // deleting it, or changing LARGE_WIDTH to 400, shows "(current settings)".
        EXPECT_EQ(PresetCB(*form)->currentText(), QString::fromUtf8(c.Shown));
        ExpectForeignSectionKept();
    }
}

} // namespace
