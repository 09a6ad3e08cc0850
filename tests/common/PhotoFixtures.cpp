/*
 * Builds test photos and the bytes around them: pictures whose four quarter colours show how they
 * were turned, JPEGs with hand-built metadata segments, files written or converted by the image
 * library, and a format check from a file's first bytes. StoredCornerPhoto uses Upright to paint
 * what a camera would store for a given EXIF orientation. CornerIndices reads the quarter colours
 * back from any output, so a test can tell whether that output was turned upright. WritePhoto
 * encodes a JPEG and passes it through WithPhotoMetadata, which frames the Exif, Xmp and Iptc
 * blocks with Segment. The library helpers go through TMagickImage.
 */
#include "PhotoFixtures.h"

#include "engine/MagickImage.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace ZVTest {

namespace {

// Where a stored point (as fractions of the stored size) shows in the upright picture.
QPointF Upright(double x, double y, int orientation) {
    // Orientations 5 to 8 swap the axes. For example, orientation 6 moves (0.25, 0.25) to (0.75,
    // 0.25). Any other value, including 0 and 1, leaves the point where it is.
    switch (orientation) {
    case 2:
        return {1 - x, y};
    case 3:
        return {1 - x, 1 - y};
    case 4:
        return {x, 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {1 - y, x};
    case 7:
        return {1 - y, 1 - x};
    case 8:
        return {y, 1 - x};
    default:
        return {x, y};
    }
}

// The big-endian length counts its own two bytes plus the body, so a 10-byte body gives 12.
QByteArray Segment(quint8 marker, const QByteArray& body) {
    QByteArray segment("\xFF");
    segment.append(static_cast<char>(marker));
    const quint16 length = static_cast<quint16>(body.size() + 2);
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    return segment + body;
}

// Little-endian TIFF fields.
void Put16(QByteArray& bytes, quint16 value) {
    // Low byte first.
    bytes.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8));
}
void Put32(QByteArray& bytes, quint32 value) {
    // Low half first, so the 32-bit value is little-endian as well.
    Put16(bytes, static_cast<quint16>(value & 0xFFFF));
    Put16(bytes, static_cast<quint16>(value >> 16));
}
// One 12-byte directory entry: tag, type, count, then the value itself or an offset to it.
void PutEntry(QByteArray& bytes, quint16 tag, quint16 type, quint32 count, quint32 value) {
    Put16(bytes, tag);
    Put16(bytes, type);
    Put32(bytes, count);
    Put32(bytes, value);
}

// An EXIF block: the first directory with the orientation and the GPS pointer, then the GPS
// directory with its map datum.
QByteArray Exif(int orientation, const QByteArray& gpsDatum) {
    // Zero, one or two entries, depending on which values are present.
    const quint16 entries =
        static_cast<quint16>((orientation ? 1 : 0) + (gpsDatum.isEmpty() ? 0 : 1));
    // The GPS directory follows the 8-byte header, the 2-byte count, 12 bytes per entry and the
    // 4-byte next-directory pointer: with both entries, 8 + 2 + 24 + 4 = 38.
    const quint32 gpsDirectory = 8 + 2 + 12 * entries + 4;
    QByteArray tiff("II*\0", 4);
    // The first directory starts at offset 8, right after the header.
    Put32(tiff, 8);
    Put16(tiff, entries);
    if (orientation)
        PutEntry(tiff, 0x0112, 3, 1, static_cast<quint32>(orientation));
    if (!gpsDatum.isEmpty())
        PutEntry(tiff, 0x8825, 4, 1, gpsDirectory);
    // Zero means there is no next directory.
    Put32(tiff, 0);
    if (!gpsDatum.isEmpty()) {
        // The text ends in a zero byte, which the entry's count includes.
        const QByteArray text = gpsDatum + '\0';
        Put16(tiff, 1);
        // The value offset points past the GPS directory's count, its single entry and its next
        // pointer, where the text is appended: 38 + 18 = 56 when both first-directory entries
        // exist.
        PutEntry(tiff, 0x0012, 2, static_cast<quint32>(text.size()), gpsDirectory + 2 + 12 + 4);
        Put32(tiff, 0);
        tiff += text;
    }
    // Offsets in the TIFF block are measured from its own start, not from this six-byte prefix.
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray Xmp(int orientation) {
    // The namespace header is 29 bytes because it includes its terminating zero. The packet
    // repeats the orientation, writing "0" when none was asked for, and always carries a fixed
    // creator.
    return QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "tiff:Orientation=\"" +
           QByteArray::number(orientation) +
           "\"><dc:creator>Test Camera Owner</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A Photoshop block holding an IPTC record with a caption.
QByteArray Iptc() {
    const QByteArray caption = "A caption from the agency";
    // Three header bytes are followed by the caption's length as two big-endian bytes (25), so the
    // record is 30 bytes.
    QByteArray record("\x1C\x02\x78", 3);
    record.append(static_cast<char>(caption.size() >> 8)).append(static_cast<char>(caption.size()));
    record += caption;
    QByteArray block = QByteArray("Photoshop 3.0\0", 14) + "8BIM" + QByteArray("\x04\x04\0\0", 4);
    // The resource size is four big-endian bytes.
    const quint32 size = static_cast<quint32>(record.size());
    block.append(static_cast<char>(size >> 24)).append(static_cast<char>(size >> 16));
    block.append(static_cast<char>(size >> 8)).append(static_cast<char>(size));
    block += record;
    // Resource data is padded to an even size. The 30-byte record here needs no padding.
    if (record.size() % 2)
        block += '\0';
    return block;
}

} // namespace

QImage StoredCornerPhoto(const QSize& upright, int orientation) {
    // For orientations 5 to 8 the stored frame is turned a quarter, so an upright 400x300 is
    // stored as 300x400.
    const bool transposed = orientation >= 5 && orientation <= 8;
    const QSize stored = transposed ? upright.transposed() : upright;
    QImage image(stored, QImage::Format_RGB32);
    QPainter painter(&image);
    // With odd sizes the right and bottom quarters take the extra pixel.
    const int halfWidth = stored.width() / 2;
    const int halfHeight = stored.height() / 2;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            // The centre of each stored quarter is followed into the upright picture, and the
            // quarter is painted with the colour of the corner it lands in. With orientation 6 the
            // stored top-left lands top-right and is painted green.
            const QPointF seen = Upright(qx ? 0.75 : 0.25, qy ? 0.75 : 0.25, orientation);
            // Bottom adds 2 and right adds 1, giving the order of UprightCorners.
            const int corner = (seen.y() > 0.5 ? 2 : 0) + (seen.x() > 0.5 ? 1 : 0);
            painter.fillRect(QRect(qx ? halfWidth : 0, qy ? halfHeight : 0,
                                   qx ? stored.width() - halfWidth : halfWidth,
                                   qy ? stored.height() - halfHeight : halfHeight),
                             UprightCorners[corner]);
        }
    return image;
}

