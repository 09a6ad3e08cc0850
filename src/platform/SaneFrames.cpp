/*
 * Builds a page from scanner frames in a fixed order of calls: BeginFrame checks the announced
 * parameters and opens a byte buffer, AddData appends raw data to it, EndFrame turns the whole
 * lines into a picture, and TakePage hands the page over once PageComplete is set. A grey or RGB
 * frame becomes the page directly, while red, green and blue passes each fill one channel of a
 * shared 24-bit page. Every failure goes through Fail, which drops the buffer and any partial
 * page.
 */
#include "platform/SaneFrames.h"

#include <cstring>

namespace {

int ChannelsOf(int format) {
    return format == SANE_FRAME_RGB ? 3 : 1;
}

bool SingleChannel(int format) {
    return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// Red is byte 0, green byte 1, anything else byte 2, matching the R, G, B byte order of
// Format_RGB888; only single-channel formats are passed in.
int ChannelIndex(int format) {
    return format == SANE_FRAME_RED ? 0 : format == SANE_FRAME_GREEN ? 1 : 2;
}

// One sample of a line as 8 bits, 16-bit samples rounded to the nearest; 1-bit samples are
// full or none.
uchar Sample(const uchar* line, int index, int depth) {
    if (depth == 8)
        return line[index];
    if (depth == 16) {
        quint16 value;
        std::memcpy(&value, line + 2 * index, 2);
        // Scales 0..65535 to 0..255 with rounding: 32768 gives (32768*255+32767)/65535 = 128. The
        // two bytes are read in the machine's own byte order.
        return static_cast<uchar>((value * 255u + 32767u) / 65535u);
    }
    // Depth 1: bits are packed most significant first, so index 10 tests bit 0x20 of byte 1.
    return (line[index / 8] & (0x80 >> (index % 8))) ? 255 : 0;
}

} // namespace

bool TPageAssembler::Fail(const QString& error) {
    FError = error;
    FInFrame = false;
    FData.clear();
    FPage = QImage();
    FChannelsDone = 0;
    FComplete = false;
    return false;
}

bool TPageAssembler::BeginFrame(const SANE_Parameters& p) {
    // A completed page nobody took is discarded, so the new frame starts a new page.
    if (FComplete)
        TakePage();
    // A device may send formats of later versions of the interface (compressed ones, say),
    // which are no values of the enumeration: it is read as a number.
    int format = 0;
    static_assert(sizeof format == sizeof p.format);
    std::memcpy(&format, &p.format, sizeof format);
    const bool known =
        format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB || SingleChannel(format);
    if (!known)
        return Fail(QStringLiteral("The scanner sends pictures in a format the program cannot "
                                   "read."));
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return Fail(QStringLiteral("The scanner sends %1 bits a sample, which the program cannot "
                                   "read.")
                        .arg(p.depth));
    // Bits one line needs: 1000 RGB pixels at 16 bits are 48000 bits, so bytes_per_line must be at
    // least 6000.
    const qint64 bits = qint64(p.pixels_per_line) * ChannelsOf(format) * p.depth;
    // A height of -1 means unknown, so only a known height is checked against MaxFrameBytes here;
    // AddData enforces the limit as data arrives.
    if (p.pixels_per_line <= 0 || p.pixels_per_line > MaxSide || p.lines < -1 ||
        p.lines > MaxSide || p.lines == 0 || p.bytes_per_line < (bits + 7) / 8 ||
        (p.lines > 0 && qint64(p.bytes_per_line) * p.lines > MaxFrameBytes))
        return Fail(QStringLiteral("The scanner announced a picture size the program cannot "
                                   "take."));
    // A later colour pass must match the width, and the height when known, of the page the first
    // pass made.
    if (SingleChannel(format) && !FPage.isNull() &&
        (FPage.width() != p.pixels_per_line || (p.lines > 0 && FPage.height() != p.lines)))
        return Fail(QStringLiteral("The colour frames of a page differ in size."));
    FParameters = p;
    FData.clear();
    if (p.lines > 0)
        FData.reserve(p.bytes_per_line * p.lines);
    FInFrame = true;
    FError.clear();
    return true;
}

bool TPageAssembler::AddData(const unsigned char* data, int length) {
    if (!FInFrame || length <= 0)
        return FInFrame;
    if (FData.size() + length > MaxFrameBytes)
        return Fail(QStringLiteral("The scanner sent more than a picture can hold."));
    FData.append(reinterpret_cast<const char*>(data), length);
    return true;
}

int TPageAssembler::Percent() const {
    if (!FInFrame || FParameters.lines <= 0)
        return -1;
    const qint64 total = qint64(FParameters.bytes_per_line) * FParameters.lines;
    // Capped at 100 because a scanner may send more than the announced lines; 1500 of 3000 bytes
    // gives 50.
    const int frame = static_cast<int>(std::min<qint64>(100, FData.size() * 100 / total));
    if (!SingleChannel(FParameters.format))
        return frame;
    // With red done and green half in, (100 + 50) / 3 gives 50.
    return (FChannelsDone * 100 + frame) / 3;
}

QImage TPageAssembler::FrameToImage(int lines) const {
    const SANE_Parameters& p = FParameters;
    const int width = p.pixels_per_line;
    const auto* bytes = reinterpret_cast<const uchar*>(FData.constData());
    QImage image;
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        // A set bit is black.
        image = QImage(width, lines, QImage::Format_Mono);
        // Index 0 white and index 1 black, so the packed bytes copy straight into the Mono
        // scanlines.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        for (int y = 0; y < lines; ++y)
            std::memcpy(image.scanLine(y), bytes + qint64(y) * p.bytes_per_line,
                        static_cast<size_t>((width + 7) / 8));
    } else if (p.format == SANE_FRAME_RGB) {
        image = QImage(width, lines, QImage::Format_RGB888);
        for (int y = 0; y < lines; ++y) {
            const uchar* in = bytes + qint64(y) * p.bytes_per_line;
            uchar* out = image.scanLine(y);
            for (int i = 0; i < width * 3; ++i)
                out[i] = Sample(in, i, p.depth);
        }
    } else {
        // Grey and single-colour frames both become one 8-bit grey channel; EndFrame then spreads
        // a colour pass into the page.
        image = QImage(width, lines, QImage::Format_Grayscale8);
        for (int y = 0; y < lines; ++y) {
            const uchar* in = bytes + qint64(y) * p.bytes_per_line;
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = Sample(in, x, p.depth);
        }
    }
    return image;
}

