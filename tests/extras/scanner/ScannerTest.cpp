/*
 * Tests the scanner against the SANE test backend: listing devices, a missing library, the source
 * dialog's options, and the pages of each frame kind compared with what scanimage reads. It also
 * covers feeder batches with progress, cancelling, a device error partway through a batch, and the
 * device, source and progress forms. TScriptedScannerDialogs answers the dialogs and counts the
 * calls. TScanRecord collects the scanner's signals, and TSaneSpy replaces the library's start and
 * cancel entries to hold or fail a chosen start.
 */
#include "ScriptedScannerDialogs.h"
#include "extras/scanner/ScanForms.h"
#include "extras/scanner/Scanner.h"

#include <QComboBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// A page as the reference frontend of the library reads it with the same options.
QImage ReferenceScan(const QStringList& options) {
    // Runs scanimage on test:0 with PNM output so that QImage can decode standard output directly;
    // it allows 60 s and puts stderr into the failure message. A run that gives no decodable
    // picture returns a null image, which callers assert against.
    QProcess scanimage;
    scanimage.start(QStringLiteral("scanimage"),
                    QStringList{QStringLiteral("-d"), QStringLiteral("test:0"),
                                QStringLiteral("--format=pnm")} +
                        options);
    EXPECT_TRUE(scanimage.waitForFinished(60000));
    EXPECT_EQ(scanimage.exitCode(), 0) << scanimage.readAllStandardError().toStdString();
    return QImage::fromData(scanimage.readAllStandardOutput());
}

// Records what the scanner tells, and checks it comes on the window's thread.
struct TScanRecord {
    // The lambdas capture this, so the record has to stay alive for as long as the scanner can
    // still emit.
    explicit TScanRecord(TScanner& scanner) {
        QObject::connect(&scanner, &TAcquisition::Acquired, [this](const QImage& page) {
            // Combined with &=, so one page delivered off the GUI thread leaves this false for the
            // rest of the record's life.
            OnWindowThread &= QThread::currentThread() == qApp->thread();
            Pages << page;
            // Called after the page is appended, so a count of 2 means the second page has just
            // arrived.
            if (OnPage)
                OnPage(Pages.size());
        });
        QObject::connect(&scanner, &TAcquisition::Failed,
                         [this](const QString& message) { Errors << message; });
        QObject::connect(&scanner, &TAcquisition::Finished, [this] { ++Finished; });
        QObject::connect(&scanner, &TScanner::Progress, [this](int page, int percent) {
            ProgressPages << page;
            // Starts at -1 and keeps the highest value, so a batch that never reports progress
            // leaves -1 rather than 0.
            MaxPercent = std::max(MaxPercent, percent);
        });
    }
    bool WaitFinished() {
        // qWaitFor runs the event loop, which queued signals from the scan thread need in order to
        // arrive; it returns false after 60 s without Finished.
        return QTest::qWaitFor([this] { return Finished > 0; }, 60000);
    }

    QList<QImage> Pages;
    QStringList Errors;
    int Finished = 0;
    QList<int> ProgressPages;
    int MaxPercent = -1;
    bool OnWindowThread = true;
    std::function<void(int)> OnPage;
};