std::array<int, 4> CornerIndices(const QImage& picture) {
    // Samples sit an eighth of the way in from each edge, at least one pixel, so edge blur does
    // not count. A 640x480 picture is sampled at (80,60), (559,60), (80,419) and (559,419).
    const int dx = std::max(1, picture.width() / 8);
    const int dy = std::max(1, picture.height() / 8);
    const QPoint samples[4] = {{dx, dy},
                               {picture.width() - 1 - dx, dy},
                               {dx, picture.height() - 1 - dy},
                               {picture.width() - 1 - dx, picture.height() - 1 - dy}};
    std::array<int, 4> result{};
    for (int i = 0; i < 4; ++i) {
        const QColor seen = picture.pixelColor(samples[i]);
        result[i] = -1;
        // A tolerance under 40 per channel absorbs JPEG colour shifts; if more than one colour
        // matched, the last would win.
        for (int c = 0; c < 4; ++c) {
            const QColor& want = UprightCorners[c];
            if (std::abs(seen.red() - want.red()) < 40 &&
                std::abs(seen.green() - want.green()) < 40 &&
                std::abs(seen.blue() - want.blue()) < 40)
                result[i] = c;
        }
    }
    return result;
}

QByteArray WithPhotoMetadata(const QByteArray& jpeg, const TPhotoMetadata& metadata) {
    QByteArray segments;
    // An EXIF segment is written when either the orientation or the datum is set.
    if (metadata.Orientation || !metadata.GpsDatum.isEmpty())
        segments += Segment(0xE1, Exif(metadata.Orientation, metadata.GpsDatum));
    if (metadata.Xmp)
        segments += Segment(0xE1, Xmp(metadata.Orientation));
    if (!metadata.IccProfile.isEmpty())
        segments += Segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + metadata.IccProfile);
    if (metadata.Iptc)
        segments += Segment(0xED, Iptc());
    if (!metadata.Comment.isEmpty())
        segments += Segment(0xFE, metadata.Comment);
    // Inserted right after the two start bytes, so these segments come before anything the encoder
    // wrote.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

bool WritePhoto(const QString& path, const QImage& picture, const TPhotoMetadata& metadata) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first so the metadata can be spliced in before anything reaches the file.
    if (!picture.save(&buffer, "JPEG", 92))
        return false;
    QFile file(path);
    // Also false when the file cannot be opened or the write puts nothing in it.
    return file.open(QIODevice::WriteOnly) &&
           file.write(WithPhotoMetadata(buffer.data(), metadata)) > 0;
}

bool WriteLibraryPicture(const QString& path, const QImage& picture, const QString& format) {
    QBuffer png;
    // ReadWrite lets the same buffer be read back, and the seek is needed because saving leaves
    // the position at the end.
    png.open(QIODevice::ReadWrite);
    if (!picture.save(&png, "PNG"))
        return false;
    png.seek(0);
    TMagickImage image;
    // Going through PNG gives the library the exact pixels, with no lossy step in between.
    image.LoadFromStream(png);
    image.SetFormat(format);
    // The empty check catches a load that failed; the format set before saving decides what is
    // written.
    return !image.GetEmpty() && image.SaveToFile(path);
}

bool ConvertLibraryPicture(const QString& from, const QString& to, const QString& format) {
    TMagickImage image;
    image.LoadFromFile(from);
    image.SetFormat(format);
    return !image.GetEmpty() && image.SaveToFile(to);
}

QByteArray FileFormatOfBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Thirty-two bytes cover every check below; a shorter file simply fails them.
    const QByteArray head = file.read(32);
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("\x89PNG"))
        return "png";
    if (head.startsWith("GIF8"))
        return "gif";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    // In these containers bytes 4 to 11 hold the ftyp box type and the brand.
    if (head.mid(4, 8) == "ftypheic")
        return "heic";
    if (head.mid(4, 8) == "ftypavif")
        return "avif";
    return {};
}

} // namespace ZVTest
