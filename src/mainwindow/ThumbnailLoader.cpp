#include "mainwindow/ThumbnailLoader.h"

#include "mainwindow/Thumbnail.h"
#include "platform/ThreadPriority.h"

#include <QMetaObject>

#include <algorithm>

TThumbnailLoader::TThumbnailLoader(const QSize& cell, std::function<QImage(const QString&)> render,
                                   QObject* parent)
    : QObject(parent)
    , FRender(std::move(render)) {
    if (!FRender)
        FRender = [cell](const QString& path) { return RenderThumbnail(path, cell); };
    FPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // Idle workers go soon, so a finished list leaves no threads behind for long.
    FPool.setExpiryTimeout(2000);
}

TThumbnailLoader::~TThumbnailLoader() {
    {
        const std::lock_guard<std::mutex> guard(FGate->Lock);
        ++*FGeneration;
    }
    FGate->Changed.notify_all();
    FPool.clear();
    // Nothing queued to this object may outlive it: every worker is done before it goes.
    FPool.waitForDone();
}

void TThumbnailLoader::Request(const QString& path, int tag) {
    const int generation = FGeneration->load();
    ++FPending;
    FPool.start([this, path, tag, generation, current = FGeneration, gate = FGate,
                 render = FRender] {
        {
            std::unique_lock<std::mutex> lock(gate->Lock);
            gate->Changed.wait(lock, [&] { return !gate->Held || current->load() != generation; });
        }
        if (current->load() != generation)
            return;
        // The window keeps its core for painting and input while both workers read.
        static thread_local const bool lowered = (LowerCurrentThreadPriority(), true);
        (void)lowered;
        QImage thumbnail;
        try {
            thumbnail = render(path);
        } catch (...) {
            // An unbound library or a failed allocation: the entry keeps a placeholder.
            thumbnail = QImage();
        }
        QMetaObject::invokeMethod(
            this, [this, generation, tag, thumbnail] { Deliver(generation, tag, thumbnail); },
            Qt::QueuedConnection);
    });
}

void TThumbnailLoader::SetHeld(bool held) {
    {
        const std::lock_guard<std::mutex> guard(FGate->Lock);
        FGate->Held = held;
    }
    FGate->Changed.notify_all();
}

void TThumbnailLoader::Cancel() {
    {
        const std::lock_guard<std::mutex> guard(FGate->Lock);
        ++*FGeneration;
    }
    FGate->Changed.notify_all();
    FPool.clear();
    const bool wasPending = FPending > 0;
    FPending = 0;
    if (wasPending)
        emit Finished();
}

void TThumbnailLoader::Deliver(int generation, int tag, const QImage& thumbnail) {
    if (generation != FGeneration->load())
        return;
    --FPending;
    emit Ready(tag, thumbnail);
    if (FPending == 0)
        emit Finished();
}
