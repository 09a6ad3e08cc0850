// Runs of the real main window over real image files: Process, Stop, the report, the output
// folder, and what stops a run before it starts.
#include "MainFormHarness.h"
#include "engine/MagickImage.h"
#include "mainwindow/ImageAdder.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ReportForm.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/ShellOpen.h"
#include "processing/ImageThread.h"
#include "processing/OutputNaming.h"
#include "settings/IniFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace ZVTest;

namespace {

// The source size of every photo WritePhotos makes; FittedSize starts its chain from it, and the
// screensaver test fits straight from it.
constexpr int PhotoWidth = 640;
constexpr int PhotoHeight = 480;

// Calls `handler` once a widget of type T is shown, from the event loop that shows it.
template <typename T> class TOnShow : public QObject {
public:
    // The filter goes on the application, so it sees Show events of every object, not only of one
    // window. The destructor takes it off again, so an instance on the test's stack watches only
    // while the test runs.
    explicit TOnShow(std::function<void(T*)> handler)
        : FHandler(std::move(handler)) {
        qApp->installEventFilter(this);
    }
    ~TOnShow() override { qApp->removeEventFilter(this); }
    // Counted when the Show event arrives, before the deferred handler runs, so a dialog that is
    // shown twice counts twice.
    int Count = 0;

protected:
    // The handler is posted with a zero timer and the widget as context, so it runs once the show
    // has finished and inside whatever event loop shows the widget, such as a modal dialog's own
    // loop. If the widget is gone first, the queued call is dropped. Returning false lets the Show
    // event still reach the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* widget = qobject_cast<T*>(watched)) {
                ++Count;
                QTimer::singleShot(0, widget, [this, widget] { FHandler(widget); });
            }
        return false;
    }

private:
    std::function<void(T*)> FHandler;
};

// The report presenter for runs where every image must succeed: any report fails the test and
// names the failed paths, joined by spaces.
void NoReportExpected(const TFailures& failures) {
    ADD_FAILURE() << "unexpected report: "
                  << FailedPaths(failures).join(QLatin1Char(' ')).toStdString();
}

