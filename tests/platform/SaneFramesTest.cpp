/*
 * Tests for TPageAssembler, which builds a QImage from scanner frames described by
 * SANE_Parameters. Each frame goes through BeginFrame, which checks the parameters, then AddData
 * with the bytes, then EndFrame. PageComplete becomes true after the frame marked last, and
 * TakePage hands the picture over, after which PageComplete is false again. Three-pass scans send
 * the red, green and blue channels as separate frames of one size. Error() explains a refused
 * frame and Percent() reports how much of the frame has come.
 */
#include "platform/SaneFrames.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The format as a number: devices may send ones the enumeration does not name.
SANE_Parameters Params(int format, int depth, int width, int lines, int bytesPerLine,
                       bool last = true) {
    SANE_Parameters p{};
    std::memcpy(&p.format, &format, sizeof format);
    p.last_frame = last ? SANE_TRUE : SANE_FALSE;
    p.depth = depth;
    p.pixels_per_line = width;
    p.lines = lines;
    p.bytes_per_line = bytesPerLine;
    return p;
}

bool Feed(TPageAssembler& assembler, const SANE_Parameters& p, const QByteArray& data) {
    // The && chain stops at the first refusal, so a refused BeginFrame sends no data and no
    // EndFrame.
    return assembler.BeginFrame(p) &&
           assembler.AddData(reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<int>(data.size())) &&
           assembler.EndFrame();
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

QByteArray Words16(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int v : values) {
        const quint16 word = static_cast<quint16>(v);
        // Each value is copied in the machine's own byte order.
        bytes.append(reinterpret_cast<const char*>(&word), 2);
    }
    return bytes;
}

} // namespace

TEST(SaneFramesTest, OneFramePagesBecomeThePicturesOfTheirKind) {
    const struct {
        const char* Name;
        SANE_Parameters Parameters;
        QByteArray Data;
        QImage::Format Format;
        QList<QRgb> Pixels; // row by row
    } cases[] = {
        // A set bit is black; padding bytes at the line ends are skipped.
        {"line art",
         Params(SANE_FRAME_GRAY, 1, 3, 2, 2),
         Bytes({0b10100000, 0xFF, 0b01000000, 0xFF}),
         QImage::Format_Mono,
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0),
          qRgb(255, 255, 255)}},
        {"grey 8",
         Params(SANE_FRAME_GRAY, 8, 2, 1, 2),
         Bytes({10, 200}),
         QImage::Format_Grayscale8,
         {qRgb(10, 10, 10), qRgb(200, 200, 200)}},
        {"grey 16",
         Params(SANE_FRAME_GRAY, 16, 2, 1, 4),
         Words16({0x1234, 0xFF00}),
         QImage::Format_Grayscale8,
         {qRgb(18, 18, 18), qRgb(254, 254, 254)}},
        {"rgb 8",
         Params(SANE_FRAME_RGB, 8, 2, 1, 6),
         Bytes({1, 2, 3, 250, 251, 252}),
         QImage::Format_RGB888,
         {qRgb(1, 2, 3), qRgb(250, 251, 252)}},
        {"rgb 16",
         Params(SANE_FRAME_RGB, 16, 1, 1, 6),
         Words16({0x0100, 0x8000, 0xFFFF}),
         QImage::Format_RGB888,
         {qRgb(1, 128, 255)}},
        // Unknown height (a hand scanner): the page has the lines that came.
        {"unknown height",
         Params(SANE_FRAME_GRAY, 8, 1, -1, 1),
         Bytes({5, 6, 7}),
         QImage::Format_Grayscale8,
         {qRgb(5, 5, 5), qRgb(6, 6, 6), qRgb(7, 7, 7)}},
    };
    // 16-bit samples are scaled to 8 bits with rounding, not cut to their high byte: 0xFF00 gives
    // 254, 0x8000 gives 128 and 0x0100 gives 1. In line art the three pixels take the top 3 bits
    // of the first byte, and 101 gives black, white, black.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageAssembler assembler;
        ASSERT_TRUE(Feed(assembler, c.Parameters, c.Data)) << assembler.Error().toStdString();
        ASSERT_TRUE(assembler.PageComplete());
        const QImage page = assembler.TakePage();
        EXPECT_EQ(page.format(), c.Format);
        ASSERT_EQ(page.width() * page.height(), c.Pixels.size());
        for (int i = 0; i < c.Pixels.size(); ++i)
            EXPECT_EQ(page.pixel(i % page.width(), i / page.width()), c.Pixels[i]) << i;
        EXPECT_FALSE(assembler.PageComplete());
    }
}

