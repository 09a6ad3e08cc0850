// The real main window with the scanner over the library's virtual test device: pages into
// the list, names that never overwrite, cancelling, a missing library, scans during a run and
// the scanner folder at close.
#include "MainFormHarness.h"
#include "ScriptedScannerDialogs.h"
#include "extras/scanner/Scanner.h"
#include "mainwindow/ScanAdder.h"
#include "mainwindow/BusyFlag.h"
#include "processing/ImageThread.h"

#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// What the test device's feeder holds, and the size of its page at the set-up's resolution.
constexpr int FeederPages = 10;
constexpr QSize PageSize(157, 196);

// The share of a picture's pixels in strong colours.
double SaturatedShare(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 saturated = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            saturated += rgb.pixelColor(x, y).saturation() > 200;
    return rgb.isNull() ? 0.0 : double(saturated) / (rgb.width() * rgb.height());
}

class MainFormScanTest : public TMainFormHarness {
protected:
    // Until the scan has ended and its pages are in the list.
    static bool WaitForScan(TZVMainForm& form, const TScanner& scanner) {
        return QTest::qWaitFor(
            [&] { return !scanner.Acquiring() && form.Scans().PendingPages().isEmpty(); }, 60000);
    }
    QString Scans() const { return FBox.File(QStringLiteral("program/twain/")); }
    QStringList ScanPaths(int first, int last) const {
        QStringList paths;
        for (int n = first; n <= last; ++n)
            paths << Scans() + QString::number(n) + QStringLiteral(".bmp");
        return paths;
    }
    QStringList ScanFolderFiles() const { return QDir(Scans()).entryList(QDir::Files); }

    TScriptedScannerDialogs FDialogs;
};

} // namespace

TEST_F(MainFormScanTest, EveryPageBecomesAnEntryInOrderAndLaterScansDoNotOverwrite) {
    WriteStartSettings();
    auto form = MakeForm();
    TScanner scanner(FDialogs);
    form->SetAcquisition(&scanner);
    QAction* addTwain = form->Action(TActionId::AddTwainFiles);
    form->UpdateActions();
    ASSERT_TRUE(addTwain->isEnabled());

    addTwain->trigger();
    ASSERT_TRUE(WaitForScan(*form, scanner));
    ASSERT_EQ(EntryPaths(*form), ScanPaths(1, FeederPages));
    QList<QByteArray> firstScans;
    for (const QString& path : ScanPaths(1, FeederPages)) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "bmp");
        const QImage page = reader.read();
        EXPECT_EQ(page.size(), PageSize) << path.toStdString();
        // The colour pattern, not a blank page.
        EXPECT_GT(SaturatedShare(page), 0.3) << path.toStdString();
        firstScans << FileBytes(path);
    }

    // Numbered from 1 again, the new pages skip the files of the first scan.
    addTwain->trigger();
    ASSERT_TRUE(WaitForScan(*form, scanner));
    EXPECT_EQ(EntryPaths(*form), ScanPaths(1, 2 * FeederPages));
    for (int i = 0; i < FeederPages; ++i)
        EXPECT_EQ(FileBytes(ScanPaths(1, FeederPages)[i]), firstScans[i]);
    EXPECT_TRUE(FPrompts.Calls().isEmpty());

    form->close();
    EXPECT_TRUE(ScanFolderFiles().isEmpty());
    EXPECT_TRUE(QFileInfo(Scans()).isDir());
}

TEST_F(MainFormScanTest, CancellingTheChoiceOfSourceChangesNothing) {
    const QString photo = FBox.WriteImage(QStringLiteral("photo.png"), 40, 30);
    WriteStartSettings();
    auto form = MakeForm({photo});
    TScanner scanner(FDialogs);
    form->SetAcquisition(&scanner);
    FDialogs.Choice = -1;
    form->Action(TActionId::AddTwainFiles)->trigger();
    EXPECT_EQ(FDialogs.SelectCalls, 1);
    EXPECT_EQ(EntryPaths(*form), QStringList{photo});
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
    EXPECT_TRUE(ScanFolderFiles().isEmpty());
}

