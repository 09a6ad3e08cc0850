/*
 * Acquire runs on the window's thread: it loads the library, asks the dialogs for a device, opens
 * it and lets the user set it up, then starts a QThread that runs Scan. Scan drives the library's
 * start, parameters and read calls, feeds the bytes to a TPageAssembler, and sends progress, pages
 * and failures back as queued calls. When the thread ends, its finished signal reaches
 * ScanFinished, which frees the thread and the device, tells the dialogs, and emits Finished.
 * FDevice and FFeeder are set before the thread starts; FCancelled is the only state written from
 * both threads.
 */
#include "extras/scanner/Scanner.h"

#include "extras/scanner/ScannerDialogs.h"
#include "platform/SaneFrames.h"

#include <QThread>

#include <vector>

TScanner::TScanner(TScannerDialogs& dialogs, const QString& libraryFile, QObject* parent)
    : TAcquisition(parent)
    , FDialogs(dialogs)
    , FLibrary(libraryFile) {}

// Sets the flag and waits for the thread, so the device is closed only after Scan has stopped
// using it.
TScanner::~TScanner() {
    if (FThread) {
        FCancelled = true;
        FThread->wait();
        delete FThread;
    }
    FDevice.reset();
}

// Stays true from the thread's start until ScanFinished clears FThread, not merely until Scan
// returns.
bool TScanner::Acquiring() const {
    return FThread != nullptr;
}

TAcquireStart TScanner::Acquire() {
    if (!FLibrary.Load())
        return TAcquireStart::NotInstalled;
    // One scan at a time: the source is busy until it has ended.
    if (Acquiring())
        return TAcquireStart::Cancelled;
    const QList<TScanDeviceInfo> devices = ListScanDevices(FLibrary);
    const int chosen = FDialogs.SelectSource(devices);
    // Both -1 and an index past the list, such as 2 of 2 devices, count as no choice.
    if (chosen < 0 || chosen >= devices.size())
        return TAcquireStart::Cancelled;
    QString error;
    FDevice = TSaneDevice::Open(FLibrary, devices[chosen].Name, &error);
    if (!FDevice) {
        emit Failed(QStringLiteral("The scanner \"%1\" could not be opened: %2.")
                        .arg(devices[chosen].Model, error));
        return TAcquireStart::Cancelled;
    }
    if (!FDialogs.SetUpSource(devices[chosen], *FDevice)) {
        FDevice.reset();
        return TAcquireStart::Cancelled;
    }
    // Read before the thread starts; Scan uses it to decide whether to go on to another page.
    FFeeder = FDevice->FeederSource();
    // A Cancel from the previous scan leaves the flag true, so it must be cleared here or the new
    // scan would stop at once.
    FCancelled = false;
    FThread = QThread::create([this] { Scan(); });
    // Connected before start, so the thread's end always reaches ScanFinished.
    connect(FThread, &QThread::finished, this, &TScanner::ScanFinished);
    FDialogs.ScanStarted(*this);
    FThread->start();
    return TAcquireStart::Started;
}

void TScanner::Cancel() {
    FCancelled = true;
}

// On the scanning thread: everything it tells the window goes as queued calls, which arrive
// in the order they were made and before the thread's end.
void TScanner::Scan() {
    const TSaneEntries& sane = FLibrary.Entries();
    const SANE_Handle handle = FDevice->Handle();
    std::vector<SANE_Byte> buffer(64 * 1024);
    TPageAssembler assembler;
    int page = 0;
    // Queues the call to this object's thread, where the window runs.
    const auto post = [this](auto&& call) {
        QMetaObject::invokeMethod(this, std::forward<decltype(call)>(call), Qt::QueuedConnection);
    };
    const auto fail = [&](SANE_Status status) {
        const QString text = FLibrary.StatusText(status);
        post([this, text] { ScanFailed(QStringLiteral("The scanner reported: %1.").arg(text)); });
    };
    while (!FCancelled) {
        // A page: its frames one after the other, each begun with a start.
        const int number = page + 1;
        bool pageDone = false;
        SANE_Status status = SANE_STATUS_GOOD;
        while (!pageDone && !FCancelled) {
            status = sane.Start(handle);
            if (status != SANE_STATUS_GOOD)
                break;
            SANE_Parameters parameters{};
            status = sane.GetParameters(handle, &parameters);
            if (status != SANE_STATUS_GOOD)
                break;
            // An assembler error is posted with its own text and the status is set to CANCELLED,
            // so the check after the loop does not post a second failure.
            if (!assembler.BeginFrame(parameters)) {
                const QString text = assembler.Error();
                post([this, text] { ScanFailed(text); });
                status = SANE_STATUS_CANCELLED;
                break;
            }
            // Starts at -2, outside the range the assembler gives (-1 for unknown), so the first
            // read is always posted; later only changes are posted, e.g. 0, 0, 3 posts 0 and then
            // 3.
            int shown = -2;
            for (;;) {
                if (FCancelled) {
                    status = SANE_STATUS_CANCELLED;
                    break;
                }
                SANE_Int length = 0;
                status =
                    sane.Read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
                if (status != SANE_STATUS_GOOD)
                    break;
                if (!assembler.AddData(buffer.data(), length)) {
                    const QString text = assembler.Error();
                    post([this, text] { ScanFailed(text); });
                    status = SANE_STATUS_CANCELLED;
                    break;
                }
                const int percent = assembler.Percent();
                if (percent != shown) {
                    shown = percent;
                    post([this, number, percent] { emit Progress(number, percent); });
                }
            }
            // EOF is the normal end of a frame; any other status ends the page with that status.
            if (status != SANE_STATUS_EOF)
                break;
            // Reset to GOOD so that a cancel seen at the top of the frame loop ends the page
            // without a failure message.
            status = SANE_STATUS_GOOD;
            if (!assembler.EndFrame()) {
                const QString text = assembler.Error();
                post([this, text] { ScanFailed(text); });
                status = SANE_STATUS_CANCELLED;
                break;
            }
            // While the page is incomplete, the next frame begins again with sane.Start.
            pageDone = assembler.PageComplete();
        }
        if (!pageDone) {
            // An empty feeder after its first page is the normal end of a batch.
            const bool feederEmpty = status == SANE_STATUS_NO_DOCS && page > 0;
            if (status != SANE_STATUS_GOOD && status != SANE_STATUS_CANCELLED && !feederEmpty)
                fail(status);
            break;
        }
        const QImage image = assembler.TakePage();
        ++page;
        post([this, image] { PageScanned(image); });
        // A source without a feeder gives exactly one page.
        if (!FFeeder)
            break;
    }
    // Reached on every way out of the loops, so the device's operation is always cancelled.
    sane.Cancel(handle);
}

void TScanner::PageScanned(const QImage& page) {
    emit Acquired(page);
}

void TScanner::ScanFailed(const QString& message) {
    emit Failed(message);
}

// The wait makes sure the thread has fully returned; the queued calls from Scan were posted before
// it ended, so every page has already been delivered. Then the device is closed, and ScanEnded
// comes before Finished.
void TScanner::ScanFinished() {
    if (!FThread)
        return;
    FThread->wait();
    FThread->deleteLater();
    FThread = nullptr;
    FDevice.reset();
    FDialogs.ScanEnded();
    emit Finished();
}
