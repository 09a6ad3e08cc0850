/*
 * Checks how picture files become list thumbnails: the fitting rectangle inside a square cell, the
 * cell drawn on white inside a one-pixel frame, and the fallback index a failed file gives.
 * Reduced and whole decodes are compared through PSNR, and files whose headers alone exceed the
 * memory budget must be refused before the image library is called. Further tests cover the
 * blocking TMemoryBudget, content in unlisted formats, the lists of TListPictures, orientation
 * tags and a held TThumbnailLoader.
 */
#include "PhotoFixtures.h"
#include "TestSupport.h"
#include "engine/MagickImage.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/ListPictures.h"
#include "mainwindow/Thumbnail.h"
#include "mainwindow/ThumbnailLoader.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>

using namespace ZVTest;

// Declared in the global namespace, where QRect is, so googletest finds it and failed comparisons
// print x, y and size rather than raw bytes.
void PrintTo(const QRect& r, std::ostream* out) {
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

const QSize Cell(ThumbnailCellSize, ThumbnailCellSize);

// The bounding box of the pixels inside the frame that are not white.
QRect PictureArea(const QImage& cell) {
    // Skips the outer ring of one pixel, where the frame lies, and unions a 1 x 1 rectangle per
    // non-white pixel with alpha masked off; an all-white inside gives a null rectangle. For
    // example, 400 x 200 drawn at (0, 21, 84, 42) leaves (1, 21, 82, 42).
    QRect area;
    for (int y = 1; y < cell.height() - 1; ++y)
        for (int x = 1; x < cell.width() - 1; ++x)
            if ((cell.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Walks all four edges with one index that runs over the width, so it expects a square cell, as
// Cell is.
bool FramedInSilver(const QImage& cell) {
    for (int i = 0; i < cell.width(); ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, cell.height() - 1), QPoint(0, i),
                               QPoint(cell.width() - 1, i)})
            if ((cell.pixel(p) & 0xFFFFFF) != (ThumbnailFrameColour & 0xFFFFFF))
                return false;
    return true;
}

TEST(ThumbnailRect, FitsAndCentresWithRoundedSides) {
    struct TCase {
        QSize Picture;
        QRect Drawn;
    };
    // 400 x 200 scales by 84/400 to 84 x 42, centred at y = (84 - 42)/2 = 21. 1601 x 1203 gives a
    // height of 63.1, rounded to 63, and y = 10.5, kept at 10. Small pictures grow, so 1 x 1 fills
    // the cell.
    const TCase cases[] = {
        {{400, 200}, {0, 21, 84, 42}},    {{200, 400}, {21, 0, 42, 84}},
        {{300, 300}, {0, 0, 84, 84}},     {{1, 1}, {0, 0, 84, 84}},
        {{3, 2}, {0, 14, 84, 56}},        {{168, 1}, {0, 41, 84, 1}}, // 0.5 rounds up
        {{169, 1}, {0, 42, 84, 0}},       {{1000, 1}, {0, 42, 84, 0}},
        {{1, 1000}, {42, 0, 0, 84}},      {{1601, 1203}, {0, 10, 84, 63}},
        {{20000, 19999}, {0, 0, 84, 84}},
    };
    for (const TCase& c : cases) {
        const QRect drawn = ThumbnailRect(c.Picture, Cell);
        EXPECT_EQ(drawn, c.Drawn) << c.Picture.width() << " x " << c.Picture.height();
    }
    EXPECT_TRUE(ThumbnailRect({0, 10}, Cell).isNull());
}

class ThumbnailTest : public TMagickTest {};

TEST_F(ThumbnailTest, DrawsThePictureFittedOnWhiteInASilverFrame) {
    TSandBox box;
    struct TCase {
        const char* File;
        QSize Size;
        QRect Inside; // the drawn rectangle less the frame's ring
    };
    const TCase cases[] = {
        {"wide.png", {400, 200}, {1, 21, 82, 42}},
        {"tall.png", {200, 400}, {21, 1, 42, 82}},
        {"square.bmp", {300, 300}, {1, 1, 82, 82}},
        {"small.png", {30, 20}, {1, 14, 82, 56}},
    };
    TImageList list(ThumbnailCellSize, ThumbnailCellSize);
    int expectedIndex = 0;
    for (const TCase& c : cases) {
        const QString path = box.WriteImage(QString::fromLatin1(c.File), c.Size.width(),
                                            c.Size.height(), QColor(200, 40, 40));
        // On success the call returns the new cell's index, counting up from 0. The third argument
        // is what a failure gives, so -7 cannot be mistaken for a made thumbnail.
        const int index = MakeThumbnail(path, list, -7);
        ASSERT_EQ(index, expectedIndex++) << c.File;
        const QImage cell = list.Image(index);
        ASSERT_EQ(cell.size(), Cell);
        EXPECT_EQ(PictureArea(cell), c.Inside) << c.File;
        EXPECT_TRUE(FramedInSilver(cell)) << c.File;
        const QColor middle = cell.pixelColor(42, 42);
        EXPECT_GT(middle.red(), 100) << c.File;
        EXPECT_LT(middle.green(), 80) << c.File;
    }
}

TEST_F(ThumbnailTest, AHairlineImageLeavesTheCellWhite) {
    TSandBox box;
    // 1000 x 1 scales to a height of 84/1000 = 0.08, rounded to 0, so nothing is drawn, yet a cell
    // is still made at index 0.
    const QString path = box.WriteImage(QStringLiteral("line.png"), 1000, 1, Qt::black);
    TImageList list(ThumbnailCellSize, ThumbnailCellSize);
    const int index = MakeThumbnail(path, list, -1);
    ASSERT_EQ(index, 0);
    const QImage cell = list.Image(index);
    EXPECT_TRUE(PictureArea(cell).isNull());
    EXPECT_TRUE(FramedInSilver(cell));
}

TEST_F(ThumbnailTest, TransparentPartsShowTheCellsWhite) {
    TSandBox box;
    // Clear all over but for a red square in the middle.
    QImage picture(84, 84, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(32, 32, 20, 20, Qt::red);
    const QString path = box.File(QStringLiteral("clear.png"));
    ASSERT_TRUE(picture.save(path));
    const QImage cell = RenderThumbnail(path, Cell, TThumbnailDecode::Full);
    ASSERT_FALSE(cell.isNull());
    EXPECT_EQ(cell.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(cell.pixel(42, 42)), 255);
    EXPECT_LT(qGreen(cell.pixel(42, 42)), 10);
}

TEST_F(ThumbnailTest, FilesWithoutAPictureGiveTheFailureIndex) {
    TSandBox box;
    const QString text = box.WriteText(QStringLiteral("photo.jpg"), "no picture here\n");
    const QString empty = box.WriteText(QStringLiteral("empty.png"), QByteArray());
    TImageList list(ThumbnailCellSize, ThumbnailCellSize);
    // A text file named as a JPEG, an empty file, a missing path and a folder each give back the
    // fallback 5 and add nothing to the list.
    for (const QString& path : {text, empty, box.File(QStringLiteral("missing.jpg")), box.Path()})
        EXPECT_EQ(MakeThumbnail(path, list, 5), 5) << path.toStdString();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ThumbnailTest, ReducedJpegDecodingGivesTheSamePicture) {
    TSandBox box;
    const QSize sizes[] = {{1600, 1200}, {1203, 1601}, {2400, 500}, {700, 170}};
    for (const QSize& size : sizes) {
        const QString path =
            box.File(QStringLiteral("photo%1x%2.jpg").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(MakePhoto(size.width(), size.height(), 7).save(path, "JPEG", 90));
        const QImage whole = RenderThumbnail(path, Cell, TThumbnailDecode::Full);
        const QImage reduced = RenderThumbnail(path, Cell, TThumbnailDecode::Reduced);
        ASSERT_FALSE(whole.isNull());
        ASSERT_FALSE(reduced.isNull());
        const QRect drawn = ThumbnailRect(size, Cell);
        EXPECT_EQ(PictureArea(reduced), PictureArea(whole)) << size.width();
        EXPECT_EQ(PictureArea(whole), drawn & QRect(1, 1, 82, 82)) << size.width();
        EXPECT_GE(Psnr(whole, reduced), 30.0) << size.width() << " x " << size.height();
    }
}

// Headers alone, as a hostile file brings them: a progressive greyscale JPEG claiming
// 16000 x 16000 (just under the coefficient cap) and a PNG claiming 16000 x 8000.
QByteArray ProgressiveGreyJpegHeader() {
    return QByteArray::fromHex("ffd8"
                               "ffc2000b083e803e8001011100"
                               "ffda0008010100003f00") +
           QByteArray(512, '\x55');
}

// The CRC-32 a PNG chunk ends with.
quint32 PngCrc(const QByteArray& bytes) {
    // A bitwise CRC-32. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so
    // the polynomial is XORed in only for set bits. The register starts at all ones and is
    // inverted at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length field counts the data alone, hence the size less the 4 type bytes. The CRC covers
// type and data but not the length, and both are written big-endian.
QByteArray PngChunk(const QByteArray& typeAndData) {
    QByteArray length(4, '\0');
    qToBigEndian(quint32(typeAndData.size() - 4), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(PngCrc(typeAndData), crc.data());
    return length + typeAndData + crc;
}

QByteArray WidePngHeader() {
    return QByteArray::fromHex("89504e470d0a1a0a") +
           PngChunk(QByteArray::fromHex("49484452"
                                        "00003e8000001f400800000000")) +
           PngChunk(QByteArray::fromHex("49444154"
                                        "789c030000000001")) +
           PngChunk(QByteArray::fromHex("49454e44"));
}

TEST_F(ThumbnailTest, PicturesBeyondTheWholeMemoryBudgetAreRefusedUndecoded) {
    TSandBox box;
    const QString jpeg = box.WriteText(QStringLiteral("grey.jpg"), ProgressiveGreyJpegHeader());
    const QString png = box.WriteText(QStringLiteral("zeros.png"), WidePngHeader());
    for (const QString& path : {jpeg, png}) {
        SCOPED_TRACE(path.toStdString());
        // The cost is judged from the header alone, and for both files it exceeds the whole
        // budget.
        EXPECT_GT(ThumbnailDecodeBytes(path, Cell), ThumbnailMemoryBudget);
        const int loads = TMagickImage::LoadFromFileCount();
        EXPECT_TRUE(RenderThumbnail(path, Cell).isNull());
        // The load counter is unchanged, so the refusal came before the image library saw the
        // file.
        EXPECT_EQ(TMagickImage::LoadFromFileCount(), loads) << "the library was never asked";
        EXPECT_EQ(ThumbnailMemory().Reserved(), 0);
    }
    // A photo of an everyday size costs a small part of it, and is made.
    const QString photo = box.File(QStringLiteral("photo.jpg"));
    QImage picture(1600, 1200, QImage::Format_RGB888);
    picture.fill(QColor(30, 90, 160));
    ASSERT_TRUE(picture.save(photo, "JPEG", 80));
    EXPECT_GT(ThumbnailDecodeBytes(photo, Cell), 0);
    EXPECT_LT(ThumbnailDecodeBytes(photo, Cell), ThumbnailMemoryBudget / 16);
    EXPECT_FALSE(RenderThumbnail(photo, Cell).isNull());
    EXPECT_EQ(ThumbnailMemory().Reserved(), 0);
}

// A decode that does not fit waits for the others to give their memory back.
TEST(MemoryBudget, ADecodeOverWhatIsLeftWaitsForRoom) {
    // With 70 of 100 reserved, a request for 50 would reach 120, so it blocks on another thread
    // rather than failing.
    TMemoryBudget budget(100);
    ASSERT_TRUE(budget.Reserve(70));
    std::future<bool> second = std::async(std::launch::async, [&] { return budget.Reserve(50); });
    // The second thread is known to be waiting before the checks, so the timeout below shows
    // blocking, not a thread that has not started yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return budget.Waiting() == 1; }, 10000));
    EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(budget.Reserved(), 70);
    budget.Release(70);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(second.get());
    EXPECT_EQ(budget.Reserved(), 50);
    // 101 exceeds the whole budget, so no release could satisfy it, and it fails at once instead
    // of waiting.
    EXPECT_FALSE(budget.Reserve(101)) << "more than the whole budget is refused at once";
    EXPECT_EQ(budget.Reserved(), 50);
}

TEST_F(ThumbnailTest, JpegsBeyondTheLibraryLimitsStillGetThumbnails) {
    // Wider than the library lets it decode whole: only a reduced decode reads it.
    TSandBox box;
    const QString path = box.File(QStringLiteral("panorama.jpg"));
    QImage panorama(16800, 900, QImage::Format_RGB888);
    panorama.fill(QColor(30, 90, 160));
    ASSERT_TRUE(panorama.save(path, "JPEG", 80));
    EXPECT_TRUE(RenderThumbnail(path, Cell, TThumbnailDecode::Full).isNull());
    const QImage reduced = RenderThumbnail(path, Cell, TThumbnailDecode::Reduced);
    ASSERT_FALSE(reduced.isNull());
    // Centring gives y = (84 - 5)/2 = 39.5, kept at 39, and the frame trims the width to 82 from x
    // = 1.
    EXPECT_EQ(PictureArea(reduced), QRect(1, 39, 82, 5)); // 900 * 84 / 16800 = 4.5 -> 5
}

// Has the library load every coder it has, as listing its formats does: from then on it would
// tell any of them from a file's content.
void LoadEveryLibraryCoder() {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so this loads
    // nothing new. An ASSERT here returns from this helper only, and the test then goes on.
    void* library = dlopen("libMagickCore-6.Q16.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto acquire = reinterpret_cast<void* (*)()>(dlsym(library, "AcquireExceptionInfo"));
    auto list =
        reinterpret_cast<const void* (*)(const char*, void*)>(dlsym(library, "GetMagickInfo"));
    auto destroy = reinterpret_cast<void* (*)(void*)>(dlsym(library, "DestroyExceptionInfo"));
    ASSERT_TRUE(acquire && list && destroy);
    void* exception = acquire();
    list("*", exception);
    destroy(exception);
    dlclose(library);
}

TEST_F(ThumbnailTest, ContentOfUnlistedFormatsGivesNoThumbnailWhateverItsName) {
    LoadEveryLibraryCoder();
    TSandBox box;
    const QString red = box.WriteImage(QStringLiteral("red.png"), 30, 30, QColor(255, 0, 0));
    // Pixel-enumeration text, an SVG drawing and an SVG that refers to red.png by its path, each
    // saved under a .jpg name.
    const QByteArray cases[] = {
        "# ImageMagick pixel enumeration: 300,170,255,srgb\n0,0: (255,0,0)\n",
        "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='170'>"
        "<rect width='300' height='170' fill='red'/></svg>\n",
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='30' height='30'><image xlink:href='" +
            QFile::encodeName(red) + "' width='30' height='30'/></svg>\n",
    };
    TImageList list(ThumbnailCellSize, ThumbnailCellSize);
    int n = 0;
    for (const QByteArray& content : cases) {
        const QString path = box.WriteText(QStringLiteral("picture%1.jpg").arg(n++), content);
        // Both entry points refuse each file: the render gives a null image, the list call gives
        // the fallback 5, and the list stays empty.
        EXPECT_TRUE(RenderThumbnail(path, Cell, TThumbnailDecode::Full).isNull()) << content.data();
        EXPECT_EQ(MakeThumbnail(path, list, 5), 5) << content.data();
    }
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ThumbnailTest, LargePicturesOfEveryFormatAreReducedInTheLibrary) {
    // The library's own reduction gives the cell the same picture as a whole copy would.
    TSandBox box;
    for (const char* extension : {"png", "bmp", "jpg"}) {
        const QString path = box.File(QStringLiteral("large.%1").arg(QLatin1String(extension)));
        // The same generated photo is saved as PNG, BMP and JPEG. The reference is made from a
        // fresh copy, scaled by Qt into the drawn rectangle on white.
        ASSERT_TRUE(MakePhoto(1800, 1200, 3).save(path));
        const QImage thumbnail = RenderThumbnail(path, Cell);
        ASSERT_FALSE(thumbnail.isNull()) << extension;
        const QImage whole = MakePhoto(1800, 1200, 3);
        QImage expected(Cell, QImage::Format_RGB32);
        expected.fill(Qt::white);
        const QRect drawn = ThumbnailRect(whole.size(), Cell);
        QPainter(&expected).drawImage(
            drawn.topLeft(),
            whole.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        EXPECT_EQ(PictureArea(thumbnail), drawn & QRect(1, 1, 82, 82)) << extension;
        // The comparison shrinks the drawn rectangle by one pixel on each side, leaving out the
        // frame and the picture's outermost pixels.
        EXPECT_GE(Psnr(thumbnail.copy(drawn.adjusted(1, 1, -1, -1)),
                       expected.copy(drawn.adjusted(1, 1, -1, -1))),
                  25.0)
            << extension;
    }
}

TEST_F(ThumbnailTest, PicturesByStyleExtensionAndContent) {
    TSandBox box;
    TListPictures pictures;
    // Each of the three lists starts with two placeholder pictures: 16 x 16 icons in LVImageList,
    // and cell-sized ones in DefThumbIL, which ThumbIL starts as a copy of.
    ASSERT_EQ(pictures.LVImageList.Count(), 2);
    ASSERT_EQ(pictures.DefThumbIL.Count(), 2);
    ASSERT_EQ(pictures.ThumbIL.Count(), 2);
    EXPECT_EQ(pictures.LVImageList.Image(0).size(), QSize(16, 16));
    EXPECT_EQ(pictures.DefThumbIL.Image(1).size(), Cell);
    EXPECT_NE(pictures.DefThumbIL.Image(0), pictures.DefThumbIL.Image(1));
    EXPECT_NE(pictures.LVImageList.Image(0), pictures.LVImageList.Image(1));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pictures.ThumbIL.Image(i), pictures.DefThumbIL.Image(i));

    const TListEntry textAsJpg =
        MakeListEntry(box.WriteText(QStringLiteral("photo.jpg"), "not a picture"));
    const TListEntry notes = MakeListEntry(box.WriteText(QStringLiteral("notes.txt"), "x"));
    const TListEntry image = MakeListEntry(box.WriteImage(QStringLiteral("real.PNG"), 40, 30));
    struct TCase {
        const TListEntry* Entry;
        int Style;
        bool Make;
        int Fallback;
        int Expected;
    };
    // In Details style an icon is picked by name, so photo.jpg holding text still gets
    // ImagePicture. In Thumbnails style with making asked, failed content gives DocumentPicture,
    // and without making the fallback is returned. Styles 2 and -1 give -1.
    const TCase cases[] = {
        {&textAsJpg, ListStyleThumbnails, true, 1, DocumentPicture},
        {&textAsJpg, ListStyleDetails, true, 0, ImagePicture},
        {&notes, ListStyleDetails, false, 1, DocumentPicture},
        {&image, ListStyleDetails, true, 0, ImagePicture},
        {&image, ListStyleThumbnails, false, 1, 1},
        {&notes, ListStyleThumbnails, false, 0, 0},
        {&image, 2, true, 1, -1},
        {&image, -1, false, 0, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(pictures.GetEntryImageIndex(*c.Entry, c.Style, c.Make, c.Fallback), c.Expected)
            << c.Entry->Name.toStdString() << " style " << c.Style;
    // None of the calls above added a thumbnail: the Details calls made none, and the failed make
    // added nothing.
    EXPECT_EQ(pictures.ThumbIL.Count(), 2) << "no thumbnail was made so far";

    // Thumbnails follow the placeholders, in the order made.
    EXPECT_EQ(pictures.GetEntryImageIndex(image, ListStyleThumbnails, true, 0), 2);
    // Each make appends a new thumbnail, even for the same entry again, so the second call gives
    // 3.
    EXPECT_EQ(pictures.GetEntryImageIndex(image, ListStyleThumbnails, true, 0), 3);
    // The failed file gives 0, the value the earlier case names DocumentPicture, not its fallback
    // 1.
    EXPECT_EQ(pictures.GetEntryImageIndex(textAsJpg, ListStyleThumbnails, true, 1), 0);
    EXPECT_EQ(pictures.ThumbIL.Count(), 4);
    pictures.ResetThumbnails();
    EXPECT_EQ(pictures.ThumbIL.Count(), 2);
    EXPECT_EQ(pictures.ThumbIL.Image(1), pictures.DefThumbIL.Image(1));
}

class ThumbnailOrientationTest : public TMagickTest {
protected:
    TSandBox FBox;
};

TEST_F(ThumbnailOrientationTest, PhotosStandAsTheirOrientationSays) {
    // A phone's portrait photo, 300 x 400 as seen: large enough for the reduced decode.
    const QSize upright(300, 400);
    // 300 x 400 is bound by its height: the width is 300 x 84/400 = 63, centred at x = 10.5, kept
    // at 10.
    const QRect drawn = ThumbnailRect(upright, Cell);
    ASSERT_EQ(drawn, QRect(10, 0, 63, 84));
    // Orientations 0 to 8 and both decodes: every stored variant must come out with its four
    // corners in the order 0 to 3 within the drawn rectangle.
    for (int orientation = 0; orientation <= 8; ++orientation) {
        TPhotoMetadata metadata;
        metadata.Orientation = orientation;
        const QString path = FBox.File(QStringLiteral("o%1.jpg").arg(orientation));
        ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(upright, orientation), metadata));
        for (TThumbnailDecode decode : {TThumbnailDecode::Reduced, TThumbnailDecode::Full}) {
            SCOPED_TRACE(QStringLiteral("orientation %1, %2")
                             .arg(orientation)
                             .arg(decode == TThumbnailDecode::Reduced ? "reduced" : "whole")
                             .toStdString());
            const QImage cell = RenderThumbnail(path, Cell, decode);
            ASSERT_FALSE(cell.isNull());
            EXPECT_EQ(PictureArea(cell),
                      drawn.intersected(QRect(1, 1, 82, 82))); // inside the frame
            EXPECT_EQ(CornerIndices(cell.copy(drawn)), (std::array<int, 4>{0, 1, 2, 3}));
        }
    }
}

} // namespace

TEST(ThumbnailLoader, AHeldLoaderMakesNothingUntilLetGoAndClosesWithRequestsWaiting) {
    std::atomic<bool> letGo{false};
    std::atomic<int> madeWhileHeld{0};
    std::atomic<int> made{0};
    // The make function runs on worker threads, hence atomics for the counters it shares with the
    // test.
    auto loader = std::make_unique<TThumbnailLoader>(QSize(16, 16), [&](const QString&) {
        if (!letGo)
            ++madeWhileHeld;
        ++made;
        QImage thumbnail(4, 4, QImage::Format_RGB32);
        thumbnail.fill(Qt::red);
        return thumbnail;
    });
    QSignalSpy ready(loader.get(), &TThumbnailLoader::Ready);
    loader->SetHeld(true);
    for (int tag = 0; tag < 4; ++tag)
        loader->Request(QStringLiteral("photo%1.jpg").arg(tag), tag);
    // The workers have picked the requests up by the time the queue is drained.
    QCoreApplication::processEvents();
    EXPECT_EQ(loader->Pending(), 4);
    // Set before releasing, so any make that starts after the release is not counted as made while
    // held.
    letGo = true;
    loader->SetHeld(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 4; }, 20000));
    EXPECT_EQ(madeWhileHeld.load(), 0);

    // Held again with requests waiting: closing the list neither waits for a let-go nor
    // makes them.
    loader->SetHeld(true);
    for (int tag = 0; tag < 3; ++tag)
        loader->Request(QStringLiteral("later%1.jpg").arg(tag), tag);
    // Destroying the loader with three requests held returns without a release, and made stays at
    // 4, so none of them ran.
    loader.reset();
    EXPECT_EQ(made.load(), 4);
}