TEST_F(MainFormScanTest, WithoutTheLibraryTheActionWarnsTwainNotInstalled) {
    WriteStartSettings();
    auto form = MakeForm();
    // Without a scanner the action is not offered.
    form->UpdateActions();
    EXPECT_FALSE(form->Action(TActionId::AddTwainFiles)->isEnabled());

    TScanner scanner(FDialogs, QStringLiteral("libsane-not-there.so.1"));
    form->SetAcquisition(&scanner);
    FPrompts.AnswerMessage(pbOk);
    form->Action(TActionId::AddTwainFiles)->trigger();
    ASSERT_EQ(FPrompts.Calls().size(), 1);
    const TMessageRequest& request = FPrompts.Calls()[0].MessageRequest;
    EXPECT_EQ(request.Text, QStringLiteral("Twain not installed"));
    EXPECT_EQ(request.Caption, QStringLiteral("Warning"));
    EXPECT_EQ(request.Icon, TPromptIcon::Warning);
    EXPECT_EQ(request.Buttons, pbOk);
    EXPECT_EQ(FDialogs.SelectCalls, 0);
    EXPECT_EQ(form->EntryCount(), 0);
}

TEST_F(MainFormScanTest, PagesThatComeDuringARunAreAddedAfterIt) {
    const QStringList photos = {FBox.WriteImage(QStringLiteral("a.png"), 64, 48),
                                FBox.WriteImage(QStringLiteral("b.png"), 64, 48)};
    WriteStartSettings([](TSettings& settings) { settings.OPEN_AFTER_PROC = false; });
    auto form = MakeForm(photos);
    ASSERT_EQ(form->EntryCount(), 2);
    TScanner scanner(FDialogs);
    ASSERT_TRUE(scanner.Library().Load());
    TSaneSpy spy(scanner.Library());
    // The device waits at its first page until the run has begun.
    spy.HoldAt = 1;
    form->SetAcquisition(&scanner);
    form->Action(TActionId::AddTwainFiles)->trigger();
    ASSERT_TRUE(scanner.Acquiring());

    int pendingInRun = -1;
    QStringList listInRun;
    bool once = false;
    QObject::connect(&form->Busy(), &TBusyFlag::Changed, form.get(), [&](bool idle) {
        if (idle || once)
            return;
        once = true;
        spy.Release();
        // Every page arrives while the run holds the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !scanner.Acquiring(); }, 60000));
        pendingInRun = static_cast<int>(form->Scans().PendingPages().size());
        listInRun = EntryPaths(*form);
    });
    form->ProcessFiles(RunFit);
    EXPECT_TRUE(WaitForRunEnd(*form));
    EXPECT_EQ(pendingInRun, FeederPages);
    EXPECT_EQ(listInRun, photos);
    // The run took its two images; the pages came in once it had ended, in order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->EntryCount() == FeederPages; }, 20000));
    EXPECT_EQ(EntryPaths(*form), ScanPaths(1, FeederPages));
    EXPECT_TRUE(form->Scans().PendingPages().isEmpty());
}

TEST_F(MainFormScanTest, ClosingTheWindowDuringAScanLeavesTheFolderEmpty) {
    WriteStartSettings();
    auto form = MakeForm();
    TScanner scanner(FDialogs);
    ASSERT_TRUE(scanner.Library().Load());
    TSaneSpy spy(scanner.Library());
    spy.HoldAt = 4;
    form->SetAcquisition(&scanner);
    form->Action(TActionId::AddTwainFiles)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->EntryCount() == 3; }, 60000));
    EXPECT_EQ(ScanFolderFiles().size(), 3);
    form->close();
    spy.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.Acquiring(); }, 60000));
    EXPECT_TRUE(ScanFolderFiles().isEmpty());
    EXPECT_GE(spy.Cancels, 1);
}
