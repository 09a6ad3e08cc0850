#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>

namespace ZVTest {

// The corners of an upright test photo, in the order top-left, top-right, bottom-left,
// bottom-right: four colours a JPEG keeps apart.
inline const std::array<QColor, 4> UprightCorners = {QColor(220, 30, 30), QColor(30, 200, 40),
                                                     QColor(30, 50, 220), QColor(240, 220, 30)};

// The pixels a camera stores for a photo that shows `upright` (four solid quarters in the
// corner colours) once turned as the EXIF orientation (1 to 8) says.
QImage StoredCornerPhoto(const QSize& upright, int orientation);

// The corner (0 top-left .. 3 bottom-right, as UprightCorners) whose colour the picture shows
// at each of its corners, sampled a little inside; -1 for a colour far from every one.
std::array<int, 4> CornerIndices(const QImage& picture);

// What a camera or phone writes into a JPEG besides the pixels.
struct TPhotoMetadata {
    int Orientation = 0;   // EXIF orientation tag; 0 writes none
    QByteArray GpsDatum;   // a GPS block holding this map datum; empty writes none
    bool Xmp = false;      // an XMP packet carrying the orientation too
    bool Iptc = false;     // an IPTC record (in a Photoshop block) with a caption
    QByteArray Comment;    // a JPEG comment
    QByteArray IccProfile; // a colour profile
};

// The JPEG with those segments written right after its start marker.
QByteArray WithPhotoMetadata(const QByteArray& jpeg, const TPhotoMetadata& metadata);

// A JPEG of the picture (quality 92) with the metadata, written to the path.
bool WritePhoto(const QString& path, const QImage& picture, const TPhotoMetadata& metadata);

// The picture as the image library writes it in one of its formats ("WEBP", "HEIC", "AVIF",
// "PNG", ...); false when nothing was written.
bool WriteLibraryPicture(const QString& path, const QImage& picture, const QString& format);
// A picture file converted by the image library into another of its formats, metadata kept.
bool ConvertLibraryPicture(const QString& from, const QString& to, const QString& format);

// The format a file really holds, told by its first bytes: "jpeg", "png", "gif", "bmp", "tiff",
// "webp", "heic", "avif"; empty for anything else.
QByteArray FileFormatOfBytes(const QString& path);

} // namespace ZVTest