TEST(SaneFramesTest, ThreePassFramesFillTheirChannelsInAnyOrder) {
    TPageAssembler assembler;
    // The blue, red and green frames arrive out of order and at mixed depths; green's 0x1400 and
    // 0x3200 scale to 20 and 50.
    ASSERT_TRUE(Feed(assembler, Params(SANE_FRAME_BLUE, 8, 2, 1, 2, false), Bytes({30, 60})));
    EXPECT_FALSE(assembler.PageComplete());
    ASSERT_TRUE(Feed(assembler, Params(SANE_FRAME_RED, 8, 2, 1, 2, false), Bytes({10, 40})));
    ASSERT_TRUE(
        Feed(assembler, Params(SANE_FRAME_GREEN, 16, 2, 1, 4, true), Words16({0x1400, 0x3200})));
    ASSERT_TRUE(assembler.PageComplete());
    const QImage page = assembler.TakePage();
    EXPECT_EQ(page.format(), QImage::Format_RGB888);
    EXPECT_EQ(page.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(page.pixel(1, 0), qRgb(40, 50, 60));
}

TEST(SaneFramesTest, FramesNoPictureCanBeMadeOfAreRefused) {
    const struct {
        const char* Name;
        SANE_Parameters Parameters;
    } cases[] = {
        {"4 bits", Params(SANE_FRAME_GRAY, 4, 2, 1, 1)},
        {"no width", Params(SANE_FRAME_GRAY, 8, 0, 1, 1)},
        {"short lines", Params(SANE_FRAME_RGB, 8, 4, 1, 11)},
        {"negative lines", Params(SANE_FRAME_GRAY, 8, 4, -2, 4)},
        {"huge", Params(SANE_FRAME_RGB, 16, 60000, 60000, 360000)},
        {"compressed", Params(11, 8, 4, 4, 4)},
    };
    // BeginFrame refuses each case: a 4-bit depth, a zero width, 11 bytes for a 4-pixel RGB line
    // that needs 12, a line count of -2 where only -1 means unknown, a 60000 by 60000 page, and a
    // format number the enumeration does not name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageAssembler assembler;
        EXPECT_FALSE(assembler.BeginFrame(c.Parameters));
        EXPECT_FALSE(assembler.Error().isEmpty());
        // After a refused start, EndFrame fails too and there is no page.
        EXPECT_FALSE(assembler.EndFrame());
        EXPECT_TRUE(assembler.TakePage().isNull());
    }
    // A three-pass frame of another size than the one before, and a frame without data.
    TPageAssembler assembler;
    ASSERT_TRUE(Feed(assembler, Params(SANE_FRAME_RED, 8, 2, 1, 2, false), Bytes({1, 2})));
    // A green frame 3 pixels wide after a 2-pixel red one is refused, and a grey frame that ends
    // with no data fails, so no page is left.
    EXPECT_FALSE(assembler.BeginFrame(Params(SANE_FRAME_GREEN, 8, 3, 1, 3, false)));
    EXPECT_FALSE(Feed(assembler, Params(SANE_FRAME_GRAY, 8, 2, 2, 2), QByteArray()));
    EXPECT_TRUE(assembler.TakePage().isNull());
}

TEST(SaneFramesTest, ProgressFollowsTheDataOfTheFrame) {
    TPageAssembler assembler;
    ASSERT_TRUE(assembler.BeginFrame(Params(SANE_FRAME_GRAY, 8, 4, 4, 4)));
    EXPECT_EQ(assembler.Percent(), 0);
    const QByteArray half(8, '\x7F');
    assembler.AddData(reinterpret_cast<const unsigned char*>(half.constData()), 8);
    // 8 of the 4 × 4 = 16 expected bytes give 50; an unknown height gives -1 because there is no
    // total to measure against.
    EXPECT_EQ(assembler.Percent(), 50);
    ASSERT_TRUE(assembler.BeginFrame(Params(SANE_FRAME_GRAY, 8, 4, -1, 4)));
    EXPECT_EQ(assembler.Percent(), -1);
}