// The helpers work out output paths and sizes from the current FSettings, so each expectation
// follows the settings that the test itself wrote.
class MainFormRunTest : public TMainFormHarness {
protected:
    // Ten photographs; the ones named in `unreadable` (counting from 1) are no pictures at all.
    QStringList WritePhotos(int count, const QList<int>& unreadable = {}) {
        // Names are zero-padded to two digits, so i = 3 gives photos/photo03.jpg, and sorting by
        // name matches sorting by number.
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString relative = QStringLiteral("photos/photo%1.jpg").arg(i, 2, 10, QChar('0'));
            if (unreadable.contains(i)) {
                // Taken into the list as a JPEG by its first bytes; it fails in the run.
                paths << FBox.WriteText(relative, "\xFF\xD8\xFF this is not a picture\n");
                continue;
            }
            // The parent folder is made before saving, since save() does not create folders. Each
            // real photo is drawn with its own index as the seed.
            const QString path = FBox.File(relative);
            QDir().mkpath(QFileInfo(path).absolutePath());
            EXPECT_TRUE(MakePhoto(PhotoWidth, PhotoHeight, static_cast<quint32>(i)).save(path));
            paths << path;
        }
        return paths;
    }

    // It reads FSettings at call time, so it gives the path under the settings as they are when it
    // is called, not as they were when the run started.
    QString OutputOf(const QString& source, int sizeIndex) const {
        return Output() + QStringLiteral("Resized Images/") + SizeFolderName(sizeIndex) +
               QLatin1Char('/') + OutputFileName(FSettings, source, sizeIndex);
    }

    // Every file below the output folder.
    QStringList OutputFiles() const {
        // Hidden files are listed as well, so a leftover dot file beside the outputs would change
        // the count. The list is sorted so it can be compared with a sorted expected list.
        QStringList files;
        QDirIterator it(Output(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    // The size an output of a photo has: without decorations each size is fitted from the
    // one made before it, Large first.
    QSize FittedSize(int sizeIndex) const {
        // Each enabled size is fitted from the result of the one before it, and disabled sizes are
        // skipped. For example, with Large off, Medium is fitted straight from 640x480, and
        // Thumbnail is then fitted from that Medium size.
        QSize from(PhotoWidth, PhotoHeight);
        for (int index : {SizeLarge, SizeMedium, SizeThumbnail}) {
            if (!SizeEnabled(FSettings, index))
                continue;
            const QSize box = SizeBox(FSettings, index);
            from = FitToBox(from.width(), from.height(), box.width(), box.height());
            if (index == sizeIndex)
                break;
        }
        return from;
    }

    // The outputs of every enabled size for each source, each a whole picture of its fitted
    // size.
    void ExpectOutputs(const QStringList& sources) const {
        // Sizes that are turned off must have no file. Enabled sizes must be JPEG at the fitted
        // size and must decode fully, so a truncated file fails the read check.
        for (const QString& source : sources)
            for (int sizeIndex : {SizeThumbnail, SizeMedium, SizeLarge}) {
                const QString output = OutputOf(source, sizeIndex);
                SCOPED_TRACE(output.toStdString());
                if (!SizeEnabled(FSettings, sizeIndex)) {
                    EXPECT_FALSE(QFileInfo::exists(output));
                    continue;
                }
                QImageReader reader(output);
                EXPECT_EQ(reader.format(), QByteArray("jpeg"));
                EXPECT_EQ(reader.size(), FittedSize(sizeIndex));
                EXPECT_FALSE(reader.read().isNull());
            }
    }

    // True as soon as the form's ShellOpen object has any QProcess child, meaning an open was
    // started.
    static bool OpenerAsked(TZVMainForm& form) {
        return !form.ShellOpen().findChildren<QProcess*>().isEmpty();
    }
};

TEST_F(MainFormRunTest, TenImagesWithTheThirdUnreadable) {
    const QStringList photos = WritePhotos(10, {3});
    // The fake opener lives for the whole test; its Opened() list is checked at the end.
    TFakeOpener opener(FBox);
    WriteStartSettings();
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->EntryCount(), 10);

    // What the window shows each time an image is done.
    QStringList seen;
    // One line is recorded per image. After the third image, which is unreadable, the expected
    // line is " Files processed: 3 of 10|7|0|1". So the failed image still counts and leaves the
    // list, the window stays busy, and Pause stays enabled.
    QObject::connect(&form->Runs(), &TRunController::ImageHandled, form.get(), [&] {
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(form->Status().PanelText(1))
                    .arg(form->EntryCount())
                    .arg(int(form->StopProcessing()))
                    .arg(int(form->Action(TActionId::PauseProcessing)->isEnabled()));
    });
    QStringList reported;
    bool openedBeforeReport = false;
    // Besides the failed paths, this records whether the folder had already been asked for when
    // the report came.
    form->SetReportPresenter([&](const TFailures& failures) {
        reported = FailedPaths(failures);
        openedBeforeReport = OpenerAsked(*form);
        // The window is idle again when the report shows.
        EXPECT_TRUE(form->StopProcessing());
    });
    // The spy is made before the trigger, so a Finished emitted during the run is counted.
    QSignalSpy opened(&form->ShellOpen(), &TShellOpen::Finished);
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    QStringList expectedSeen;
    for (int i = 1; i <= 10; ++i)
        expectedSeen << QStringLiteral(" Files processed: %1 of 10|%2|0|1").arg(i).arg(10 - i);
    EXPECT_EQ(seen, expectedSeen);
    EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 10 of 10"));
    // The list is emptied of the failed image too, and only the third photo is reported.
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_EQ(reported, QStringList{photos[2]});
    EXPECT_FALSE(openedBeforeReport);
    EXPECT_TRUE(form->StopProcessing());
    EXPECT_FALSE(form->Status().ProgressBar()->isVisible());
    EXPECT_FALSE(form->ListView()->testAttribute(Qt::WA_SetCursor));

    // Index 2 is the third photo. The 9 readable photos times 3 sizes gives 27 files, and none are
    // written for the failed one.
    QStringList good = photos;
    good.removeAt(2);
    ExpectOutputs(good);
    EXPECT_EQ(OutputFiles().size(), 9 * 3);

    // count() == 1 covers a Finished that came before this line; otherwise it waits up to ten
    // seconds for one.
    ASSERT_TRUE(opened.count() == 1 || opened.wait(10000));
    EXPECT_EQ(opener.Opened(), QStringList{Output() + QStringLiteral("Resized Images")});
    // A run with a failure still raises no message box; the failure goes only to the report.
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormRunTest, TheReportDialogListsTheFailuresBeforeTheFolderOpens) {
    // Photos 2 and 4, at indexes 1 and 3, fail. Medium is off, so ExpectOutputs checks that no
    // Medium file exists.
    const QStringList photos = WritePhotos(4, {2, 4});
    TFakeOpener opener(FBox);
    WriteStartSettings([](TSettings& s) { s.PROCESS_MEDIUM = false; });
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    QString label;
    QString text;
    QString caption;
    // It starts true so the check fails if the handler never ran. The handler reads the dialog
    // from inside its own loop and then clicks OK, which lets the run finish.
    bool openedWhileShown = true;
    TOnShow<TReportForm> report([&](TReportForm* shown) {
        label = shown->StatusLabel()->text();
        text = shown->NotProcessedRE()->toPlainText();
        caption = shown->windowTitle();
        openedWhileShown = OpenerAsked(*form);
        QTest::mouseClick(shown->OKButton(), Qt::LeftButton);
    });
    QSignalSpy opened(&form->ShellOpen(), &TShellOpen::Finished);
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    // Exactly one report dialog is shown for the two failures.
    EXPECT_EQ(report.Count, 1);
    EXPECT_EQ(caption, QStringLiteral("Warning report"));
    EXPECT_EQ(label, QStringLiteral("The following files were not resized (2) :"));
    const QString why = QStringLiteral("  (The file is not a picture this program can read "
                                       "(damaged JPEG data: no frame header).)");
    // There is one line per failure: the path, two spaces, and the reason in parentheses, joined
    // by newlines with none after the last.
    EXPECT_EQ(text, photos[1] + why + QLatin1Char('\n') + photos[3] + why);
    EXPECT_FALSE(openedWhileShown);
    ExpectOutputs({photos[0], photos[2]});
    ASSERT_TRUE(opened.count() == 1 || opened.wait(10000));
    EXPECT_EQ(opener.Opened(), QStringList{Output() + QStringLiteral("Resized Images")});
}

TEST_F(MainFormRunTest, TheReportFormShowsItsCountAndPaths) {
    // In the second case, an empty reason leaves the bare path, and a path with a space is kept as
    // it is. The label counts the failures: 1, then 3.
    const struct {
        TFailures Failures;
        QString Label;
        QStringList Lines;
    } cases[] = {
        {{{"/photos/third.jpg", "The disk is full."}},
         "The following files were not resized (1) :",
         {"/photos/third.jpg  (The disk is full.)"}},
        {{{"/a/x.jpg", ""}, {"/b/y z.png", "Why"}, {"/c/none", ""}},
         "The following files were not resized (3) :",
         {"/a/x.jpg", "/b/y z.png  (Why)", "/c/none"}},
    };
    // Each form is built straight from its failures, with no run and no main window.
    for (const auto& c : cases) {
        TReportForm report(c.Failures);
        EXPECT_EQ(report.windowTitle(), QStringLiteral("Warning report"));
        EXPECT_EQ(report.StatusLabel()->text(), c.Label);
        EXPECT_EQ(report.NotProcessedRE()->toPlainText().split(QLatin1Char('\n')), c.Lines);
        EXPECT_TRUE(report.NotProcessedRE()->isReadOnly());
        EXPECT_EQ(report.NotProcessedRE()->lineWrapMode(), QTextEdit::NoWrap);
        EXPECT_EQ(report.OKButton()->text(), QStringLiteral("OK"));
        EXPECT_TRUE(report.OKButton()->isDefault());
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
        // Escape, the cancel key, closes it as OK does.
        QTest::keyClick(&report, Qt::Key_Escape);
        EXPECT_FALSE(report.isVisible());
        // It is shown again after Escape so that OK can be tried on the same dialog; OK must leave
        // the result Accepted.
        report.show();
        QTest::mouseClick(report.OKButton(), Qt::LeftButton);
        EXPECT_FALSE(report.isVisible());
        EXPECT_EQ(report.result(), QDialog::Accepted);
    }
}

TEST_F(MainFormRunTest, StopAfterTheFifthImageAndProcessTheRestLater) {
    const QStringList photos = WritePhotos(10);
    TFakeOpener opener(FBox);
    WriteStartSettings([](TSettings& s) { s.PROCESS_THUMB = false; });
    auto form = MakeForm(photos);
    form->SetReportPresenter(NoReportExpected);
    // Thumbnails are off here, so every finished image has exactly two outputs.
    QAction* stop = form->Action(TActionId::PauseProcessing);
    // Stop is given once the fifth image is done; the image the job has in hand then is
    // finished with all its sizes, and nothing after it is begun.
    bool refusedAfterStop = true;
    QObject::connect(&form->Runs(), &TRunController::ImageHandled, form.get(), [&](int processed) {
        if (processed == 5) {
            // Right after Stop, the window is still busy: it is not idle, and Process and Clear
            // all stay disabled until the run really ends.
            stop->trigger();
            // Stop is no way back to an idle window inside the run.
            refusedAfterStop = !form->StopProcessing() &&
                               !form->Action(TActionId::ProcessImages)->isEnabled() &&
                               !form->Action(TActionId::ClearAll)->isEnabled();
        }
    });
    QSignalSpy opened(&form->ShellOpen(), &TShellOpen::Finished);
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    EXPECT_TRUE(refusedAfterStop);
    // Stop came after the fifth image, and the image in hand then may still be finished, so 5 to 9
    // images are done, never all 10.
    const int done = 10 - form->EntryCount();
    EXPECT_GE(done, 5);
    EXPECT_LT(done, 10);
    // The list keeps exactly the unprocessed tail, in its first order.
    EXPECT_EQ(EntryPaths(*form), photos.mid(done));
    EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: %1 of 10").arg(done));
    EXPECT_TRUE(form->StopProcessing());
    // A stopped run opens no folder; the single Finished counted later comes from the second run.
    EXPECT_FALSE(OpenerAsked(*form));
    ExpectOutputs(photos.mid(0, done));
    EXPECT_EQ(OutputFiles().size(), done * 2);

    // Process goes on with those that are left.
    form->Action(TActionId::ProcessImages)->trigger();
    // The counter starts again for the second run, giving " Files processed: n of n" with n = 10 -
    // done.
    ASSERT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_EQ(form->Status().PanelText(1),
              QStringLiteral(" Files processed: %1 of %1").arg(10 - done));
    ExpectOutputs(photos);
    EXPECT_EQ(OutputFiles().size(), 10 * 2);
    ASSERT_TRUE(opened.count() == 1 || opened.wait(10000));
    EXPECT_EQ(opener.Opened(), QStringList{Output() + QStringLiteral("Resized Images")});
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormRunTest, StopAndProcessInOneBatchOfEventsNeverStartASecondRun) {
    // Photos large enough that the run still goes when the two events come.
    QStringList photos;
    // At 2400x1800, with only Large enabled, each image takes long enough that the queued events
    // arrive while the run is still going.
    for (int i = 0; i < 6; ++i) {
        photos << FBox.File(QStringLiteral("photos/big%1.jpg").arg(i));
        QDir().mkpath(QFileInfo(photos.last()).absolutePath());
        ASSERT_TRUE(MakePhoto(2400, 1800, static_cast<quint32>(i)).save(photos.last(), "JPEG"));
    }
    TFakeOpener opener(FBox);
    WriteStartSettings([](TSettings& s) { s.PROCESS_THUMB = s.PROCESS_MEDIUM = false; });
    auto form = MakeForm(photos);
    form->SetReportPresenter(NoReportExpected);
    // Both spies count over the whole test; one start and one end mean the second Process did not
    // begin a run inside the first.
    QSignalSpy starts(&form->Runs(), &TRunController::RunStarting);
    QSignalSpy ends(&form->Runs(), &TRunController::RunOver);
    bool posted = false;
    // The posted flag makes only the first RunStarting queue the events. Both timers go into the
    // queue in this order, so Stop is handled before either Process.
    QObject::connect(&form->Runs(), &TRunController::RunStarting, form.get(), [&] {
        if (posted)
            return;
        posted = true;
        // As a user pressing Stop and then Process at once while the first image is made: both
        // wait in the queue together, and Process comes through its action and through the
        // window's own call.
        QTimer::singleShot(0, form.get(),
                           [&] { form->Action(TActionId::PauseProcessing)->trigger(); });
        QTimer::singleShot(0, form.get(), [&] {
            form->Action(TActionId::ProcessImages)->trigger();
            form->ProcessFiles(RunFit);
        });
    });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(starts.count(), 1) << "a second run started inside the first";
    EXPECT_EQ(ends.count(), 1);
    // Fewer than 6 done shows that Stop took effect. One output per image, since only Large is on,
    // shows that nothing was written twice.
    const int done = 6 - form->EntryCount();
    EXPECT_LT(done, 6);
    // Every image was written once, by the one run.
    EXPECT_EQ(OutputFiles().size(), done);
    EXPECT_EQ(EntryPaths(*form), photos.mid(done));
}

TEST_F(MainFormRunTest, FilesDroppedDuringARunAreAddedWhenItHasEnded) {
    const QStringList photos = WritePhotos(4);
    const QStringList late = {FBox.WriteImage(QStringLiteral("late/a.png"), 60, 40),
                              FBox.WriteImage(QStringLiteral("late/b.png"), 60, 40)};
    WriteStartSettings();
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetReportPresenter(NoReportExpected);
    // It stays -1 if the drop was never made, which then fails the check below.
    int countWhenDropped = -1;
    QObject::connect(&form->Runs(), &TRunController::ImageHandled, form.get(), [&](int processed) {
        if (processed != 1)
            return;
        // The drop comes after the first image, while three of the run's four images are still in
        // the list.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(FBox.File(QStringLiteral("late")))});
        EXPECT_TRUE(DropOnList(*form, data));
        countWhenDropped = form->EntryCount();
    });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    // Three means the dropped files were held back rather than added to the list the run is
    // working through.
    EXPECT_EQ(countWhenDropped, 3) << "the run's list changed under it";
    // The late files are added only after the run ends, so the test waits for them. The four
    // processed photos have left the list and the two late ones are in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->EntryCount() == 2; }, 10000));
    EXPECT_EQ(EntryPaths(*form), late);
    ExpectOutputs(photos);
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormRunTest, AnEmptyListIsRefusedWithoutSavingTheSettings) {
    const struct {
        const char* Situation;
        std::optional<QByteArray> Ini;
    } cases[] = {
        {"no settings file yet", std::nullopt},
        {"a settings file of one key", QByteArray("[Options]\r\nJPG_QUALITY=55\r\n")},
    };
    // The settings file is removed each time; only the second case writes one back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Situation);
        QFile::remove(Ini());
        if (c.Ini)
            FBox.WriteText(QStringLiteral("program/Zoravel.ini"), *c.Ini);
        TScriptedPrompts prompts;
        auto form = MakeForm(prompts);
        // The panel value differs from any value in the file, so a save would show up as changed
        // bytes or as a new file.
        form->FastOptions()->findChild<QSpinBox*>(QStringLiteral("JPGQualitySE"))->setValue(33);
        prompts.AnswerMessage(pbOk);
        form->Action(TActionId::ProcessImages)->trigger();

        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& shown = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(shown.Text, QStringLiteral("There are no image files loaded"));
        EXPECT_EQ(shown.Icon, TPromptIcon::Warning);
        EXPECT_EQ(shown.Buttons, pbOk);
        // A file appears only in the case that wrote one, and then its bytes are unchanged.
        EXPECT_EQ(QFileInfo::exists(Ini()), c.Ini.has_value());
        if (c.Ini) {
            EXPECT_EQ(FileBytes(Ini()), *c.Ini);
        }
        EXPECT_TRUE(form->StopProcessing());
    }
}

