#pragma once

#include "extras/scanner/SaneDevice.h"
#include "platform/Acquisition.h"
#include "platform/SaneLibrary.h"

#include <atomic>
#include <memory>

class QThread;
class TScannerDialogs;

// The scanner: binds the library on the first acquisition, lets the user choose a device and
// set it up, and scans on a thread of its own (the library's calls block). Every page reaches
// Acquired on the window's thread, in order; a document feeder is scanned until it is empty.
class TScanner : public TAcquisition {
    Q_OBJECT
public:
    TScanner(TScannerDialogs& dialogs,
             const QString& libraryFile = QString::fromLatin1(DefaultSaneLibraryFileName),
             QObject* parent = nullptr);
    ~TScanner() override;

    TAcquireStart Acquire() override;
    bool Acquiring() const override;
    // Asks the scan to stop: the scanning thread cancels at the device when its current read
    // returns; the page being read is dropped.
    void Cancel() override;

    TSaneLibrary& Library() { return FLibrary; }

signals:
    // A page is being read: its number from 1 and how much of it has come (-1: not known).
    void Progress(int page, int percent);

private:
    void Scan();
    void PageScanned(const QImage& page);
    void ScanFailed(const QString& message);
    void ScanFinished();

    TScannerDialogs& FDialogs;
    TSaneLibrary FLibrary;
    std::unique_ptr<TSaneDevice> FDevice;
    bool FFeeder = false;
    QThread* FThread = nullptr;
    std::atomic<bool> FCancelled{false};
};
