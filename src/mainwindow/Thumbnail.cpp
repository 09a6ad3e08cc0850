#include "mainwindow/Thumbnail.h"

#include "engine/MagickImage.h"
#include "mainwindow/ImageList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// n / d rounded to the nearest integer, halves up; both are not negative.
qint64 RoundedQuotient(qint64 n, qint64 d) {
    return (2 * n + d) / (2 * d);
}

// The library's pixels: four channels of 16 bits.
constexpr qint64 LibraryPixelBytes = 8;
// What a picture whose size no header tells is taken to hold.
constexpr qint64 UnknownDecodeBytes = 32ll << 20;

// The size libjpeg decodes at for a size hint: the smallest eighth that still covers it.
QSize ScaledJpegSize(const QSize& file, const QSize& hint) {
    for (int eighths = 1; eighths < 8; ++eighths) {
        const QSize scaled((qint64(file.width()) * eighths + 7) / 8,
                           (qint64(file.height()) * eighths + 7) / 8);
        if (scaled.width() >= hint.width() && scaled.height() >= hint.height())
            return scaled;
    }
    return file;
}

// The hint a reduced decode gives the library, or an invalid size for a whole decode.
QSize ReducedHint(const QSize& fileSize, int orientation, const QSize& cell) {
    // Below twice the cell libjpeg would not reduce anyway.
    const QSize seenCell = OrientedSize(cell, orientation);
    if (fileSize.width() >= 2 * seenCell.width() && fileSize.height() >= 2 * seenCell.height())
        return seenCell;
    return {};
}

// A reservation held for as long as a decode runs.
class TReservation {
public:
    TReservation(TMemoryBudget& budget, qint64 bytes)
        : FBudget(budget)
        , FBytes(bytes)
        , FHeld(budget.Reserve(bytes)) {}
    ~TReservation() {
        if (FHeld)
            FBudget.Release(FBytes);
    }
    TReservation(const TReservation&) = delete;
    TReservation& operator=(const TReservation&) = delete;
    bool Held() const { return FHeld; }

private:
    TMemoryBudget& FBudget;
    qint64 FBytes;
    bool FHeld;
};

} // namespace

bool TMemoryBudget::Reserve(qint64 bytes) {
    if (bytes > FTotal)
        return false;
    std::unique_lock lock(FMutex);
    ++FWaiting;
    FRoom.wait(lock, [&] { return FReserved + bytes <= FTotal; });
    --FWaiting;
    FReserved += bytes;
    return true;
}

void TMemoryBudget::Release(qint64 bytes) {
    {
        const std::lock_guard lock(FMutex);
        FReserved -= bytes;
    }
    FRoom.notify_all();
}

qint64 TMemoryBudget::Reserved() const {
    const std::lock_guard lock(FMutex);
    return FReserved;
}

int TMemoryBudget::Waiting() const {
    const std::lock_guard lock(FMutex);
    return FWaiting;
}

TMemoryBudget& ThumbnailMemory() {
    static TMemoryBudget budget(ThumbnailMemoryBudget);
    return budget;
}

qint64 ThumbnailDecodeBytes(const QString& path, const QSize& cell, TThumbnailDecode decode) {
    const QFileInfo file(path);
    bool progressive = false;
    int orientation = 0;
    qint64 coefficients = 0;
    const QSize jpeg = TMagickImage::JpegFileSize(path, &progressive, &orientation, &coefficients);
    QSize decoded;
    if (jpeg.isValid()) {
        const QSize hint =
            decode == TThumbnailDecode::Reduced ? ReducedHint(jpeg, orientation, cell) : QSize();
        decoded = hint.isValid() ? ScaledJpegSize(jpeg, hint) : jpeg;
    } else if (file.isFile()) {
        // Only a regular file is opened: a pipe would block.
        decoded = QImageReader(path).size();
        // The toolkit has no reader for HEIC or AVIF: the library tells their size.
        if (!decoded.isValid() && MagickLibraryLoaded())
            decoded = TMagickImage::PingSize(path);
    }
    if (!decoded.isValid())
        return -1;
    return qint64(decoded.width()) * decoded.height() * LibraryPixelBytes + file.size() +
           (progressive ? coefficients : 0);
}