TEST_F(MainFormRunTest, AWatermarkThatCannotBeLoadedStopsTheRunBeforeItStarts) {
    const QStringList photos = WritePhotos(3);
    const QString notAPicture = FBox.WriteText(QStringLiteral("mark.png"), "no picture");
    const struct {
        const char* Situation;
        QString File;
    } cases[] = {
        {"a missing file", FBox.File(QStringLiteral("missing.png"))},
        {"a file that is no picture", notAPicture},
        {"a folder", FBox.File(QStringLiteral("photos"))},
    };
    // The three cases are a missing file, a file that is no picture, and a folder; each must be
    // refused the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Situation);
        WriteStartSettings([&](TSettings& s) {
            s.WATERMARK_ACTIVE = true;
            s.WATERMARK_FILE = c.File;
        });
        TScriptedPrompts prompts;
        auto form = MakeForm(prompts, photos);
        // The settings are saved before the watermark is looked at.
        form->FastOptions()->findChild<QSpinBox*>(QStringLiteral("JPGQualitySE"))->setValue(33);
        prompts.AnswerMessage(pbOk);
        form->Action(TActionId::ProcessImages)->trigger();

        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& shown = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(shown.Text, QStringLiteral("Invalid watermark image."));
        EXPECT_EQ(shown.Icon, TPromptIcon::Error);
        EXPECT_EQ(shown.Buttons, pbOk);
        // The list, the outputs and the counter " 0 of 3" show that the run never started.
        EXPECT_EQ(EntryPaths(*form), photos);
        EXPECT_TRUE(OutputFiles().isEmpty());
        EXPECT_TRUE(form->StopProcessing());
        // The quality of 33 read back from the file shows that the panel was saved even though the
        // run was refused.
        EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 0 of 3"));
        EXPECT_EQ(TIniFile(Ini()).ReadInteger(OptionsSection, QStringLiteral("JPG_QUALITY"), 0),
                  33);
    }
}

