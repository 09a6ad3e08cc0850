// The processing wizard on its own: its pages and buttons, the summary, the choices it stores
// and the run flags it returns, with scripted prompts and a scripted size tool.
#include "ScriptedSizeTool.h"
#include "ScriptedPrompts.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"
#include "settings/dialogs/VisualSizerForm.h"
#include "settings/wizard/WizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

using namespace ZVTest;

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Runs `script` on the wizard once RunWizard shows it, inside the wizard's own loop; a
// wizard the script leaves open is closed with a failure.
class TWizardScript : public QObject {
public:
    explicit TWizardScript(std::function<void(TWizardForm&)> script)
        : FScript(std::move(script)) {
        // Watches the events of every object, because the wizard is created inside RunWizard and
        // cannot be reached beforehand.
        qApp->installEventFilter(this);
    }
    // Removes the filter so later tests are not watched.
    ~TWizardScript() override { qApp->removeEventFilter(this); }
    // Counts wizard show events; tests expect exactly one for each RunWizard call.
    int Shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* wizard = qobject_cast<TWizardForm*>(watched);
        if (!wizard)
            return false;
        ++Shown;
        // A zero-delay timer runs the script once control returns to the event loop, after the
        // show has finished and while the wizard's modal loop is running. With the wizard as the
        // timer's context, the call is dropped if the wizard is destroyed first.
        QTimer::singleShot(0, wizard, [this, wizard] {
            // Confirms that RunWizard shows the wizard modally.
            EXPECT_EQ(QApplication::activeModalWidget(), wizard);
            FScript(*wizard);
            // A wizard left open would keep RunWizard's loop running, so it is rejected to end the
            // loop.
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the script left the wizard open";
                wizard->reject();
            }
        });
        // Returning false lets the show event through unchanged.
        return false;
    }

private:
    std::function<void(TWizardForm&)> FScript;
};

class WizardFormTest : public ::testing::Test {
protected:
    // The record's values differ from the wizard's own defaults, so tests can tell what the wizard
    // took from the record and what it ignored.
    void SetUp() override {
        FSettings.LARGE_WIDTH = 800;
        FSettings.LARGE_HEIGHT = 600;
        FSettings.OUTPUT_FOLDER = QStringLiteral("/pictures/out/");
        FSettings.BORDER_USE = false;
        FSettings.BORDER_WIDTH = 7;
        FSettings.BORDER_COLOR = 0x123456;
        FSettings.JPG_QUALITY = 90;
        FSettings.RQ_HIGH = true;
        FSettings.EMAIL_DIMENSION = SizeMedium;
        FSettings.WATERMARK_ACTIVE = true;
        FSettings.ANNOTATION_ACTIVE = true;
        FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
        FSettings.PREFIX_INCLUDED = false;
        FSettings.OPEN_AFTER_PROC = false;
    }

    // The entry count is read through a lambda, so a change to FEntries reaches a wizard that is
    // already open.
    TWizardContext Context() {
        return {FSettings, FPrompts, &FSizeTool, [this] { return FEntries; }, nullptr};
    }

    // Clicks with the mouse, so a hidden or disabled button takes no effect.
    static void Next(TWizardForm& wizard, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
    }
    static void Back(TWizardForm& wizard, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(wizard.BackButton(), Qt::LeftButton);
    }
    // Splitting on newlines turns the blank line after the heading into an empty string.
    static QStringList Summary(const TWizardForm& wizard) {
        return wizard.SummaryMemo()->toPlainText().split(QLatin1Char('\n'));
    }

    TSettings FSettings;
    TScriptedPrompts FPrompts;
    TScriptedSizeTool FSizeTool;
    // Entry count the wizard reports in the summary heading.
    int FEntries = 12;
};

