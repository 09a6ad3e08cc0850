#pragma once

#include "extras/scanner/SaneDevice.h"

#include <QList>

class TScanner;

// The scanner's windows: the choice of a source, the source's own dialog and the progress of
// a scan. The program shows real dialogs; tests answer from a script.
class TScannerDialogs {
public:
    virtual ~TScannerDialogs() = default;

    // The index of the chosen device; -1 when the user chose none.
    virtual int SelectSource(const QList<TScanDeviceInfo>& devices) = 0;
    // The source's dialog over its main options; true for Scan, false for Cancel.
    virtual bool SetUpSource(const TScanDeviceInfo& source, TSaneDevice& device) = 0;
    // A scan has begun: progress comes through the scanner's signals, and a cancel goes to
    // TScanner::Cancel.
    virtual void ScanStarted(TScanner& scanner) = 0;
    // The scan has ended.
    virtual void ScanEnded() = 0;
};