// Empty when the pictures are alike, each channel within `tolerance`; otherwise where they
// first differ.
std::string Difference(const QImage& a, const QImage& b, int tolerance = 0) {
    if (a.size() != b.size())
        return "sizes differ";
    const auto near = [tolerance](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance &&
               std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!near(a.pixel(x, y), b.pixel(x, y)))
                return QStringLiteral("at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

class ScannerTest : public ::testing::Test {
protected:
    TScriptedScannerDialogs FDialogs;
};

} // namespace

// Choice -1 cancels at the device list, so the call shows what was offered without opening a
// device.
TEST_F(ScannerTest, ListsTheDevicesOfTheLibrary) {
    TScanner scanner(FDialogs);
    FDialogs.Choice = -1;
    EXPECT_EQ(scanner.Acquire(), TAcquireStart::Cancelled);
    ASSERT_EQ(FDialogs.Offered.size(), 2);
    EXPECT_EQ(FDialogs.Offered[0].Name, QStringLiteral("test:0"));
    EXPECT_EQ(FDialogs.Offered[1].Name, QStringLiteral("test:1"));
    EXPECT_EQ(FDialogs.Offered[0].Vendor, QStringLiteral("Noname"));
    EXPECT_EQ(FDialogs.Offered[0].Model, QStringLiteral("frontend-tester"));
    EXPECT_EQ(FDialogs.Offered[0].Type, QStringLiteral("virtual device"));
    // A cancelled choice opens nothing.
    EXPECT_EQ(FDialogs.SetUpCalls, 0);
    EXPECT_FALSE(scanner.Acquiring());
}

// The library name is not found, so Acquire stops before any device is listed.
TEST_F(ScannerTest, AMissingLibraryIsNotInstalled) {
    TScanner scanner(FDialogs, QStringLiteral("libsane-not-there.so.1"));
    EXPECT_EQ(scanner.Acquire(), TAcquireStart::NotInstalled);
    EXPECT_EQ(FDialogs.SelectCalls, 0);
}

// SetUp returning false plays the user pressing Cancel in the source dialog after it has read the
// main options in order.
TEST_F(ScannerTest, TheSourceDialogsOptionsAreTheMainOnesAndCancelScansNothing) {
    TScanner scanner(FDialogs);
    QStringList names;
    FDialogs.SetUp = [&](TSaneDevice& device) {
        for (const int index : device.MainOptions())
            names << device.Option(index)->Name;
        return false;
    };
    TScanRecord record(scanner);
    EXPECT_EQ(scanner.Acquire(), TAcquireStart::Cancelled);
    EXPECT_EQ(names, QStringList({"source", "mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"}));
    EXPECT_EQ(FDialogs.Started, 0);
    EXPECT_FALSE(scanner.Acquiring());
    EXPECT_TRUE(record.Pages.isEmpty());
}

// Every kind of frame the test device sends gives the picture the reference frontend reads.
TEST_F(ScannerTest, PagesAreThePicturesTheDeviceSends) {
    // Each case sets Options on the device and gives scanimage the same settings through
    // ReferenceOptions; Tolerance defaults to 0 and is 1 only in the 16-bit cases.
    const struct {
        const char* Name;
        QList<std::pair<const char*, QVariant>> Options;
        QStringList ReferenceOptions;
        QImage::Format Format;
        // The reference reader truncates 16-bit samples where the scanner rounds them.
        int Tolerance = 0;
    } cases[] = {
        {"grey", {{"mode", "Gray"}}, {"--mode", "Gray"}, QImage::Format_Grayscale8},
        {"grey 16",
         {{"mode", "Gray"}, {"depth", 16}},
         {"--mode", "Gray", "--depth", "16"},
         QImage::Format_Grayscale8,
         1},
        {"line art",
         {{"mode", "Gray"}, {"depth", 1}},
         {"--mode", "Gray", "--depth", "1"},
         QImage::Format_Mono},
        {"colour", {}, {}, QImage::Format_RGB888},
        {"colour 16", {{"depth", 16}}, {"--depth", "16"}, QImage::Format_RGB888, 1},
        {"three-pass",
         {{"three-pass", true}, {"three-pass-order", "GBR"}},
         {"--three-pass=yes", "--three-pass-order", "GBR"},
         QImage::Format_RGB888},
        {"hand scanner", {{"hand-scanner", true}}, {"--hand-scanner=yes"}, QImage::Format_RGB888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both sides use the flatbed so that each reads exactly one page.
        const QImage reference =
            ReferenceScan(QStringList{"--source", "Flatbed"} + c.ReferenceOptions);
        ASSERT_FALSE(reference.isNull());
        TScanner scanner(FDialogs);
        // If any SetValue fails, all becomes false and the dialog answers Cancel, so Acquire does
        // not return Started and the ASSERT below stops the case.
        FDialogs.SetUp = [&](TSaneDevice& device) {
            bool all = device.SetValue(QStringLiteral("source"), QStringLiteral("Flatbed"));
            for (const auto& [name, value] : c.Options)
                all &= device.SetValue(QLatin1String(name), value);
            EXPECT_FALSE(device.FeederSource());
            return all;
        };
        TScanRecord record(scanner);
        ASSERT_EQ(scanner.Acquire(), TAcquireStart::Started);
        ASSERT_TRUE(record.WaitFinished());
        EXPECT_TRUE(record.Errors.isEmpty()) << record.Errors.join(' ').toStdString();
        ASSERT_EQ(record.Pages.size(), 1);
        EXPECT_EQ(record.Pages[0].format(), c.Format);
        EXPECT_EQ(Difference(record.Pages[0], reference, c.Tolerance), "");
        EXPECT_TRUE(record.OnWindowThread);
        EXPECT_FALSE(scanner.Acquiring());
    }
}

TEST_F(ScannerTest, TheFeederIsScannedUntilItIsEmptyWithProgress) {
    const QImage reference = ReferenceScan({"--source", "Flatbed"});
    TScanner scanner(FDialogs);
    FDialogs.SetUp = [](TSaneDevice& device) { return device.FeederSource(); };
    TScanRecord record(scanner);
    // Two acquisitions on one scanner and one record; the page, progress and Finished counters are
    // reset between them so the second run is checked on its own.
    for (int acquisition = 0; acquisition < 2; ++acquisition) {
        record.Pages.clear();
        record.ProgressPages.clear();
        ASSERT_EQ(scanner.Acquire(), TAcquireStart::Started);
        ASSERT_TRUE(record.WaitFinished());
        // Without this reset, the second WaitFinished would succeed at once on the first run's
        // count.
        record.Finished = 0;
        // The test device's feeder holds ten pages.
        ASSERT_EQ(record.Pages.size(), 10);
        // Every feeder page must match a single flatbed reference read.
        for (const QImage& page : record.Pages)
            EXPECT_EQ(Difference(page, reference), "");
        EXPECT_TRUE(record.Errors.isEmpty());
        // Pages are counted from 1, and the numbers never go down across the batch.
        EXPECT_EQ(record.ProgressPages.first(), 1);
        EXPECT_EQ(record.ProgressPages.last(), 10);
        EXPECT_TRUE(std::is_sorted(record.ProgressPages.begin(), record.ProgressPages.end()));
        EXPECT_EQ(record.MaxPercent, 100);
    }
    EXPECT_EQ(FDialogs.Started, 2);
    EXPECT_EQ(FDialogs.Ended, 2);
}

// The library is loaded before the spy is made, since the spy swaps entries in library.Entries().
// With HoldAt 3, the third start waits; on the second page the test cancels and then releases it,
// so the held start resumes with cancel already requested and only two pages arrive.
TEST_F(ScannerTest, CancelStopsAtTheDeviceAndKeepsThePagesDelivered) {
    TScanner scanner(FDialogs);
    ASSERT_TRUE(scanner.Library().Load());
    TSaneSpy spy(scanner.Library());
    spy.HoldAt = 3;
    TScanRecord record(scanner);
    record.OnPage = [&](int count) {
        if (count == 2) {
            scanner.Cancel();
            spy.Release();
        }
    };
    ASSERT_EQ(scanner.Acquire(), TAcquireStart::Started);
    ASSERT_TRUE(record.WaitFinished());
    EXPECT_EQ(record.Pages.size(), 2);
    EXPECT_TRUE(record.Errors.isEmpty());
    // GE rather than EQ, since the scanner may call cancel more than once.
    EXPECT_GE(spy.Cancels, 1);
    EXPECT_EQ(FDialogs.Ended, 1);
}

TEST_F(ScannerTest, ADeviceErrorInTheBatchKeepsThePagesBeforeAndIsTold) {
    TScanner scanner(FDialogs);
    ASSERT_TRUE(scanner.Library().Load());
    TSaneSpy spy(scanner.Library());
    // The third start returns SANE_STATUS_JAMMED, so pages one and two are already delivered when
    // the error is reported.
    spy.FailAt = 3;
    TScanRecord record(scanner);
    ASSERT_EQ(scanner.Acquire(), TAcquireStart::Started);
    ASSERT_TRUE(record.WaitFinished());
    EXPECT_EQ(record.Pages.size(), 2);
    EXPECT_EQ(record.Errors, QStringList{"The scanner reported: Document feeder jammed."});
    EXPECT_GE(spy.Cancels, 1);
}

TEST_F(ScannerTest, TheDialogsShowTheDevicesAndSetTheOptions) {
    TSaneLibrary library;
    ASSERT_TRUE(library.Load());
    const QList<TScanDeviceInfo> devices = ListScanDevices(library);
    // In the rows checked, column 0 shows the model and column 3 the device name, and the first
    // device is preselected.
    TScanDeviceForm deviceForm(devices);
    EXPECT_EQ(deviceForm.DeviceList()->topLevelItemCount(), 2);
    EXPECT_EQ(deviceForm.DeviceList()->topLevelItem(1)->text(0), QStringLiteral("frontend-tester"));
    EXPECT_EQ(deviceForm.DeviceList()->topLevelItem(1)->text(3), QStringLiteral("test:1"));
    EXPECT_EQ(deviceForm.Chosen(), 0);
    EXPECT_TRUE(deviceForm.SelectBtn()->isEnabled());
    // With no devices nothing is chosen, and Select stays disabled.
    TScanDeviceForm emptyForm({});
    EXPECT_EQ(emptyForm.Chosen(), -1);
    EXPECT_FALSE(emptyForm.SelectBtn()->isEnabled());

    std::unique_ptr<TSaneDevice> device = TSaneDevice::Open(library, devices[0].Name);
    ASSERT_TRUE(device);
    TScanSourceForm sourceForm(devices[0], *device);
    for (const char* name : {"source", "mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"})
        EXPECT_TRUE(sourceForm.Editor(QLatin1String(name))) << name;
    auto* mode = qobject_cast<QComboBox*>(sourceForm.Editor(QStringLiteral("mode")));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Color"));
    const int gray = mode->findText(QStringLiteral("Gray"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as the
    // user's choice.
    mode->setCurrentIndex(gray);
    emit mode->activated(gray);
    EXPECT_EQ(device->Value(device->FindOption(QStringLiteral("mode"))).toString(),
              QStringLiteral("Gray"));
    // The editors follow the device once the change is done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* now = qobject_cast<QComboBox*>(sourceForm.Editor(QStringLiteral("mode")));
            return now && now != mode && now->currentText() == QStringLiteral("Gray");
        },
        5000));

    TScanProgressForm progress;
    QSignalSpy cancelled(&progress, &TScanProgressForm::CancelRequested);
    // Shows page 3 at 40 percent; only the bar's value is checked.
    progress.ShowProgress(3, 40);
    EXPECT_EQ(progress.ProgressBar()->value(), 40);
    progress.CancelBtn()->click();
    EXPECT_EQ(cancelled.count(), 1);
}