TEST_F(WizardFormTest, OpensOnTheWelcomePageWithTheRecordsSizeFolderAndBorderSwitch) {
    FSettings.BORDER_USE = true;
    TWizardForm wizard(Context());
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Zoravel Wizard"));
    // 495 x 358 is the starting size; the next two checks show it is no smaller than the layout
    // needs.
    EXPECT_EQ(wizard.size(), QSize(495, 358));
    EXPECT_GE(wizard.width(), wizard.minimumSizeHint().width());
    EXPECT_GE(wizard.height(), wizard.minimumSizeHint().height());
    EXPECT_EQ(wizard.OuterPage(), WizardWelcome);
    EXPECT_FALSE(wizard.BackButton()->isVisible());
    EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("Next"));
    EXPECT_TRUE(wizard.NextButton()->isDefault());
    EXPECT_EQ(wizard.WidthSE()->value(), 800);
    EXPECT_EQ(wizard.HeightSE()->value(), 600);
    EXPECT_EQ(wizard.OutputFolderEdit()->text(), QStringLiteral("/pictures/out/"));
    EXPECT_TRUE(wizard.OutputFolderEdit()->isReadOnly());
    EXPECT_TRUE(wizard.BorderUseCB()->isChecked());
    EXPECT_TRUE(wizard.BorderWidthSE()->isEnabled());
    EXPECT_TRUE(wizard.BorderColorButton()->isEnabled());
    // Not taken from the record: the quality level, the border's width and colour, e-mail.
    EXPECT_EQ(wizard.QualityTB()->value(), WizardQualityNormal);
    EXPECT_EQ(wizard.BorderWidthSE()->value(), 1);
    EXPECT_EQ(wizard.SampleWidth(), 1);
    EXPECT_EQ(wizard.SampleColour(), 0u);
    EXPECT_FALSE(wizard.EmailCB()->isChecked());
    // The width runs from 1 to 10000, and the border width tops out at 100.
    EXPECT_EQ(wizard.WidthSE()->minimum(), 1);
    EXPECT_EQ(wizard.WidthSE()->maximum(), 10000);
    EXPECT_EQ(wizard.BorderWidthSE()->maximum(), 100);
}

TEST_F(WizardFormTest, TheButtonsWalkThePagesAndTheHeaderNamesThePageShown) {
    TWizardForm wizard(Context());
    wizard.show();
    const struct {
        const char* Name;
        const char* Description;
    } headers[] = {
        {"Output dimensions", "Define output image width and height"},
        {"Output quality",
         "Choose output image quality. Note: higher quality causes slower image processing"},
        {"Output folder", "Choose output folder for processed images"},
        {"Image border", "Define image border properties"},
        {"Email recipient", "Check this option if you would like to send images via email"},
    };
    // headers is indexed by the inner page number, 0 to 4.
    const auto expectInner = [&](int page) {
        EXPECT_EQ(wizard.OuterPage(), WizardMain);
        EXPECT_EQ(wizard.InnerPage(), page);
        EXPECT_EQ(wizard.HeaderNameLabel()->text(), QLatin1String(headers[page].Name));
        EXPECT_EQ(wizard.HeaderDescriptionLabel()->text(),
                  QLatin1String(headers[page].Description));
        EXPECT_TRUE(wizard.BackButton()->isVisible());
        EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("Next"));
    };

    Next(wizard);
    expectInner(0);
    Next(wizard);
    expectInner(1);
    // Back from the second page, then from the first, to the welcome page.
    Back(wizard, 2);
    EXPECT_EQ(wizard.OuterPage(), WizardWelcome);
    EXPECT_FALSE(wizard.BackButton()->isVisible());
    Next(wizard);
    expectInner(0);
    // Walks forward through every inner page and back to the first without leaving the main page.
    for (int page = 1; page < WizardInnerPageCount; ++page) {
        Next(wizard);
        expectInner(page);
    }
    for (int page = WizardInnerPageCount - 2; page >= 0; --page) {
        Back(wizard);
        expectInner(page);
    }
    // From inner page 0, WizardInnerPageCount presses pass the last inner page and land on the
    // finish page, where Next reads Process.
    Next(wizard, WizardInnerPageCount);
    EXPECT_EQ(wizard.OuterPage(), WizardFinish);
    EXPECT_TRUE(wizard.BackButton()->isVisible());
    EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("Process"));
    // Back from the finish page returns to the last inner page.
    Back(wizard);
    expectInner(4);
    // Process was never pressed, so the wizard is not finished.
    EXPECT_FALSE(wizard.Finished());
}

