#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <mutex>

class TImageList;

// The cell of the thumbnail style.
inline constexpr int ThumbnailCellSize = 84;
// The one-pixel frame along the edge of every thumbnail cell.
inline constexpr QRgb ThumbnailFrameColour = qRgb(192, 192, 192);

// How a thumbnail's file is decoded: JPEGs at a reduced scale that still covers the cell, or
// always whole.
enum class TThumbnailDecode { Reduced, Full };

// Memory that decodes share: what a decode will hold is reserved before it starts; one that
// does not fit waits until others give theirs back, and one larger than the whole budget is
// refused.
class TMemoryBudget {
public:
    explicit TMemoryBudget(qint64 total)
        : FTotal(total) {}
    qint64 Total() const { return FTotal; }
    // Waits for room; false, with nothing reserved, for more than the whole budget.
    bool Reserve(qint64 bytes);
    void Release(qint64 bytes);
    qint64 Reserved() const;
    // How many reservations wait for room.
    int Waiting() const;

private:
    const qint64 FTotal;
    mutable std::mutex FMutex;
    std::condition_variable FRoom;
    qint64 FReserved = 0;
    int FWaiting = 0;
};

// All thumbnails being made at once, on any number of workers, stay within this.
inline constexpr qint64 ThumbnailMemoryBudget = 256ll << 20;
TMemoryBudget& ThumbnailMemory();

// What decoding the file for a thumbnail holds, known from its header: the decoded pixels
// (a JPEG at its reduced scale), the file, and for a progressive JPEG the coefficients of the
// whole picture. -1 when the header tells no size.
qint64 ThumbnailDecodeBytes(const QString& path, const QSize& cell,
                            TThumbnailDecode decode = TThumbnailDecode::Reduced);

// Where a picture of the given size is drawn in a cell: the longer side fills the cell, the
// other keeps the proportions (rounded, halves up), centred. Empty when a side comes out 0.
QRect ThumbnailRect(const QSize& picture, const QSize& cell);

// The thumbnail of a file: a white cell with the picture fitted and centred and a silver
// frame; a photo stands as its EXIF orientation says when `autoOrient` (AUTO_ORIENT) is on, as
// stored otherwise. A null image when the file cannot be read as a picture, or when decoding it
// would hold more than the whole thumbnail memory budget.
QImage RenderThumbnail(const QString& path, const QSize& cell,
                       TThumbnailDecode decode = TThumbnailDecode::Reduced, bool autoOrient = true);

// Adds the file's thumbnail to the list and returns the new cell's index; failureIndex when
// the file gives no picture. Nothing is reported.
int MakeThumbnail(const QString& path, TImageList& list, int failureIndex,
                  TThumbnailDecode decode = TThumbnailDecode::Reduced);