QRect ThumbnailRect(const QSize& picture, const QSize& cell) {
    const qint64 width = picture.width();
    const qint64 height = picture.height();
    if (width <= 0 || height <= 0 || cell.isEmpty())
        return {};
    qint64 drawnWidth = cell.width();
    qint64 drawnHeight = cell.height();
    if (width > height)
        drawnHeight = RoundedQuotient(height * cell.width(), width);
    else
        drawnWidth = RoundedQuotient(width * cell.height(), height);
    const int left = static_cast<int>((cell.width() - drawnWidth) / 2);
    const int top = static_cast<int>((cell.height() - drawnHeight) / 2);
    return {left, top, static_cast<int>(drawnWidth), static_cast<int>(drawnHeight)};
}

QImage RenderThumbnail(const QString& path, const QSize& cell, TThumbnailDecode decode,
                       bool autoOrient) {
    if (cell.isEmpty())
        return {};
    // What the decode will hold is reserved first: thumbnails made at once share one budget.
    const qint64 cost = ThumbnailDecodeBytes(path, cell, decode);
    const TReservation reserved(ThumbnailMemory(), cost < 0 ? UnknownDecodeBytes : cost);
    if (!reserved.Held())
        return {};
    TMagickImage image;
    // The fit is worked out on the file's own size, so a reduced decode (whose sides libjpeg
    // rounds up) gives exactly the geometry of a whole one.
    QSize fileSize;
    if (decode == TThumbnailDecode::Reduced) {
        int orientation = 0;
        fileSize = TMagickImage::JpegFileSize(path, nullptr, &orientation);
        if (!autoOrient)
            orientation = 0;
        const QSize hint = ReducedHint(fileSize, orientation, cell);
        if (hint.isValid())
            image.SetDecodeSizeHint(hint);
    }
    image.LoadFromFile(path);
    if (image.GetEmpty() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return {};
    // Shown as it is meant to be seen: the library's reading of the orientation turns it.
    const int orientation = autoOrient ? image.Orientation() : 0;
    const QSize decoded = OrientedSize(QSize(image.GetWidth(), image.GetHeight()), orientation);
    const QSize pictureSize = fileSize.isValid() ? OrientedSize(fileSize, orientation) : decoded;

    QImage thumbnail(cell, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    const QRect drawn = ThumbnailRect(pictureSize, cell);
    if (!drawn.isEmpty()) {
        // Only what the cell shows leaves the library: at most twice the drawn size, averaged
        // down there (as stored, then turned), then further by the toolkit.
        const QSize kept = (drawn.size() * 2).boundedTo(decoded);
        if (kept != decoded) {
            const QSize stored = OrientedSize(kept, orientation);
            image.Resize(stored.width(), stored.height(), TMagickImage::ScaleMethod, 0, 1.0);
        }
        if (autoOrient)
            image.AutoOrient();
        if (image.GetEmpty())
            return {};
        // The bitmap has no alpha: transparent parts would come out black, not the cell's white.
        if (image.HasAlpha())
            image.Flatten(0xFFFFFF);
        TBitmap bitmap;
        image.AssignTo(bitmap);
        if (bitmap.isNull())
            return {};
        // Averaged down rather than sampled, so fine detail does not turn into noise.
        const QImage scaled =
            bitmap.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&thumbnail);
        painter.drawImage(drawn.topLeft(), scaled);
    }
    QPainter frame(&thumbnail);
    frame.setPen(QColor::fromRgb(ThumbnailFrameColour));
    frame.drawRect(0, 0, cell.width() - 1, cell.height() - 1);
    return thumbnail;
}

int MakeThumbnail(const QString& path, TImageList& list, int failureIndex,
                  TThumbnailDecode decode) {
    try {
        const QImage thumbnail = RenderThumbnail(path, QSize(list.Width(), list.Height()), decode);
        if (thumbnail.isNull())
            return failureIndex;
        const int index = list.Add(thumbnail);
        return index < 0 ? failureIndex : index;
    } catch (...) {
        // An unbound library or a failed allocation: the entry shows its placeholder.
        return failureIndex;
    }
}