TEST_F(MainFormRunTest, WithoutTheImageLibraryTheWindowIsIdleAgainWithItsList) {
    const QStringList photos = WritePhotos(3);
    WriteStartSettings();
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    FPrompts.AnswerMessage(pbOk);
    // The library is marked unloaded only around the trigger and is set back before the wait, so
    // the second run below finds it loaded.
    SetMagickLibraryLoaded(false);
    form->Action(TActionId::ProcessImages)->trigger();
    SetMagickLibraryLoaded(true);
    ASSERT_TRUE(WaitForRunEnd(*form));

    ASSERT_EQ(FPrompts.Calls().size(), 1);
    const TMessageRequest& shown = FPrompts.Calls()[0].MessageRequest;
    EXPECT_EQ(shown.Text, QStringLiteral("ImageMagick library not loaded."));
    EXPECT_EQ(shown.Icon, TPromptIcon::Error);
    // The list is kept whole, so the same images can be run again once the library is back.
    EXPECT_EQ(EntryPaths(*form), photos);
    EXPECT_TRUE(form->StopProcessing());
    // The busy state is undone: the progress bar is hidden, the cursor overrides on the list and
    // the toolbar are cleared, and Process is enabled again while Pause is not.
    EXPECT_FALSE(form->Status().ProgressBar()->isVisible());
    EXPECT_FALSE(form->ListView()->testAttribute(Qt::WA_SetCursor));
    EXPECT_FALSE(form->findChild<QToolBar*>()->testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(form->Action(TActionId::ProcessImages)->isEnabled());
    EXPECT_FALSE(form->Action(TActionId::PauseProcessing)->isEnabled());
    EXPECT_TRUE(OutputFiles().isEmpty());

    // With the library back the same list runs.
    TFakeOpener opener(FBox);
    // The opener is made only now, for the second run. That run must report nothing and empty the
    // list.
    form->SetReportPresenter(NoReportExpected);
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(form->EntryCount(), 0);
    ExpectOutputs(photos);
}

TEST_F(MainFormRunTest, ClosingDuringARunStopsAfterTheCurrentImageThenCloses) {
    const QStringList photos = WritePhotos(10);
    TFakeOpener opener(FBox);
    WriteStartSettings([](TSettings& s) { s.JPG_QUALITY = 81; });
    auto form = MakeForm(photos);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The file holds 81 and the panel is set to 64, so the stored value shows which settings were
    // written.
    form->FastOptions()->findChild<QSpinBox*>(QStringLiteral("JPGQualitySE"))->setValue(64);
    form->SetReportPresenter(NoReportExpected);
    bool refused = false;
    QObject::connect(&form->Runs(), &TRunController::ImageHandled, form.get(), [&](int processed) {
        if (processed == 3) {
            // close() must return false while the image is being made.
            refused = !form->close();
            // The run goes on to the end of the image in hand; the window is still there.
            EXPECT_TRUE(form->isVisible());
        }
    });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    EXPECT_TRUE(refused) << "the window closed under the running job";
    // The window closed by itself after the run ended.
    EXPECT_FALSE(form->isVisible());
    const int done = 10 - form->EntryCount();
    EXPECT_GE(done, 3);
    EXPECT_LT(done, 10);
    // As with Stop, the unfinished tail stays in the list, in order.
    EXPECT_EQ(EntryPaths(*form), photos.mid(done));
    ExpectOutputs(photos.mid(0, done));
    // Only whole outputs: no temporary file is left beside them.
    EXPECT_EQ(OutputFiles().size(), done * 3);
    EXPECT_FALSE(OpenerAsked(*form));

    // The settings file holds the run's settings and the placement written at close.
    TSettings stored;
    // The stored settings must equal the run's FSettings, with the panel's 64 and a WindowState of
    // 0 written at close.
    LoadSettings(stored, Ini());
    EXPECT_EQ(stored, FSettings);
    EXPECT_EQ(stored.JPG_QUALITY, 64);
    EXPECT_EQ(TIniFile(Ini()).ReadInteger(MainFormSection, QStringLiteral("WindowState"), -1), 0);
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormRunTest, AScreenSaverRunWritesJpegIntoItsFolderAndLeavesTheSettingsAlone) {
    const QStringList photos = WritePhotos(3);
    TFakeOpener opener(FBox);
    // PNG is asked for in the file, but the screensaver run below still writes JPEG.
    WriteStartSettings([](TSettings& s) { s.OUTPUT_FORMAT = QStringLiteral("PNG"); });
    auto form = MakeForm(photos);
    form->SetReportPresenter(NoReportExpected);
    // After the first picture the user switches the panel's size list, which takes the whole
    // panel into the settings record.
    auto* sizes = form->FastOptions()->findChild<QComboBox*>(QStringLiteral("OutputDimCB"));
    // activated is emitted by hand, since setCurrentIndex() alone does not emit it.
    ASSERT_NE(sizes, nullptr);
    QObject::connect(&form->Runs(), &TRunController::ImageHandled, form.get(), [&](int processed) {
        if (processed == 1) {
            sizes->setCurrentIndex(0);
            // After the panel is taken into the settings mid-run, the output folder in FSettings
            // must still be the user's own, not the screensaver folder.
            emit sizes->activated(0);
            EXPECT_EQ(FSettings.OUTPUT_FOLDER, Output()) << "the run's folder is its own";
        }
    });
    // It is called directly with the screensaver flag, with no action involved.
    form->ProcessFiles(RunFit | RunScreenSaver);
    ASSERT_TRUE(WaitForRunEnd(*form));

    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_EQ(FSettings.OUTPUT_FOLDER, Output());
    EXPECT_EQ(FSettings.OUTPUT_FORMAT, QStringLiteral("PNG"));
    // Only Large files are written, named with the size prefix and the source name with a .jpg
    // ending, and fitted straight from 640x480 to the Large box.
    QStringList written =
        QDir(Program() + QStringLiteral("screensaver")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written,
              QStringList({"Large_photo01.jpg", "Large_photo02.jpg", "Large_photo03.jpg"}));
    for (const QString& name : written) {
        QImageReader reader(Program() + QStringLiteral("screensaver/") + name);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(),
                  FitToBox(PhotoWidth, PhotoHeight, FSettings.LARGE_WIDTH, FSettings.LARGE_HEIGHT));
    }
    // Nothing goes to the normal output folder, and no folder is opened.
    EXPECT_TRUE(OutputFiles().isEmpty());
    EXPECT_FALSE(OpenerAsked(*form));
    // The file keeps the user's choice, not the run's.
    TSettings stored;
    LoadSettings(stored, Ini());
    EXPECT_EQ(stored.OUTPUT_FORMAT, QStringLiteral("PNG"));
    EXPECT_EQ(stored.OUTPUT_FOLDER, Output());
}

