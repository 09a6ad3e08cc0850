/*
 * Runs one image job on a thread of its own (Start) or on the caller's (Execute), both through
 * RunGuarded, which turns a caught exception into the result's Error. Progress goes from the job
 * through TObserver into Tell. Tell emits at once on the thread the object lives on; from any
 * other thread it queues the event for Deliver to emit there, in the order told.
 */
#include "processing/RunJob.h"

#include "engine/MagickImage.h"
#include "platform/Exceptions.h"

#include <QMetaType>
#include <QThread>

#include <exception>

class TRunJob::TObserver : public TRunObserver {
public:
    explicit TObserver(TRunJob& job)
        : FJob(job) {}
    bool StopRequested() const override { return FJob.FStop; }
    void ImageDone(int index, const TFailure* failure) override {
        // Processed counts from 1, so the first image done reports 1; a null failure becomes an
        // empty TFailure.
        FJob.Tell({index, ++FProcessed, failure ? *failure : TFailure{}, {}});
    }

private:
    TRunJob& FJob;
    int FProcessed = 0;
};

// FWatermark is declared before FJob, so it is set first and FJob gets its live pointer.
TRunJob::TRunJob(quint8 flags, const TSettings& settings, QStringList paths,
                 std::unique_ptr<TMagickImage> watermark, QObject* parent)
    : QObject(parent)
    , FWatermark(std::move(watermark))
    , FJob(flags, settings, nullptr, FWatermark.get())
    , FPaths(std::move(paths)) {
    qRegisterMetaType<TFailure>();
    qRegisterMetaType<TRunResult>();
}

TRunJob::~TRunJob() {
    RequestStop();
    // The thread works on this object, so it is joined before any member goes.
    Wait();
}

void TRunJob::SetScreenSaverFolder(const QString& folder) {
    FJob.SetScreenSaverFolder(folder);
}

void TRunJob::Start() {
    // Without the image library the caller hears of it now, not from another thread.
    { TMagickImage probe; }
    FThread = std::thread([this] { RunGuarded(); });
}

TRunResult TRunJob::Execute() {
    return RunGuarded();
}

TRunResult TRunJob::RunGuarded() {
    TRunResult result;
    TObserver observer(*this);
    try {
        result = FJob.Run(FPaths, observer, FSubFolders);
    } catch (const EZVError& error) {
        result.Error = error.Message();
    } catch (const std::exception& error) {
        result.Error = QString::fromLocal8Bit(error.what());
    }
    // Index -1 tells the end, after a normal end and after a caught error alike.
    Tell({-1, 0, {}, result});
    return result;
}

void TRunJob::Tell(TEvent event) {
    // Run here: told at once, as nobody else's thread waits for it.
    if (QThread::currentThread() == thread()) {
        if (event.Index < 0)
            emit Finished(event.Result);
        else
            emit ImageDone(event.Index, event.Processed, Total(), event.Failure);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(FEventLock);
        FEvents.push_back(std::move(event));
    }
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void TRunJob::Deliver() {
    std::deque<TEvent> events;
    {
        const std::lock_guard<std::mutex> guard(FEventLock);
        // Swapped out under the lock so the signals are emitted without holding it; a queued
        // Deliver that finds the queue already drained emits nothing.
        events.swap(FEvents);
    }
    for (const TEvent& event : events) {
        if (event.Index < 0)
            emit Finished(event.Result);
        else
            emit ImageDone(event.Index, event.Processed, Total(), event.Failure);
    }
}

void TRunJob::Wait() {
    if (FThread.joinable())
        FThread.join();
}