bool TPageAssembler::EndFrame() {
    if (!FInFrame)
        return false;
    FInFrame = false;
    const SANE_Parameters& p = FParameters;
    // Only whole lines count: a trailing partial line is dropped, and a known height caps the
    // count when more arrived.
    qint64 lines = FData.size() / p.bytes_per_line;
    if (p.lines > 0)
        lines = std::min<qint64>(lines, p.lines);
    if (lines <= 0 || lines > MaxSide)
        return Fail(QStringLiteral("The scanner ended a page without sending a picture."));
    const QImage frame = FrameToImage(static_cast<int>(lines));
    FData.clear();
    if (frame.isNull())
        return Fail(QStringLiteral("Not enough memory for the scanned picture."));
    if (!SingleChannel(p.format)) {
        FPage = frame;
        FComplete = p.last_frame != SANE_FALSE;
        return true;
    }
    // Three-pass: each frame fills its channel of one RGB picture. A frame of unknown height
    // that comes short leaves the rest of its channel black.
    if (FPage.isNull()) {
        // The first pass fixes the page size; the black fill leaves untouched channels and rows at
        // zero.
        FPage = QImage(frame.width(), frame.height(), QImage::Format_RGB888);
        if (FPage.isNull())
            return Fail(QStringLiteral("Not enough memory for the scanned picture."));
        FPage.fill(Qt::black);
    }
    const int channel = ChannelIndex(p.format);
    const int rows = std::min(FPage.height(), frame.height());
    for (int y = 0; y < rows; ++y) {
        const uchar* in = frame.constScanLine(y);
        uchar* out = FPage.scanLine(y);
        for (int x = 0; x < FPage.width(); ++x)
            out[3 * x + channel] = in[x];
    }
    ++FChannelsDone;
    FComplete = p.last_frame != SANE_FALSE;
    return true;
}

QImage TPageAssembler::TakePage() {
    // An unfinished page yields a null image; the page state is cleared either way.
    QImage page = FComplete ? FPage : QImage();
    FPage = QImage();
    FComplete = false;
    FChannelsDone = 0;
    return page;
}
