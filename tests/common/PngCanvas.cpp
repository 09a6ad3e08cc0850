/*
 * Builds PNGs that carry a canvas size and an offset, and lists a PNG's chunks. PngOnCanvas has Qt
 * encode the picture, then splices in two extra chunks, each framed by Chunk with its length and
 * CRC, right after the header chunk. PngChunkTypes walks that framing to show where the chunks
 * landed.
 */
#include "PngCanvas.h"

#include <QBuffer>
#include <QtEndian>

namespace ZVTest {

namespace {

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The CRC-32 that PNG uses, computed bit by bit; the mask is all ones exactly when the low bit is
// set.
quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const QByteArray& type, const QByteArray& data) {
    // The CRC covers the type and the data but not the length.
    return BigEndian(static_cast<quint32>(data.size())) + type + data +
           BigEndian(Crc32(type + data));
}

} // namespace

QByteArray PngOnCanvas(const QImage& picture, const QRect& canvas) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray png = buffer.data();
    // Right after the header chunk (signature, length, type, 13 bytes, CRC).
    const qsizetype afterHeader = PngSignature.size() + 4 + 4 + 13 + 4;
    const QByteArray viewport = BigEndian(static_cast<quint32>(canvas.width())) +
                                BigEndian(static_cast<quint32>(canvas.height())) +
                                QByteArray(1, '\0'); // in pixels
    const QByteArray offset = BigEndian(static_cast<quint32>(canvas.x())) +
                              BigEndian(static_cast<quint32>(canvas.y())) + QByteArray(1, '\0');
    png.insert(afterHeader, Chunk("vpAg", viewport) + Chunk("oFFs", offset));
    return png;
}

QList<QByteArray> PngChunkTypes(const QByteArray& png) {
    QList<QByteArray> types;
    if (!png.startsWith(PngSignature))
        return types;
    qsizetype at = PngSignature.size();
    // Each step skips the length, type and CRC plus the data: the header chunk at 8 with length 13
    // leads to 33. The walk stops when fewer than 8 bytes remain, and a length running past the
    // end simply ends it.
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        types << png.mid(at + 4, 4);
        at += 12 + static_cast<qsizetype>(length);
    }
    return types;
}

} // namespace ZVTest
