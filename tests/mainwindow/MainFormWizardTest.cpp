// The processing wizard in the real main window: the Wizard action and its run, and the
// wizard a file-list message from another process opens while its sender waits.
#include "MainFormHarness.h"
#include "mainwindow/MainActions.h"
#include "platform/FileListChannel.h"
#include "platform/ShellOpen.h"
#include "processing/ImageThread.h"
#include "settings/wizard/WizardForm.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ZVTest;

namespace {

// Runs `script` on the wizard once it shows, inside the wizard's own loop. A wizard left open
// is closed after a bound, so that a broken script fails rather than hangs.
class TWizardScript : public QObject {
public:
    // Filters every event of the whole application, so it sees the Show of a wizard opened deep
    // inside a triggered action or a socket message. The filter lasts until this object is
    // destroyed, which is why each run scopes it.
    explicit TWizardScript(std::function<void(TWizardForm&)> script)
        : FScript(std::move(script)) {
        qApp->installEventFilter(this);
    }
    ~TWizardScript() override { qApp->removeEventFilter(this); }
    // Counts the TWizardForm shows seen while installed; each test expects one per scripted run.
    int Shown = 0;

protected:
    // Returns false on every path, so the Show still reaches the wizard and the filter only
    // watches.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* wizard = qobject_cast<TWizardForm*>(watched);
        if (!wizard)
            return false;
        ++Shown;
        // A zero-delay timer runs the script from the wizard's own event loop once showing is
        // done, not from inside the Show event. With the wizard as context, the call is dropped if
        // the wizard is destroyed first.
        QTimer::singleShot(0, wizard, [this, wizard] { FScript(*wizard); });
        // The 30 s guard is shorter than the 40 s the message test waits for its sender, so a
        // stuck wizard is rejected and reported before that wait runs out.
        QTimer::singleShot(30000, wizard, [wizard] {
            ADD_FAILURE() << "the wizard was left open";
            wizard->reject();
        });
        return false;
    }

private:
    std::function<void(TWizardForm&)> FScript;
};

void Next(TWizardForm& wizard, int times = 1) {
    for (int i = 0; i < times; ++i)
        wizard.NextButton()->click();
}

// Files only, from every subfolder, sorted so the result compares with a fixed list whatever order
// the directory yields.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Pixels that only a red watermark or a red annotation could have put on a grey picture.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts a pixel only when red beats both green and blue by more than 60. Grey
            // 128,128,128 gives 128 > 188, false, so the grey sources and small noise count
            // nothing, while pure red 255,0,0 counts.
            count += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    return count;
}

class MainFormWizardTest : public TMainFormHarness {
protected:
    QString SocketPath() const { return FBox.File(QStringLiteral("TZVMainForm")); }

    // The program's wizard over the window, as the program plugs it in.
    void PlugInWizard(TZVMainForm& form) {
        // The callback keeps the form by reference and the fixture by this, so both must outlive
        // any wizard it opens; the entry count is read through the inner lambda each time the
        // wizard asks.
        form.SetWizard([this, &form] {
            return RunWizard(
                {FSettings, FPrompts, nullptr, [&form] { return form.EntryCount(); }, &form});
        });
    }
};

