#pragma once

#include "processing/ImageThread.h"
#include "processing/RunFailure.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

struct TSettings;
class TMagickImage;

// One run as a piece of its own: the settings as the run started, the list's paths as they
// were then and the watermark. It prepares and writes off the thread that made it and tells
// how it goes by signals, emitted on the thread it lives on once that thread's event loop
// takes them; no window is needed.
class TRunJob : public QObject {
    Q_OBJECT
public:
    TRunJob(quint8 flags, const TSettings& settings, QStringList paths,
            std::unique_ptr<TMagickImage> watermark, QObject* parent = nullptr);
    // Asks the run to stop and waits for it.
    ~TRunJob() override;
    TRunJob(const TRunJob&) = delete;
    TRunJob& operator=(const TRunJob&) = delete;

    // Where a run in screen saver mode writes, with a trailing "/". Before Start.
    void SetScreenSaverFolder(const QString& folder);
    // Where below the size folders each path's outputs go with KEEP_FOLDERS
    // (OutputSubFolder), one for each path; none by default. Before Start.
    void SetSubFolders(QStringList subFolders) { FSubFolders = std::move(subFolders); }
    // The settings the run works with (its own copy, as the run uses them).
    const TSettings& Settings() const { return FJob.Settings(); }
    quint8 Flags() const { return FJob.Flags(); }
    int Total() const { return static_cast<int>(FPaths.size()); }
    const QStringList& Paths() const { return FPaths; }

    // Runs on a thread of its own; Finished comes once it has ended. Throws EInvalidGraphic
    // at once, and starts nothing, when the image library is not loaded.
    void Start();
    // The whole run on the calling thread, for a caller that has nothing else to do; the
    // signals are emitted all the same.
    TRunResult Execute();
    // Stop: the image in hand is finished with all its sizes, then the run ends. From any thread.
    void RequestStop() { FStop = true; }
    bool StopRequested() const { return FStop; }
    // Returns once a started run's thread has ended.
    void Wait();

signals:
    // The image at `index` of the paths is done and leaves the list: `processed` images of
    // `total` are. `failure` has an empty path when it was written.
    void ImageDone(int index, int processed, int total, const TFailure& failure);
    // The run has ended, after its last image or a Stop; `Error` tells when it ended early.
    void Finished(const TRunResult& result);

private:
    class TObserver;
    TRunResult RunGuarded();
    // What the job's thread tells, handed to the thread the job lives on through a lock of our
    // own, so that no text is shared between the two without it.
    struct TEvent {
        int Index = -1; // -1: the run has ended
        int Processed = 0;
        TFailure Failure;
        TRunResult Result;
    };
    void Tell(TEvent event);
    // Called through the meta-object by name, so that the queued call is made inside Qt.
    Q_INVOKABLE void Deliver();
    std::mutex FEventLock;
    std::deque<TEvent> FEvents;

    std::unique_ptr<TMagickImage> FWatermark;
    TImageThread FJob;
    QStringList FPaths;
    QStringList FSubFolders;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