TEST_F(MainFormRunTest, AnEmailRunHandsTheEmailSizeToTheMailClient) {
    const QStringList photos = WritePhotos(3, {2});
    WriteStartSettings([](TSettings& s) { s.EMAIL_DIMENSION = SizeMedium; });
    auto form = MakeForm(photos);
    // The e-mail action stays disabled until a mailer is set.
    EXPECT_FALSE(form->Action(TActionId::EmailImages)->isEnabled()) << "no mail client yet";
    QList<QPair<QString, QStringList>> mails;
    form->SetMailer([&](const QString& subject, const QStringList& files) {
        mails.append({subject, files});
    });
    // The unreadable second photo is reported, so this presenter just ignores the report.
    form->SetReportPresenter([](const TFailures&) {});
    form->Action(TActionId::EmailImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    // Only the Medium outputs of the two readable photos are handed over, in list order, with
    // photo 2 left out.
    const QStringList expected{OutputOf(photos[0], SizeMedium), OutputOf(photos[2], SizeMedium)};
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].first, QStringLiteral("Zoravel 2 Email"));
    EXPECT_EQ(mails[0].second, expected);
    EXPECT_FALSE(OpenerAsked(*form)) << "an e-mail run opens no folder";
}

TEST_F(MainFormRunTest, PhotosAddedThroughAFolderKeepTheirSubFoldersHoweverTheFolderCameIn) {
    // Two photos of one name in two sub-folders of "trip", one of that name added by itself;
    // each of its own shape, so that every output tells which photo it came from.
    const struct {
        const char* Relative;
        QSize Size;
    } photos[] = {{"trip/Day1/IMG_0001.jpg", {640, 480}},
                  {"trip/Day2/evening/IMG_0001.jpg", {480, 640}},
                  {"loose/IMG_0001.jpg", {500, 500}}};
    // Each photo gets its own shape, so the output's shape tells which source it came from.
    for (const auto& photo : photos) {
        const QString path = FBox.File(QLatin1String(photo.Relative));
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(MakePhoto(photo.Size.width(), photo.Size.height()).save(path));
    }
    const QString trip = FBox.File(QStringLiteral("trip"));
    const QString loose = FBox.File(QStringLiteral("loose/IMG_0001.jpg"));
    // These are the sub-folders kept below each size folder, in the same order as the photos. The
    // loose photo keeps none and lands at the top of the size folder.
    const QStringList kept = {QStringLiteral("Day1/"), QStringLiteral("Day2/evening/"), QString()};
    // The expected paths for one size: the kept sub-folder, then the size prefix in front of the
    // shared name IMG_0001.jpg.
    const auto outputs = [&](int sizeIndex) {
        QStringList paths;
        for (const QString& below : kept)
            paths << Output() + QStringLiteral("Resized Images/") + SizeFolderName(sizeIndex) +
                         QLatin1Char('/') + below + SizePrefix(sizeIndex) +
                         QStringLiteral("IMG_0001.jpg");
        return paths;
    };
    // No folder is opened after the runs, and e-mail uses Large, which the last run below relies
    // on.
    WriteStartSettings([](TSettings& s) {
        s.KEEP_FOLDERS = true;
        s.OPEN_AFTER_PROC = false;
        s.EMAIL_DIMENSION = SizeLarge;
    });

    const struct {
        const char* Way;
        std::function<void(TZVMainForm&)> Add;
    } ways[] = {
        {"dropped",
         [&](TZVMainForm& form) {
             // The folder itself is dropped, not its files.
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(trip)});
             EXPECT_TRUE(DropOnList(form, data));
         }},
        {"added with Add folder",
         [&](TZVMainForm& form) {
             // The scripted prompts answer the folder dialog with trip.
             FPrompts.AnswerFolder(trip);
             form.Action(TActionId::AddFolderAct)->trigger();
         }},
        {"pasted",
         [&](TZVMainForm& form) {
             // The clipboard takes the mime data. The folder URL ends with a slash, unlike the
             // drop.
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(trip + QLatin1Char('/'))});
             QGuiApplication::clipboard()->setMimeData(data);
             QAction* paste = form.Action(TActionId::EditPaste);
             // The clipboard change may arrive later, so the actions are updated on each poll
             // until Paste turns on.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     form.UpdateActions();
                     return paste->isEnabled();
                 },
                 5000));
             paste->trigger();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        QDir(Output()).removeRecursively();
        QDir().mkpath(Output());
        // Each way starts from a form that holds only the loose photo; adding trip must bring the
        // count to three.
        auto form = MakeForm({loose});
        form->SetReportPresenter(NoReportExpected);
        way.Add(*form);
        ASSERT_EQ(form->EntryCount(), 3);
        form->Action(TActionId::ProcessImages)->trigger();
        ASSERT_TRUE(WaitForRunEnd(*form));
        QStringList expected;
        // The expected list is 3 paths times 3 sizes, sorted to match OutputFiles.
        for (int sizeIndex : {SizeLarge, SizeMedium, SizeThumbnail})
            expected += outputs(sizeIndex);
        expected.sort();
        EXPECT_EQ(OutputFiles(), expected);
        const QStringList large = outputs(SizeLarge);
        // Day1 is wide, Day2/evening tall, the photo added by itself square.
        const QSize wide = QImageReader(large[0]).size();
        const QSize tall = QImageReader(large[1]).size();
        const QSize square = QImageReader(large[2]).size();
        EXPECT_GT(wide.width(), wide.height());
        EXPECT_LT(tall.width(), tall.height());
        EXPECT_EQ(square.width(), square.height());
    }

    // An e-mail run mails the outputs where they were written, here with the photo added by
    // itself dropped beside the folder.
    QDir(Output()).removeRecursively();
    // The form starts empty, and both sources come in one drop.
    QDir().mkpath(Output());
    auto form = MakeForm();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(trip), QUrl::fromLocalFile(loose)});
    ASSERT_TRUE(DropOnList(*form, data));
    QList<QStringList> mails;
    form->SetMailer([&](const QString&, const QStringList& files) { mails.append(files); });
    form->SetReportPresenter(NoReportExpected);
    form->Action(TActionId::EmailImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));
    ASSERT_EQ(mails.size(), 1);
    // The mail gets the Large outputs at their kept sub-folder paths, in the order Day1,
    // Day2/evening, loose.
    EXPECT_EQ(mails[0], outputs(SizeLarge));
}

