#pragma once

#include "extras/scanner/ScannerDialogs.h"
#include "platform/SaneLibrary.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ZVTest {

// The scanner's dialogs answered from a script: the device to choose (-1 cancels) and what
// the source's dialog does before it answers Scan (true) or Cancel (false).
class TScriptedScannerDialogs : public TScannerDialogs {
public:
    int Choice = 0;
    std::function<bool(TSaneDevice&)> SetUp = [](TSaneDevice&) { return true; };

    QList<TScanDeviceInfo> Offered;
    int SelectCalls = 0;
    int SetUpCalls = 0;
    int Started = 0;
    int Ended = 0;

    int SelectSource(const QList<TScanDeviceInfo>& devices) override {
        ++SelectCalls;
        Offered = devices;
        return Choice;
    }
    bool SetUpSource(const TScanDeviceInfo&, TSaneDevice& device) override {
        ++SetUpCalls;
        return SetUp(device);
    }
    void ScanStarted(TScanner&) override { ++Started; }
    void ScanEnded() override { ++Ended; }
};

// Entries put in front of the library's, to see what the scanner calls and to make the
// device fail or wait at a chosen start. One at a time.
class TSaneSpy {
public:
    explicit TSaneSpy(TSaneLibrary& library)
        : FEntries(library.Entries()) {
        Current = this;
        FReal = FEntries;
        FEntries.Start = &Start;
        FEntries.Cancel = &Cancel;
    }
    ~TSaneSpy() {
        FEntries.Start = FReal.Start;
        FEntries.Cancel = FReal.Cancel;
        Current = nullptr;
    }
    TSaneSpy(const TSaneSpy&) = delete;
    TSaneSpy& operator=(const TSaneSpy&) = delete;

    // The start of this number (from 1) fails with `status`.
    int FailAt = 0;
    SANE_Status FailStatus = SANE_STATUS_JAMMED;
    // The start of this number waits until Release (bounded), then goes on.
    int HoldAt = 0;

    std::atomic<int> Starts{0};
    std::atomic<int> Cancels{0};

    void Release() {
        std::lock_guard lock(FMutex);
        FReleased = true;
        FCondition.notify_all();
    }

private:
    static SANE_Status Start(SANE_Handle handle) {
        TSaneSpy& spy = *Current;
        const int number = ++spy.Starts;
        if (number == spy.FailAt)
            return spy.FailStatus;
        if (number == spy.HoldAt) {
            std::unique_lock lock(spy.FMutex);
            spy.FCondition.wait_for(lock, std::chrono::seconds(20), [&] { return spy.FReleased; });
        }
        return spy.FReal.Start(handle);
    }
    static void Cancel(SANE_Handle handle) {
        ++Current->Cancels;
        Current->FReal.Cancel(handle);
    }

    static inline TSaneSpy* Current = nullptr;
    TSaneEntries& FEntries;
    TSaneEntries FReal;
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FReleased = false;
};

} // namespace ZVTest
