#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Makes thumbnails on worker threads, one per core, in the order they were asked for, and
// hands each to the window thread, so adding many photos never holds up the window.
class TThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // render: the thumbnail of a file, a null image when the file gives no picture; it runs on
    // the workers. Without one, RenderThumbnail at the cell size.
    explicit TThumbnailLoader(const QSize& cell, std::function<QImage(const QString&)> render = {},
                              QObject* parent = nullptr);
    // Drops what is still waiting and waits for the thumbnails being made.
    ~TThumbnailLoader() override;

    // Asks for the thumbnail of the file; Ready reports it under the tag.
    void Request(const QString& path, int tag);
    // Forgets every request: none of them is reported any more.
    void Cancel();
    // Requests not yet reported.
    int Pending() const { return FPending; }
    // While held, no thumbnail is begun (those being made finish); requests wait, in order.
    void SetHeld(bool held);

signals:
    // A null image when the file gave no picture.
    void Ready(int tag, const QImage& thumbnail);
    // The last pending request was reported.
    void Finished();

private:
    void Deliver(int generation, int tag, const QImage& thumbnail);

    std::function<QImage(const QString&)> FRender;
    // Bumped by Cancel; a request of an older generation is neither made nor reported.
    std::shared_ptr<std::atomic<int>> FGeneration = std::make_shared<std::atomic<int>>(0);
    // Workers wait here while the loader is held, or until their generation is over.
    struct TGate {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Held = false;
    };
    std::shared_ptr<TGate> FGate = std::make_shared<TGate>();
    int FPending = 0;
    QThreadPool FPool;
};