TEST_F(MainFormWizardTest, ARunFromTheWizardTakesTheWizardsChoicesAndNoDecorations) {
    const QColor grey(128, 128, 128);
    // A landscape and a portrait source, so the 160 x 100 box binds each by its height
    // differently: 320 x 240 scales by 100/240 to about 133 x 100, and 240 x 320 by 100/320 to 75
    // x 100.
    const QStringList sources{FBox.WriteImage(QStringLiteral("photos/a.png"), 320, 240, grey),
                              FBox.WriteImage(QStringLiteral("photos/b.png"), 240, 320, grey)};
    // Larger than either source and placed at 0,0, so an applied watermark would leave red in
    // every output.
    const QString mark = FBox.WriteImage(QStringLiteral("mark.png"), 400, 400, Qt::red);
    FBox.Fill({QStringLiteral("wizard/")});
    const QString wizardFolder = FBox.File(QStringLiteral("wizard/"));
    // The panel shows other sizes and folder, and the settings switch both decorations on.
    WriteStartSettings([&](TSettings& s) {
        s.LARGE_WIDTH = 300;
        s.LARGE_HEIGHT = 300;
        s.WATERMARK_ACTIVE = true;
        s.WATERMARK_FILE = mark;
        s.WATERMARK_X = 0;
        s.WATERMARK_Y = 0;
        s.ANNOTATION_ACTIVE = true;
        s.ANNOTATION_TEXT = QStringLiteral("WWWWWW");
        s.ANNOTATION_FONT_SIZE = 60;
        s.ANNOTATION_FONT_COLOR = 0x0000FF;
        // Off here, yet the finished run opens its folder once and the stored record ends with it
        // on.
        s.OPEN_AFTER_PROC = false;
    });
    TFakeOpener opener(FBox);
    auto form = MakeForm(sources);
    ASSERT_EQ(form->EntryCount(), 2);
    QAction* wizardAction = form->Action(TActionId::ZVWizard);
    form->UpdateActions();
    EXPECT_FALSE(wizardAction->isEnabled()) << "offered before the program plugged it in";
    PlugInWizard(*form);
    form->UpdateActions();
    EXPECT_TRUE(wizardAction->isEnabled());

    // Cancelled: no run, and the record as it was.
    const TSettings before = FSettings;
    {
        // Moves on three pages and changes the width before cancelling, so a cancel that still
        // stored or ran anything would show below.
        TWizardScript script([](TWizardForm& wizard) {
            Next(wizard, 3);
            wizard.WidthSE()->setValue(50);
            wizard.CancelButton()->click();
        });
        wizardAction->trigger();
        EXPECT_EQ(script.Shown, 1);
    }
    EXPECT_TRUE(FSettings == before);
    EXPECT_EQ(form->EntryCount(), 2);
    EXPECT_TRUE(FilesBelow(Output()).isEmpty());
    EXPECT_TRUE(FilesBelow(wizardFolder).isEmpty());

    // Finished: 160 x 100, low quality, the wizard's folder.
    FPrompts.AnswerFolder(wizardFolder);
    // Made before the run so Finished cannot be missed; the later check accepts a signal already
    // counted or one arriving within 10 s.
    QSignalSpy opened(&form->ShellOpen(), &TShellOpen::Finished);
    {
        TWizardScript script([](TWizardForm& wizard) {
            Next(wizard);
            wizard.WidthSE()->setValue(160);
            wizard.HeightSE()->setValue(100);
            Next(wizard);
            wizard.QualityTB()->setValue(WizardQualityLow);
            Next(wizard);
            wizard.BrowseButton()->click();
            Next(wizard, 3);
            // An ASSERT here returns only from the lambda. The wizard then stays open until the 30
            // s guard rejects it, so a failure ends the run rather than hanging it.
            ASSERT_EQ(wizard.OuterPage(), WizardFinish);
            Next(wizard);
        });
        wizardAction->trigger();
        EXPECT_EQ(script.Shown, 1);
    }
    ASSERT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_TRUE(FilesBelow(Output()).isEmpty()) << "nothing goes to the panel's folder";
    // Only the Large folder under Resized Images is written, with Large_ names and JPG files made
    // from PNG sources.
    const QString large = wizardFolder + QStringLiteral("Resized Images/Large/");
    ASSERT_EQ(FilesBelow(wizardFolder), (QStringList{large + QStringLiteral("Large_a.jpg"),
                                                     large + QStringLiteral("Large_b.jpg")}))
        << "Large alone, as JPG";
    for (const QString& source : sources) {
        const QImage source_image(source);
        const QImage output(large + QStringLiteral("Large_") + QFileInfo(source).baseName() +
                            QStringLiteral(".jpg"));
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(output.size(), FitToBox(source_image.width(), source_image.height(), 160, 100));
        EXPECT_EQ(RedPixels(output), 0) << "a watermark or annotation was applied";
    }
    ASSERT_TRUE(opened.count() == 1 || opened.wait(10000));
    EXPECT_EQ(opener.Opened(), QStringList{wizardFolder + QStringLiteral("Resized Images")});

    // The run saved the wizard's choices; the record was read again from the file after it.
    TSettings stored;
    LoadSettings(stored, Ini());
    EXPECT_TRUE(FSettings == stored);
    EXPECT_EQ(stored.LARGE_WIDTH, 160);
    EXPECT_EQ(stored.LARGE_HEIGHT, 100);
    EXPECT_EQ(stored.JPG_QUALITY, 45);
    EXPECT_FALSE(stored.RQ_HIGH);
    EXPECT_FALSE(stored.PROCESS_THUMB);
    EXPECT_FALSE(stored.PROCESS_MEDIUM);
    EXPECT_EQ(stored.OUTPUT_FOLDER, wizardFolder);
    EXPECT_TRUE(stored.WATERMARK_ACTIVE) << "the decorations stay switched on";
    EXPECT_TRUE(stored.ANNOTATION_ACTIVE);
    EXPECT_TRUE(stored.OPEN_AFTER_PROC);
}