TEST_F(MainFormRunTest, AnOutputFolderTheFileCutIsNeverUsed) {
    const QStringList photos = WritePhotos(2);
    // Longer than the settings file gives back: read cut, it would name a sibling folder.
    const QString folder = Output() + QString(2100, QLatin1Char('d')) + QLatin1Char('/');
    // The folder is written into the file by hand, with Unix line endings.
    const QByteArray ini = "[Options]\nOUTPUT_FOLDER=" + folder.toUtf8() + "\n";
    FBox.WriteText(QStringLiteral("program/Zoravel.ini"), ini);
    TScriptedPrompts prompts;
    auto form = MakeForm(prompts, photos);
    prompts.AnswerMessage(pbOk);
    form->Action(TActionId::ProcessImages)->trigger();

    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.Calls()[0].MessageRequest.Text,
              QStringLiteral("The output folder's name is too long."));
    EXPECT_EQ(prompts.Calls()[0].MessageRequest.Icon, TPromptIcon::Error);
    // The run was refused before starting: all entries stay, and nothing is made under the output
    // folder, not even a folder with a shorter name.
    EXPECT_EQ(form->EntryCount(), 2) << "nothing was processed";
    EXPECT_TRUE(QDir(Output()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(FileBytes(Ini()), ini) << "the file keeps the name the user wrote";
    EXPECT_TRUE(form->StopProcessing());
}

TEST_F(MainFormRunTest, ARunThatWroteNothingOpensNoFolder) {
    const QStringList photos = WritePhotos(2);
    TFakeOpener opener(FBox);
    // An output folder no one can make: a file stands in its place.
    const QString taken = FBox.WriteText(QStringLiteral("taken"), "a file") + QLatin1Char('/');
    // The folder's path passes below a plain file, so it cannot be made.
    WriteStartSettings([&](TSettings& s) { s.OUTPUT_FOLDER = taken; });
    auto form = MakeForm(photos);
    TFailures reported;
    form->SetReportPresenter([&](const TFailures& failures) { reported = failures; });
    form->Action(TActionId::ProcessImages)->trigger();
    ASSERT_TRUE(WaitForRunEnd(*form));

    // Each photo fails on its own with the same reason, and both are reported.
    ASSERT_EQ(reported.size(), 2);
    for (const TFailure& failure : reported)
        EXPECT_EQ(failure.Reason, QStringLiteral("The output folder cannot be written to."));
    // Nothing was written, so the output folder is not opened.
    EXPECT_FALSE(OpenerAsked(*form)) << "nothing to see in the folder";
}

} // namespace