TEST_F(WizardFormTest, ProcessStoresTheChoicesAndReturnsTheirFlags) {
    // 12 entries, 640 x 480, low quality, a border, no e-mail.
    const TSettings before = FSettings;
    QStringList summary;
    TWizardScript script([&](TWizardForm& wizard) {
        Next(wizard);
        wizard.WidthSE()->setValue(640);
        wizard.HeightSE()->setValue(480);
        Next(wizard);
        wizard.QualityTB()->setValue(WizardQualityLow);
        // Two presses pass the folder page to reach the border page.
        Next(wizard, 2);
        wizard.BorderUseCB()->click();
        wizard.BorderWidthSE()->setValue(4);
        // Passes the e-mail page to reach the finish page, where the summary is read before
        // Process.
        Next(wizard, 2);
        summary = Summary(wizard);
        Next(wizard);
        EXPECT_TRUE(wizard.Finished());
    });
    // 0x05 is the same flag set the size-tool test names RunFit | RunBorder, for a border without
    // e-mail.
    EXPECT_EQ(RunWizard(Context()), 0x05);
    EXPECT_EQ(script.Shown, 1);
    // With no e-mail there is no e-mail line; the border adds "Add border" after the folder.
    EXPECT_EQ(summary, (QStringList{
                           QStringLiteral("Ready to process 12 file(s) with following options:"),
                           QString(),
                           QStringLiteral("Output image width: 640 px, height: 480 px"),
                           QStringLiteral("Processing quality: Low"),
                           QStringLiteral("Output folder: /pictures/out/"),
                           QStringLiteral("Add border"),
                       }));

    // Process also forces a single large output as JPG with the prefix and opening after
    // processing. Low quality gives RQ_HIGH false and JPG quality 45. The border colour is 0
    // because the wizard starts from black, not from the record's colour.
    TSettings expected = before;
    expected.PROCESS_THUMB = false;
    expected.PROCESS_MEDIUM = false;
    expected.PROCESS_LARGE = true;
    expected.LARGE_WIDTH = 640;
    expected.LARGE_HEIGHT = 480;
    expected.OUTPUT_FORMAT = QStringLiteral("JPG");
    expected.RQ_HIGH = false;
    expected.JPG_QUALITY = 45;
    expected.PREFIX_INCLUDED = true;
    expected.BORDER_USE = true;
    expected.BORDER_WIDTH = 4;
    expected.BORDER_COLOR = 0;
    expected.OPEN_AFTER_PROC = true;
    // The record is compared whole, so any other key the wizard wrote would fail here.
    EXPECT_TRUE(FSettings == expected) << "every other key keeps its value";
    // None of the pages raised a prompt.
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(WizardFormTest, EachQualityLevelAndTheBoxesGiveTheirValuesAndFlags) {
    // High and Normal both store JPG quality 75 and differ only in RQ_HIGH, while Low stores 45.
    // The flags are 0x01 in every row, plus 0x02 for e-mail and 0x04 for the border.
    const struct {
        int Quality;
        bool Border;
        bool Email;
        bool RqHigh;
        int JpgQuality;
        quint8 Flags;
        const char* Shown;
    } cases[] = {
        {WizardQualityHigh, false, false, true, 75, 0x01, "High"},
        {WizardQualityNormal, false, true, false, 75, 0x03, "Normal"},
        {WizardQualityLow, true, true, false, 45, 0x07, "Low"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Quality);
        TSettings settings = FSettings;
        TWizardChoices choices = WizardStartChoices(settings);
        choices.Quality = c.Quality;
        choices.Border = c.Border;
        choices.Email = c.Email;
        StoreWizardChoices(choices, settings);
        EXPECT_EQ(settings.RQ_HIGH, c.RqHigh);
        EXPECT_EQ(settings.JPG_QUALITY, c.JpgQuality);
        EXPECT_EQ(settings.BORDER_USE, c.Border);
        // The settings' watermark and annotation never reach the flags.
        EXPECT_EQ(WizardRunFlags(choices), c.Flags);
        EXPECT_EQ(WizardRunFlags(choices) & (RunWatermark | RunAnnotation), 0);
        // For 3 entries the lines are the heading, a blank, the size and then the quality line at
        // index 3.
        const QStringList summary = WizardSummary(choices, 3);
        EXPECT_EQ(summary[3], QStringLiteral("Processing quality: %1").arg(c.Shown));
        EXPECT_EQ(summary.contains(QStringLiteral("Add border")), c.Border);
        EXPECT_EQ(summary.contains(QStringLiteral("Send processed images to email recipient")),
                  c.Email);
        // Five fixed lines (heading, blank, size, quality, folder) plus one each for the border
        // and e-mail, with the bools adding as 0 or 1.
        EXPECT_EQ(summary.size(), 5 + c.Border + c.Email);
    }
}

TEST_F(WizardFormTest, CancelOnAnyPageReturnsNothingAndLeavesTheRecord) {
    const TSettings before = FSettings;
    enum TClose { CancelButton, EscapeKey, CloseBox };
    // Pages reached by pressing Next so many times: welcome, the five inner pages, finish.
    for (int nexts = 0; nexts <= WizardInnerPageCount + 1; ++nexts)
        for (const TClose how : {CancelButton, EscapeKey, CloseBox}) {
            SCOPED_TRACE(testing::Message() << nexts << " times Next, closed by " << how);
            TWizardScript script([&](TWizardForm& wizard) {
                // Choices made on the way are dropped with the wizard.
                wizard.WidthSE()->setValue(321);
                wizard.QualityTB()->setValue(WizardQualityLow);
                wizard.BorderUseCB()->setChecked(true);
                wizard.EmailCB()->setChecked(true);
                Next(wizard, nexts);
                if (how == CancelButton)
                    QTest::mouseClick(wizard.CancelButton(), Qt::LeftButton);
                else if (how == EscapeKey)
                    QTest::keyClick(&wizard, Qt::Key_Escape);
                else
                    wizard.close();
                EXPECT_FALSE(wizard.Finished());
            });
            // Any way of closing gives no run flags.
            EXPECT_EQ(RunWizard(Context()), 0);
            EXPECT_EQ(script.Shown, 1);
            // Choices changed before closing never reach the record.
            EXPECT_TRUE(FSettings == before);
        }
}

// Every summary line is seen whole: long lines wrap inside the box instead of running past
// its right edge, also at a larger font, where the wizard grows to what its pages need.
TEST_F(WizardFormTest, TheSummaryIsNeverCutAtItsRightEdge) {
    const QFont standard = QApplication::font();
    QFont larger = standard;
    // 1.6 times the standard point size makes the pages need more room than the starting size.
    larger.setPointSizeF(standard.pointSizeF() * 1.6);
    for (const QFont& font : {standard, larger}) {
        SCOPED_TRACE(font.pointSizeF());
        // The application font is set before the wizard is built so its layout uses it.
        QApplication::setFont(font);
        // A long folder name makes the folder line wider than the memo.
        FSettings.OUTPUT_FOLDER = QStringLiteral("/pictures/a folder with a rather long name/");
        TWizardForm wizard(Context());
        wizard.show();
        Next(wizard, WizardInnerPageCount + 1);
        ASSERT_EQ(wizard.OuterPage(), WizardFinish);
        // Lets layout and line wrapping settle before the scroll bar is read.
        QApplication::processEvents();
        QPlainTextEdit* memo = wizard.SummaryMemo();
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // A horizontal maximum of 0 means no line is wider than the visible area.
        EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(wizard.width(), wizard.minimumSizeHint().width());
        EXPECT_GE(wizard.height(), wizard.minimumSizeHint().height());
    }
    // Restores the standard font for later tests.
    QApplication::setFont(standard);
}

// The white panels keep dark text under a dark scheme, where the palette's text is light.
TEST_F(WizardFormTest, TextOnTheWhitePanelsStaysDarkUnderADarkPalette) {
    const QPalette standard = QApplication::palette();
    QPalette darker = standard;
    darker.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    darker.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    // Set before the wizard is built, so its labels start from the dark palette.
    QApplication::setPalette(darker);
    {
        TWizardForm wizard(Context());
        for (const QLabel* label : {wizard.HeaderNameLabel(), wizard.HeaderDescriptionLabel()})
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        const auto* title = wizard.findChild<QLabel*>(QStringLiteral("TitleLabel"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    // Restores the standard palette for later tests.
    QApplication::setPalette(standard);
}

TEST_F(WizardFormTest, BackFromTheFinishPageAndANewWidthRebuildTheSummary) {
    TWizardForm wizard(Context());
    wizard.show();
    // From the welcome page, WizardInnerPageCount + 1 presses reach the finish page.
    Next(wizard, WizardInnerPageCount + 1);
    EXPECT_EQ(Summary(wizard)[2], QStringLiteral("Output image width: 800 px, height: 600 px"));
    // From the finish page, WizardInnerPageCount presses return to the first inner page.
    Back(wizard, WizardInnerPageCount);
    EXPECT_EQ(wizard.InnerPage(), 0);
    wizard.WidthSE()->setValue(1024);
    // Changed while the wizard is open; the new count shows in the summary, so the summary is
    // rebuilt each time the finish page is reached.
    FEntries = 13;
    wizard.EmailCB()->setChecked(true);
    Next(wizard, WizardInnerPageCount);
    EXPECT_EQ(wizard.OuterPage(), WizardFinish);
    EXPECT_EQ(Summary(wizard),
              (QStringList{QStringLiteral("Ready to process 13 file(s) with following options:"),
                           QString(), QStringLiteral("Output image width: 1024 px, height: 600 px"),
                           QStringLiteral("Processing quality: Normal"),
                           QStringLiteral("Output folder: /pictures/out/"),
                           QStringLiteral("Send processed images to email recipient")}));
}

TEST_F(WizardFormTest, TheSizeToolFolderPickerAndColourDialogFillTheControls) {
    TWizardForm wizard(Context());
    wizard.show();
    Next(wizard);

    // The size tool is shown the spin edits' values; only an accepted size comes back.
    wizard.WidthSE()->setValue(300);
    // An empty answer makes the size tool cancel, so the width stays at 300.
    FSizeTool.Answer.reset();
    QTest::mouseClick(wizard.SizeToolButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.WidthSE()->value(), 300);
    FSizeTool.Answer = QSize(1280, 720);
    QTest::mouseClick(wizard.SizeToolButton(), Qt::LeftButton);
    // Both times the tool was shown the width 300 from the spin edit and the record's height 600.
    EXPECT_EQ(FSizeTool.Shown, (std::vector<QSize>{{300, 600}, {300, 600}}));
    EXPECT_EQ(wizard.WidthSE()->value(), 1280);
    EXPECT_EQ(wizard.HeightSE()->value(), 720);

    // The folder picker opens at the record's folder without "New Folder".
    Next(wizard, 2);
    // Answers are taken in order: Cancel for the first click, a folder for the second.
    FPrompts.AnswerFolder(std::nullopt);
    FPrompts.AnswerFolder(QStringLiteral("/elsewhere/pictures"));
    QTest::mouseClick(wizard.BrowseButton(), Qt::LeftButton);
    // Cancel keeps the record's folder.
    EXPECT_EQ(wizard.OutputFolderEdit()->text(), QStringLiteral("/pictures/out/"));
    QTest::mouseClick(wizard.BrowseButton(), Qt::LeftButton);
    // A trailing slash is appended to the chosen folder.
    EXPECT_EQ(wizard.OutputFolderEdit()->text(), QStringLiteral("/elsewhere/pictures/"));
    const auto folderCalls = FPrompts.CallsOf(TPromptCall::PickFolder);
    ASSERT_EQ(folderCalls.size(), 2u);
    for (const TPromptCall& call : folderCalls) {
        EXPECT_EQ(call.FolderRequest.Caption, QStringLiteral("Select Output Folder"));
        // Both picks start at the record's folder, because the record is only written on Process.
        EXPECT_EQ(call.FolderRequest.StartFolder, QStringLiteral("/pictures/out/"));
        // Unlike the output sheet, the wizard's picker does not allow a new folder to be made.
        EXPECT_FALSE(call.FolderRequest.AllowNewFolder);
    }

    // The border box switches the width and colour; both show in the sample.
    Next(wizard);
    // The record has BORDER_USE off, so the width and colour start disabled.
    EXPECT_FALSE(wizard.BorderWidthSE()->isEnabled());
    wizard.BorderUseCB()->click();
    EXPECT_TRUE(wizard.BorderWidthSE()->isEnabled());
    EXPECT_TRUE(wizard.BorderColorButton()->isEnabled());
    wizard.BorderWidthSE()->setValue(9);
    EXPECT_EQ(wizard.SampleWidth(), 9);
    // Orange for the first click, then Cancel for the second.
    FPrompts.AnswerColour(QColor(255, 128, 0));
    FPrompts.AnswerColour(std::nullopt);
    QTest::mouseClick(wizard.BorderColorButton(), Qt::LeftButton);
    // QColor(255, 128, 0) is stored as 0x0080FF, with red in the low byte.
    EXPECT_EQ(wizard.SampleColour(), 0x0080FFu);
    QTest::mouseClick(wizard.BorderColorButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.SampleColour(), 0x0080FFu);
    const auto colourCalls = FPrompts.CallsOf(TPromptCall::PickColour);
    ASSERT_EQ(colourCalls.size(), 2u);
    // The first dialog opens at black, the wizard's own start colour, not at the record's colour.
    EXPECT_EQ(colourCalls[0].InitialColour, QColor(0, 0, 0));
    // The second dialog opens at the colour chosen before it.
    EXPECT_EQ(colourCalls[1].InitialColour, QColor(255, 128, 0));

    // Passes the folder and e-mail pages... no: passes the border and e-mail pages to reach the
    // finish page.
    Next(wizard, 2);
    // Process.
    Next(wizard);
    ASSERT_TRUE(wizard.Finished());
    // A border and no e-mail.
    EXPECT_EQ(wizard.RunFlags(), RunFit | RunBorder);
    EXPECT_EQ(FSettings.LARGE_WIDTH, 1280);
    EXPECT_EQ(FSettings.LARGE_HEIGHT, 720);
    EXPECT_EQ(FSettings.OUTPUT_FOLDER, QStringLiteral("/elsewhere/pictures/"));
    EXPECT_EQ(FSettings.BORDER_WIDTH, 9);
    EXPECT_EQ(FSettings.BORDER_COLOR, 0x0080FFu);
}

TEST_F(WizardFormTest, WithoutASizeToolItsButtonIsNotOffered) {
    TWizardContext context = Context();
    // With no size tool in the context, its button is disabled from the start.
    context.SizeTool = nullptr;
    TWizardForm wizard(context);
    EXPECT_FALSE(wizard.SizeToolButton()->isEnabled());
}

} // namespace