TEST_F(MainFormWizardTest, AFileListMessageOpensTheWizardAndItsSenderWaitsUntilItCloses) {
    const QString a = FBox.WriteImage(QStringLiteral("pics/a.png"), 10, 10);
    const QString b = FBox.WriteImage(QStringLiteral("pics/b.png"), 10, 10);
    auto form = MakeForm({}, SocketPath());
    ASSERT_TRUE(form->FileListServing());
    PlugInWizard(*form);

    QProcess first;
    QProcess second;
    bool firstWaitedAtOpening = false;
    bool firstWaitedForSecond = false;
    int entriesWithSecond = -1;
    // Held in a unique_ptr so it can be destroyed, removing its filter, before the third message;
    // otherwise its script would also run on the next wizard and start the second sender again.
    auto script = std::make_unique<TWizardScript>([&](TWizardForm& wizard) {
        firstWaitedAtOpening = first.state() == QProcess::Running;
        // A second message while the wizard is open adds its file and is answered at once.
        QObject::connect(&second, &QProcess::finished, &wizard, [&] {
            // Runs in the wizard's loop, the connection's context, once the second sender has
            // ended; cancelling from here closes the wizard only after that sender got its answer.
            firstWaitedForSecond = first.state() == QProcess::Running;
            entriesWithSecond = form->EntryCount();
            EXPECT_TRUE(wizard.isVisible());
            wizard.CancelButton()->click();
        });
        second.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), b});
    });
    QSignalSpy firstFinished(&first, &QProcess::finished);
    first.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), a});
    // Longer than the wizard's 30 s guard, so a script that never cancels still lets the first
    // sender finish.
    ASSERT_TRUE(firstFinished.wait(40000));

    EXPECT_EQ(script->Shown, 1) << "one wizard, however many messages";
    script.reset();
    EXPECT_TRUE(firstWaitedAtOpening);
    EXPECT_TRUE(firstWaitedForSecond) << "the sender was answered before the wizard closed";
    EXPECT_EQ(entriesWithSecond, 2);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(EntryPaths(*form), (QStringList{a, b}));
    EXPECT_FALSE(form->WizardOpen());

    // Closed, the wizard lets messages wait their turn again: the next one opens it anew.
    TWizardScript again([](TWizardForm& wizard) { wizard.reject(); });
    QProcess third;
    QSignalSpy thirdFinished(&third, &QProcess::finished);
    third.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), a});
    ASSERT_TRUE(thirdFinished.wait(40000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(again.Shown, 1);
    // Sending a again adds a third entry rather than merging with the first.
    EXPECT_EQ(form->EntryCount(), 3);
}

} // namespace
