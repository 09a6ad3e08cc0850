/*
 * Tests TMagickImage against the real image library, which TMagickTest binds once for the suite,
 * with every input written into a fresh sandbox folder. Several tests reach past the class with
 * dlopen and RTLD_NOLOAD, which only finds the library when the class has already loaded it, to
 * read its resource counters and limits or to call its functions directly. The cases cover loading
 * over a loaded picture and what memory that frees, formats and file names, geometry operations,
 * streams, refusal of oversized, non-regular or unlisted input, orientation, metadata and colour
 * profiles.
 */
#include "PhotoFixtures.h"
#include "TestSupport.h"
#include "engine/ImageMagickAPI.h"
#include "engine/MagickImage.h"
#include "platform/Exceptions.h"
#include "platform/ImageMemory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace ZVTest;

namespace {

class MagickImageTest : public TMagickTest {
protected:
    // Google Test builds a new fixture for each test, so each test gets its own folder.
    TSandBox FBox;
};

// The format a file really holds, told by its first bytes.
QByteArray ReaderFormat(const QString& path) {
    QFile file(path);
    // A file that cannot be opened, or whose first eight bytes match none of the five signatures,
    // gives an empty result.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(8);
    if (head.startsWith("\xFF\xD8"))
        return "jpeg";
    if (head.startsWith("\x89PNG"))
        return "png";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith("GIF8"))
        return "gif";
    // The TIFF signatures contain a zero byte, so their length is given; from a plain C string
    // QByteArray would stop at the zero.
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    return {};
}

// Two frames of 2 x 2 pixels, built byte by byte: Qt cannot write an animated GIF.
QByteArray TwoFrameGif() {
    const QByteArray header = QByteArray::fromHex("474946383961020002008000000000ffffff");
    const QByteArray frame =
        QByteArray::fromHex("21f90400000000002c00000000020002000002028451003b").chopped(1);
    return header + frame + frame + QByteArray::fromHex("3b");
}

// The pixel memory the library counts as in use; what an image list holds is released with it.
MagickSizeType LibraryPixelMemory() {
    // RLIMIT_NOLOAD is not used here; RTLD_NOLOAD returns null when the library is not loaded, and
    // then, as when the symbol is missing, the result is 0.
    void* library = dlopen(ImageMagickAPI::DefaultLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return 0;
    auto inUse =
        reinterpret_cast<decltype(&::GetMagickResource)>(dlsym(library, "GetMagickResource"));
    const MagickSizeType bytes = inUse ? inUse(MemoryResource) : 0;
    dlclose(library);
    return bytes;
}

// A picture whose pixel cache does not fit in memory may spill to the temporary folder, but
// only so far: a small /tmp does not fill for one picture.
TEST_F(MagickImageTest, OnePicturesDiskCacheIsBounded) {
    // The image is built before the lookup so that RTLD_NOLOAD finds the library.
    TMagickImage image; // binds the library and sets its limits
    void* library = dlopen(ImageMagickAPI::DefaultLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto limit = reinterpret_cast<decltype(&::GetMagickResourceLimit)>(
        dlsym(library, "GetMagickResourceLimit"));
    ASSERT_NE(limit, nullptr);
    // At most 256 MiB (256 << 20 bytes) of disk cache for a picture.
    EXPECT_LE(limit(DiskResource), MagickSizeType(256) << 20);
    dlclose(library);
}

TEST_F(MagickImageTest, ASecondLoadReplacesTheFirstAndReleasesIt) {
    QFile gif(FBox.File(QStringLiteral("two.gif")));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(TwoFrameGif());
    gif.close();
    const QString large = FBox.WriteImage(QStringLiteral("large.png"), 640, 480);
    const QString small = FBox.WriteImage(QStringLiteral("small.jpg"), 64, 48);
    const QString text = FBox.WriteText(QStringLiteral("text.png"), "not a picture\n");
    auto fromFile = [](TMagickImage& image, const QString& path) { image.LoadFromFile(path); };
    auto fromStream = [](TMagickImage& image, const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        image.LoadFromStream(file);
    };
    struct TCase {
        const char* Name;
        QString First;
        QString Second;
        std::function<void(TMagickImage&, const QString&)> Load;
        QSize Size;
        int Frames;
    };
    const TCase cases[] = {
        {"file over file", large, small, fromFile, {64, 48}, 1},
        {"file over frames", gif.fileName(), large, fromFile, {640, 480}, 1},
        {"frames over file", large, gif.fileName(), fromFile, {2, 2}, 1},
        {"unreadable over file", large, text, fromFile, {0, 0}, 0},
        {"stream over stream", large, small, fromStream, {64, 48}, 1},
        {"unreadable stream over stream", large, text, fromStream, {0, 0}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Memory is measured per case: secondAlone is what the second file adds when loaded alone,
        // and loading it over the first must add exactly that, so the first picture's pixels have
        // been released.
        const MagickSizeType before = LibraryPixelMemory();
        MagickSizeType secondAlone = 0;
        {
            TMagickImage image;
            c.Load(image, c.Second);
            // A failed load, as for the text file, adds nothing, so secondAlone is 0 and the
            // replaced picture must leave nothing behind either.
            secondAlone = LibraryPixelMemory() - before;
        }
        {
            TMagickImage image;
            c.Load(image, c.First);
            ASSERT_FALSE(image.GetEmpty());
            c.Load(image, c.Second);
            EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), c.Size);
            EXPECT_EQ(image.ImageCount(), c.Frames);
            EXPECT_EQ(LibraryPixelMemory() - before, secondAlone)
                << "the first picture's pixels are still held";
        }
        // Once both objects are gone, the library's count is back where the case started.
        EXPECT_EQ(LibraryPixelMemory(), before);
#if defined(__SANITIZE_ADDRESS__)
        // A leak check after each case ties any leak report to that case.
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
    }
}

TEST_F(MagickImageTest, LargePixelCachesLiveOnMappingsOfTheirOwn) {
    // The 1200 x 900 picture needs a mapping of its own, while the 40 x 30 picture and its 20 x 15
    // resize add none; after the scope every mapping is gone.
    const size_t before = MappedImageBlockCount();
    {
        TMagickImage image;
        image.Assign(MakeImage(1200, 900));
        ASSERT_EQ(image.GetWidth(), 1200);
        EXPECT_GT(MappedImageBlockCount(), before);
        TMagickImage small;
        small.Assign(MakeImage(40, 30));
        const size_t withLarge = MappedImageBlockCount();
        small.Resize(20, 15, TMagickImage::FilterMethod, TMagickImage::LanczosFilter, 1.0);
        EXPECT_EQ(MappedImageBlockCount(), withLarge) << "a small picture got a mapping";
    }
    EXPECT_EQ(MappedImageBlockCount(), before);
}

TEST_F(MagickImageTest, LoadsAndSavesEveryOutputFormat) {
    struct TCase {
        const char* Extension;
        const char* Format;
        QByteArray Expected;
    };
    // Each format name is spelt differently (lower case, with a dot, upper case), and Expected is
    // checked against the written bytes, not the file name.
    const TCase cases[] = {{"jpg", "jpg", "jpeg"},
                           {"png", ".png", "png"},
                           {"bmp", "BMP", "bmp"},
                           {"gif", "gif", "gif"},
                           {"tif", "TIFF", "tiff"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Extension);
        // The same in.png is rewritten on each pass.
        const QString source = FBox.WriteImage(QStringLiteral("in.png"), 64, 48);
        TMagickImage image;
        image.LoadFromFile(source);
        ASSERT_EQ(image.GetWidth(), 64);
        ASSERT_EQ(image.GetHeight(), 48);
        image.SetFormat(QString::fromLatin1(c.Format));
        const QString target = FBox.File(QStringLiteral("out.") + QLatin1String(c.Extension));
        EXPECT_TRUE(image.SaveToFile(target));
        EXPECT_EQ(ReaderFormat(target), c.Expected);
        TMagickImage back;
        back.LoadFromFile(target);
        EXPECT_EQ(back.GetWidth(), 64);
        EXPECT_EQ(back.GetHeight(), 48);
    }
}

TEST_F(MagickImageTest, FilesThatAreNotImagesLeaveTheObjectEmpty) {
    // A text file with an image extension and a file that does not exist: neither throws, both
    // leave the object empty, and saving writes no file.
    for (const QString& path : {FBox.WriteText(QStringLiteral("notes.jpg"), "just some text\n"),
                                FBox.File(QStringLiteral("missing.png"))}) {
        TMagickImage image;
        EXPECT_NO_THROW(image.LoadFromFile(path));
        EXPECT_TRUE(image.GetEmpty());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_FALSE(image.SaveToFile(FBox.File(QStringLiteral("never.png"))));
        EXPECT_FALSE(QFile::exists(FBox.File(QStringLiteral("never.png"))));
    }
}

TEST_F(MagickImageTest, EmptyObjectBehavesAsEmptyEverywhere) {
    TMagickImage image;
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_EQ(image.ImageCount(), 0);
    EXPECT_EQ(image.GetImage(0), nullptr);
    TBitmap bitmap(5, 5, BitmapFormat);
    image.AssignTo(bitmap);
    EXPECT_EQ(bitmap.width(), 0);
    EXPECT_EQ(bitmap.height(), 0);
    // On an empty object resizing, bordering and blurring do nothing, while SetWidth throws
    // EAbstractError.
    image.Resize(10, 10, TMagickImage::FilterMethod, TMagickImage::LanczosFilter, 1.0);
    image.Border(3, 0, 0);
    image.Blur(1, 1);
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_THROW(image.SetWidth(3), EAbstractError);
}

TEST_F(MagickImageTest, OnlyTheFirstFrameIsRead) {
    // A thousand frames: only the first is ever used, so only the first is decoded.
    const QByteArray header = QByteArray::fromHex("474946383961020002008000000000ffffff");
    const QByteArray frame =
        QByteArray::fromHex("21f90400000000002c00000000020002000002028451003b").chopped(1);
    QFile gif(FBox.File(QStringLiteral("anim.gif")));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    // The same frame is repeated 1000 times; loading must still give one frame of 2 pixels width,
    // by file and by stream.
    gif.write(header + frame.repeated(1000) + QByteArray::fromHex("3b"));
    gif.close();

    TMagickImage image;
    image.LoadFromFile(gif.fileName());
    EXPECT_EQ(image.ImageCount(), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    // Indexes past the only frame, or negative, give null instead of failing.
    EXPECT_EQ(image.GetImage(1), nullptr);
    EXPECT_EQ(image.GetImage(-1), nullptr);

    QFile stream(gif.fileName());
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    TMagickImage streamed;
    streamed.LoadFromStream(stream);
    EXPECT_EQ(streamed.ImageCount(), 1);

    TMagickImage copy;
    copy.Assign(image);
    EXPECT_EQ(copy.ImageCount(), 1);
    // Resizing the source to 4 x 4 leaves the copy at 2 pixels width.
    image.Resize(4, 4, TMagickImage::SampleMethod, 0, 1.0);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(copy.GetWidth(), 2) << "the copy is independent of its source";
}

TEST_F(MagickImageTest, ResizeBorderAndRotateGiveTheExpectedGeometry) {
    const QString source = FBox.WriteImage(QStringLiteral("p.png"), 100, 80, QColor(0, 200, 0));
    struct TCase {
        const char* Name;
        std::function<void(TMagickImage&)> Apply;
        QSize Expected;
    };
    // The last three arguments of Resize are passed as numbers; only the results are checked: the
    // magnify case ignores the asked 1 x 1 and doubles 100 x 80 to 200 x 160. A border of 5 adds 5
    // on each side (100 + 2 × 5 = 110, 80 + 10 = 90), a frame of 4 gives 108 x 88, and a 90° turn
    // swaps the sides.
    const TCase cases[] = {
        {"filtered resize",
         [](TMagickImage& i) { i.Resize(50, 40, 2, TMagickImage::LanczosFilter, 1.0); },
         {50, 40}},
        {"sampled resize", [](TMagickImage& i) { i.Resize(37, 11, 3, 0, 1.0); }, {37, 11}},
        {"scaled resize", [](TMagickImage& i) { i.Resize(20, 16, 4, 0, 1.0); }, {20, 16}},
        {"magnify", [](TMagickImage& i) { i.Resize(1, 1, 0, 0, 1.0); }, {200, 160}},
        {"border", [](TMagickImage& i) { i.Border(5, 0x0000FF, 0); }, {110, 90}},
        {"frame", [](TMagickImage& i) { i.Border(4, 0x0000FF, 1); }, {108, 88}},
        {"rotate", [](TMagickImage& i) { i.Rotate(90.0); }, {80, 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMagickImage image;
        image.LoadFromFile(source);
        c.Apply(image);
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), c.Expected);
        EXPECT_EQ(image.ImageCount(), 1);
    }
}

TEST_F(MagickImageTest, BorderUsesTheGivenColourAroundTheUnchangedPicture) {
    TMagickImage image;
    image.Assign(MakeImage(100, 80, QColor(0, 200, 0)));
    image.Border(5, 0x0000FF, 0); // red
    TBitmap bitmap;
    image.AssignTo(bitmap);
    ASSERT_EQ(bitmap.size(), QSize(110, 90));
    EXPECT_EQ(bitmap.format(), BitmapFormat);
    // Corners and the pixel at (4, 45), inside the 5-pixel left border, are red; (5, 5) is the
    // first pixel of the green picture.
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(109, 89), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(4, 45), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(5, 5), QColor(0, 200, 0));
}

TEST_F(MagickImageTest, CompositeDrawsTheOverlayOnlyWhereItIsPlaced) {
    TMagickImage image;
    image.Assign(MakeImage(60, 40, Qt::white));
    TBitmap before;
    image.AssignTo(before);

    TMagickImage empty;
    // An empty overlay is refused with false and leaves every pixel as before.
    EXPECT_FALSE(image.Composite(empty, QPoint(5, 5), 1));
    TBitmap unchanged;
    image.AssignTo(unchanged);
    EXPECT_EQ(unchanged, before);

    TMagickImage overlay;
    QImage red(10, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    overlay.Assign(red);
    EXPECT_TRUE(image.Composite(overlay, QPoint(7, 9), 1));
    TBitmap after;
    image.AssignTo(after);
    // The changed area is exactly the 10 x 6 overlay at (7, 9), so nothing outside it was touched.
    EXPECT_EQ(ChangedArea(before, after), QRect(7, 9, 10, 6));
    EXPECT_EQ(after.pixelColor(8, 10), QColor(Qt::red));
}

TEST_F(MagickImageTest, AnnotateDrawsTheWholeTextLiterally) {
    const QString font = TestFontFile(QStringLiteral("DejaVuSans.ttf"));
    // Gives the box of pixels that drawing the text changes, drawn in black at size 20 at (10, 10)
    // with the fixed test font, so results do not depend on the fonts installed.
    auto drawn = [&](const QString& text) {
        TMagickImage image;
        image.Assign(MakeImage(400, 60, Qt::white));
        TBitmap before;
        image.AssignTo(before);
        image.Annotate(text, QPoint(10, 10), 1, 0x000000, 20, font);
        TBitmap after;
        image.AssignTo(after);
        return ChangedArea(before, after);
    };
    const QRect plain = drawn(QStringLiteral("Bob"));
    ASSERT_FALSE(plain.isEmpty()) << "annotate must change pixels";
    EXPECT_GE(plain.left(), 10);
    EXPECT_GE(plain.top(), 10);
    const QRect quoted = drawn(QStringLiteral("Bob's photos"));
    // "Bob's photos" is four times the length of "Bob"; if drawing stopped at the quote the width
    // would stay near that of "Bob", well under three times it.
    EXPECT_GT(quoted.width(), plain.width() * 3) << "the text after the quote was not drawn";
    // Backslash, percent sign and quotes must all be drawn as characters, so this text too must
    // come out well over three times as wide.
    const QRect tricky = drawn(QStringLiteral("a\\b 100% ' fill 'red"));
    EXPECT_GT(tricky.width(), plain.width() * 3);
}

TEST_F(MagickImageTest, QualityReachesTheJpegWriterAndClearRestoresDefaults) {
    const QString source = FBox.WriteImage(QStringLiteral("q.png"), 64, 64);
    TMagickImage image;
    image.LoadFromFile(source);
    image.SetFormat(QStringLiteral("JPG"));
    image.SetQuality(70);
    EXPECT_EQ(image.Format(), QStringLiteral("JPG"));
    const QString target = FBox.File(QStringLiteral("q.jpg"));
    ASSERT_TRUE(image.SaveToFile(target));
    TMagickImage back;
    back.LoadFromFile(target);
    ASSERT_FALSE(back.GetEmpty());
    // The quality the JPEG writer used is read back from the loaded file's image data.
    EXPECT_EQ(back.GetImage(0)->quality, 70u);

    image.Clear();
    EXPECT_TRUE(image.GetEmpty());
    // Clear empties the picture and sets quality back to 0 and the format to empty.
    EXPECT_EQ(image.Quality(), 0) << "the library's default quality";
    EXPECT_EQ(image.Format(), QString());
}

TEST_F(MagickImageTest, SetFormatNormalisesNames) {
    for (const char* name : {"jpg", "JPG", ".jpg"}) {
        TMagickImage image;
        image.SetFormat(QString::fromLatin1(name));
        // "jpg", "JPG" and ".jpg" all become "JPG".
        EXPECT_EQ(image.Format(), QStringLiteral("JPG")) << name;
    }
}

TEST_F(MagickImageTest, OutputNamesAreTakenLiterally) {
    const QString source = FBox.WriteImage(QStringLiteral("s.png"), 20, 10);
    TMagickImage image;
    image.LoadFromFile(source);
    // Brackets, a percent sequence and a coder prefix in the name: each file must be written as
    // PNG under exactly that name, and four files in the folder (s.png and these three) show none
    // went elsewhere.
    for (const QString& name : {QStringLiteral("photo[1].png"), QStringLiteral("50%d off.png"),
                                QStringLiteral("gif:trick.png")}) {
        EXPECT_TRUE(image.SaveToFile(FBox.File(name))) << name.toStdString();
        EXPECT_EQ(ReaderFormat(FBox.File(name)), QByteArray("png")) << name.toStdString();
    }
    EXPECT_EQ(QDir(FBox.Path()).entryList(QDir::Files).size(), 4);
}

TEST_F(MagickImageTest, StreamsDecodeFromThePositionAndRefuseEmptyStreams) {
    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    TMagickImage image;
    try {
        // An empty stream throws EInvalidGraphic with this message instead of loading nothing.
        image.LoadFromStream(empty);
        FAIL() << "an empty stream was accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream size must be defined."));
    }

    QByteArray bytes("junk");
    QBuffer png(&bytes);
    png.open(QIODevice::ReadWrite);
    // The PNG is written after four bytes of junk and the position put back to 4: decoding starts
    // at the position, and a memory stream is left there.
    png.seek(4);
    MakeImage(30, 20).save(&png, "PNG");
    png.seek(4);
    image.LoadFromStream(png);
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(png.pos(), 4) << "a memory stream is read in place";

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    image.SetFormat(QStringLiteral("BMP"));
    // SaveToStream writes in the format set by SetFormat, here BMP.
    image.SaveToStream(out);
    EXPECT_TRUE(out.data().startsWith("BM"));
}

TEST_F(MagickImageTest, BitmapRoundTripKeepsPixelsAndChannelOrder) {
    QImage source = MakeImage(16, 8, Qt::white);
    source.setPixelColor(0, 0, QColor(255, 0, 0));
    source.setPixelColor(15, 7, QColor(0, 0, 255));
    TMagickImage image;
    image.Assign(source);
    TBitmap bitmap;
    image.AssignTo(bitmap);
    ASSERT_EQ(bitmap.size(), QSize(16, 8));
    // Red stays at (0, 0) and blue at (15, 7), so red and blue are not swapped on the way in or
    // out.
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(15, 7), QColor(0, 0, 255));

    QImage canvas(32, 16, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        // Draw scales the 16 x 8 picture onto the 32 x 16 canvas; its top-left pixel stays red.
        image.Draw(painter, canvas.rect());
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(MagickImageTest, PingTellsTheSizeAndAHintDecodesJpegReduced) {
    const QString jpeg = FBox.WriteImage(QStringLiteral("big.jpg"), 800, 600);
    TMagickImage image;
    // PingSize gives the size without decoding: 800 x 600 for the JPEG, an invalid size for text,
    // and the object stays empty.
    EXPECT_EQ(image.PingSize(jpeg), QSize(800, 600));
    EXPECT_FALSE(image.PingSize(FBox.WriteText(QStringLiteral("t.jpg"), "text")).isValid());
    EXPECT_TRUE(image.GetEmpty()) << "ping loads nothing";

    // With a 200 x 150 hint the JPEG is decoded reduced, but never below the hint: the width lies
    // in [200, 800).
    image.SetDecodeSizeHint(QSize(200, 150));
    image.LoadFromFile(jpeg);
    EXPECT_GE(image.GetWidth(), 200);
    EXPECT_GE(image.GetHeight(), 150);
    EXPECT_LT(image.GetWidth(), 800);

    image.Clear();
    image.LoadFromFile(jpeg);
    // After Clear the same file loads at full width again.
    EXPECT_EQ(image.GetWidth(), 800) << "Clear forgets the hint";
}

TEST_F(MagickImageTest, CopyIsExactNotARecompressedJpeg) {
    const QString source = FBox.WriteImage(QStringLiteral("c.jpg"), 120, 90, QColor(200, 30, 90));
    TMagickImage image;
    image.LoadFromFile(source);
    TMagickImage copy;
    copy.Assign(image);
    TBitmap a;
    TBitmap b;
    image.AssignTo(a);
    copy.AssignTo(b);
    // A copy of a decoded JPEG has exactly the same pixels as its source.
    EXPECT_EQ(a, b);
}

// A JPEG written by the toolkit whose frame header is patched to claim another size, padded
// with bytes after its end so that its length alone does not give it away.
QString PatchedJpeg(const TSandBox& box, const QString& name, bool progressive, const QSize& claim,
                    qint64 padding) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    EXPECT_TRUE(writer.write(picture));
    QByteArray bytes = buffer.data();
    // The frame header starts with the baseline (FF C0) or progressive (FF C2) marker; after the
    // marker, two length bytes and one precision byte, the height sits at offsets 5–6 and the
    // width at 7–8, both big-endian.
    const qsizetype frame = bytes.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    EXPECT_GT(frame, 0);
    bytes[frame + 5] = static_cast<char>(claim.height() >> 8);
    bytes[frame + 6] = static_cast<char>(claim.height() & 0xFF);
    bytes[frame + 7] = static_cast<char>(claim.width() >> 8);
    bytes[frame + 8] = static_cast<char>(claim.width() & 0xFF);
    // Zero padding after the end makes the file longer without changing what it decodes to.
    bytes.append(QByteArray(padding, '\0'));
    return box.WriteText(name, bytes);
}

TEST_F(MagickImageTest, JpegsClaimingMoreThanTheCapsOrTheirLengthAreRefused) {
    struct TCase {
        const char* Name;
        bool Progressive;
        QSize Claim;
        qint64 Padding;
        TLoadRefusal Expected;
    };
    // Decoded reduced (as thumbnails and large runs do), each passed the library's own limits.
    const TCase cases[] = {
        {"short.jpg", false, {16000, 16000}, 0, TLoadRefusal::Truncated},
        {"short-progressive.jpg", true, {12000, 9000}, 0, TLoadRefusal::Truncated},
        {"huge.jpg", false, {20000, 20000}, 800'000, TLoadRefusal::TooLarge},
        {"huge-progressive.jpg", true, {65000, 65000}, 0, TLoadRefusal::TooLarge},
        {"coefficients.jpg", true, {14000, 14000}, 400'000, TLoadRefusal::TooLarge},
        {"within.jpg", false, {4000, 3000}, 30000, TLoadRefusal::None},
    };
    for (const TCase& c : cases) {
        const QString path =
            PatchedJpeg(FBox, QString::fromLatin1(c.Name), c.Progressive, c.Claim, c.Padding);
        TMagickImage image;
        // An 84 x 84 hint decodes reduced, as for thumbnails.
        image.SetDecodeSizeHint(QSize(84, 84));
        image.LoadFromFile(path);
        EXPECT_EQ(image.Refusal(), c.Expected) << c.Name;
        EXPECT_EQ(image.GetEmpty(), c.Expected != TLoadRefusal::None) << c.Name;
        // JpegFileSize reports the size the header claims, even for a refused file.
        EXPECT_EQ(TMagickImage::JpegFileSize(path), c.Claim) << c.Name;
        if (c.Expected != TLoadRefusal::None) {
            // A refused file gives no size through PingSize either.
            EXPECT_FALSE(TMagickImage::PingSize(path).isValid()) << c.Name;
        }
    }
}

TEST_F(MagickImageTest, OnlyRegularFilesAreOpened) {
    const QString fifo = FBox.File(QStringLiteral("pipe.jpg"));
    // A FIFO, a folder and /dev/zero: each must be refused as NotARegularFile by loading, ping and
    // JPEG size alike; opening a FIFO for reading blocks until a writer comes, and /dev/zero never
    // ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, FBox.Path(), QStringLiteral("/dev/zero")}) {
        TMagickImage image;
        image.LoadFromFile(path);
        EXPECT_TRUE(image.GetEmpty()) << path.toStdString();
        EXPECT_EQ(image.Refusal(), TLoadRefusal::NotARegularFile) << path.toStdString();
        EXPECT_FALSE(TMagickImage::PingSize(path).isValid()) << path.toStdString();
        EXPECT_FALSE(TMagickImage::JpegFileSize(path).isValid()) << path.toStdString();
    }
}

TEST_F(MagickImageTest, OnlyListedFormatsAreDecodedWhateverTheName) {
    // Every coder of the library loaded, as listing its formats does: from then on it would tell
    // any of them from a file's content.
    {
        void* library = dlopen(ImageMagickAPI::DefaultLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto acquire = reinterpret_cast<decltype(&::AcquireExceptionInfo)>(
            dlsym(library, "AcquireExceptionInfo"));
        auto list = reinterpret_cast<decltype(&::GetMagickInfo)>(dlsym(library, "GetMagickInfo"));
        auto destroy = reinterpret_cast<decltype(&::DestroyExceptionInfo)>(
            dlsym(library, "DestroyExceptionInfo"));
        ASSERT_TRUE(acquire && list && destroy);
        // The exception info is only needed for the call; what matters is that listing loads every
        // coder.
        ExceptionInfo* exception = acquire();
        list("*", exception);
        destroy(exception);
        dlclose(library);
    }
    const QString red = FBox.WriteImage(QStringLiteral("red.png"), 20, 20, QColor(255, 0, 0));
    // An SVG that references red.png by its path.
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' "
                           "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' height='20'>"
                           "<image xlink:href='" +
                           QFile::encodeName(red) + "' width='20' height='20'/></svg>\n";
    struct TRefused {
        const char* Name;
        QByteArray Content;
    };
    // Each content is in a format that is neither the one its name claims nor a listed one; each
    // must be refused as UnlistedFormat when loaded by name, by ping and from a stream.
    const TRefused refused[] = {
        {"drawing.jpg", svg},
        {"drawing.png", "<?xml version='1.0'?>\n" + svg},
        {"pixels.jpg", "# ImageMagick pixel enumeration: 40,30,255,srgb\n0,0: (255,0,0)\n"},
        {"vector.gif", "viewbox 0 0 20 20\nfill red rectangle 0 0 19 19\n"},
        {"script.tif",
         "<?xml version='1.0'?><image><read filename='" + QFile::encodeName(red) + "'/></image>\n"},
        {"page.bmp", "%!PS-Adobe-3.0\n20 20 moveto\nshowpage\n"},
        {"pixmap.ico", "P6\n20 20\n255\n" + QByteArray(1200, '\x7F')},
    };
    for (const TRefused& c : refused) {
        const QString path = FBox.WriteText(QString::fromLatin1(c.Name), c.Content);
        TMagickImage image;
        image.LoadFromFile(path);
        EXPECT_TRUE(image.GetEmpty()) << c.Name;
        EXPECT_EQ(image.Refusal(), TLoadRefusal::UnlistedFormat) << c.Name;
        EXPECT_FALSE(TMagickImage::PingSize(path).isValid()) << c.Name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TMagickImage streamed;
        streamed.LoadFromStream(file);
        EXPECT_TRUE(streamed.GetEmpty()) << c.Name;
    }
    // Coder prefixes are never taken from a name.
    for (const char* prefix : {"msl:", "text:", "ephemeral:", "svg:", "txt:"}) {
        TMagickImage image;
        // A coder prefix put in front of the path, such as "msl:" + red, still gives an empty
        // object.
        image.LoadFromFile(QLatin1String(prefix) + red);
        EXPECT_TRUE(image.GetEmpty()) << prefix;
    }

    // The listed formats are read by their content, whatever the name says.
    TMagickImage source;
    source.LoadFromFile(red);
    ASSERT_EQ(source.GetWidth(), 20);
    // Each listed format is saved under a .txt name; ContentFormat must name it from the bytes
    // alone, and loading and ping must give 20 x 20 with no refusal.
    for (const char* format : {"JPEG", "PNG", "GIF", "BMP", "TIFF", "ICO"}) {
        const QString path = FBox.File(QStringLiteral("listed-%1.txt").arg(QLatin1String(format)));
        source.SetFormat(QString::fromLatin1(format));
        ASSERT_TRUE(source.SaveToFile(path)) << format;
        EXPECT_EQ(TMagickImage::ContentFormat(path), QLatin1String(format));
        TMagickImage image;
        image.LoadFromFile(path);
        EXPECT_EQ(image.GetWidth(), 20) << format;
        EXPECT_EQ(image.Refusal(), TLoadRefusal::None) << format;
        EXPECT_EQ(TMagickImage::PingSize(path), QSize(20, 20)) << format;
    }
}

TEST_F(MagickImageTest, CmykSourcesAreReadAsSrgbSoDecorationsKeepTheirColours) {
    // A CMYK JPEG made by the library itself.
    const QString cmyk = FBox.File(QStringLiteral("cmyk.jpg"));
    {
        TMagickImage source;
        source.LoadFromFile(
            FBox.WriteImage(QStringLiteral("blue.png"), 120, 90, QColor(30, 60, 200)));
        ASSERT_FALSE(source.GetEmpty());
        void* library = dlopen(ImageMagickAPI::DefaultLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto transform = reinterpret_cast<decltype(&::TransformImageColorspace)>(
            dlsym(library, "TransformImageColorspace"));
        ASSERT_NE(transform, nullptr);
        // The blue picture is turned into CMYK in place through the library itself before it is
        // saved as JPEG.
        transform(source.GetImage(0), CMYKColorspace);
        dlclose(library);
        source.SetFormat(QStringLiteral("JPEG"));
        ASSERT_TRUE(source.SaveToFile(cmyk));
    }
    // A 16-bit picture with transparency goes first, as in a run.
    const QString deep = FBox.File(QStringLiteral("deep.png"));
    // A 16-bit picture with transparency, loaded and worked before the CMYK one.
    QImage rgba64(64, 64, QImage::Format_RGBA64);
    rgba64.fill(QColor(10, 200, 30, 120));
    ASSERT_TRUE(rgba64.save(deep));
    TMagickImage watermark;
    watermark.LoadFromFile(FBox.WriteImage(QStringLiteral("mark.png"), 40, 40, QColor(255, 0, 0)));
    ASSERT_FALSE(watermark.GetEmpty());

    // One run works the deep picture with the watermark, then loads the CMYK JPEG, which must
    // arrive as sRGB, draws the watermark on it and saves it.
    auto run = [&](const QString& output) {
        TMagickImage first;
        first.LoadFromFile(deep);
        first.Composite(watermark, QPoint(5, 5), 1);
        first.SaveToFile(FBox.File(QStringLiteral("deep-out.png")));
        TMagickImage image;
        image.LoadFromFile(cmyk);
        EXPECT_EQ(image.GetImage(0)->colorspace, sRGBColorspace);
        EXPECT_TRUE(image.Composite(watermark, QPoint(10, 10), 1));
        image.SetFormat(QStringLiteral("JPEG"));
        EXPECT_TRUE(image.SaveToFile(output));
        return ReadAll(output);
    };
    const QByteArray once = run(FBox.File(QStringLiteral("once.jpg")));
    const QByteArray twice = run(FBox.File(QStringLiteral("twice.jpg")));
    ASSERT_FALSE(once.isEmpty());
    // Two runs must give identical bytes, so the first picture leaves no state behind that changes
    // the second.
    EXPECT_EQ(once, twice);

    QImage output;
    ASSERT_TRUE(output.loadFromData(once));
    // (30, 30) lies inside the 40 x 40 watermark placed at (10, 10), which covers 10 to 49, so it
    // must be strongly red; (100, 80) lies outside, where the blue picture must still be blue by a
    // margin of over 80.
    const QColor mark = output.pixelColor(30, 30);
    EXPECT_GE(mark.red(), 180) << mark.name().toStdString();
    EXPECT_LE(mark.green(), 50) << mark.name().toStdString();
    EXPECT_LE(mark.blue(), 50) << mark.name().toStdString();
    const QColor picture = output.pixelColor(100, 80);
    EXPECT_GT(picture.blue(), picture.red() + 80) << picture.name().toStdString();
}

TEST_F(MagickImageTest, EveryOrientationIsTurnedUprightAndWrittenAsUpright) {
    const QSize upright(64, 48);
    // Orientations 0 to 8, where 0 writes no orientation tag; only orientations above 1 get XMP
    // too.
    for (int orientation = 0; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = FBox.File(QStringLiteral("o%1.jpg").arg(orientation));
        TPhotoMetadata metadata;
        metadata.Orientation = orientation;
        metadata.Xmp = orientation > 1;
        ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(upright, orientation), metadata));
        int header = -1;
        // JpegFileSize gives the stored size and fills in the header's orientation; OrientedSize
        // turns the stored size into the upright one.
        const QSize stored = TMagickImage::JpegFileSize(path, nullptr, &header);
        EXPECT_EQ(header, orientation);
        EXPECT_EQ(OrientedSize(stored, orientation), upright);

        TMagickImage image;
        image.LoadFromFile(path);
        ASSERT_FALSE(image.GetEmpty());
        EXPECT_EQ(image.Orientation(), orientation);
        // AutoOrient returns the orientation it found and leaves the picture marked upright.
        EXPECT_EQ(image.AutoOrient(), orientation);
        EXPECT_EQ(image.Orientation(), UprightOrientation);
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), upright);
        TBitmap bitmap;
        image.AssignTo(bitmap);
        // Each corner of the fixture's picture holds its mark in the upright order.
        EXPECT_EQ(CornerIndices(bitmap), (std::array<int, 4>{0, 1, 2, 3}));

        // The copy on disk says upright too, in EXIF and in XMP, so no viewer turns it again.
        const QString output = FBox.File(QStringLiteral("o%1-out.jpg").arg(orientation));
        image.SetFormat(QStringLiteral("JPG"));
        ASSERT_TRUE(image.SaveToFile(output));
        TMagickImage written;
        written.LoadFromFile(output);
        // A file without a tag is still written without one (0); any other becomes upright.
        EXPECT_EQ(written.Orientation(), orientation ? UprightOrientation : 0);
        int writtenHeader = -1;
        EXPECT_EQ(TMagickImage::JpegFileSize(output, nullptr, &writtenHeader), upright);
        EXPECT_EQ(writtenHeader, orientation ? UprightOrientation : 0);
        if (metadata.Xmp) {
            EXPECT_TRUE(written.Profile(QStringLiteral("xmp")).contains("tiff:Orientation=\"1\""));
            // Besides saying 1, the XMP holds no trace of the old value; orientation 1 has no XMP,
            // so this check never sees "1" against "1".
            EXPECT_FALSE(written.Profile(QStringLiteral("xmp"))
                             .contains("tiff:Orientation=\"" + QByteArray::number(orientation)));
        }
    }
}

TEST_F(MagickImageTest, OrientationsFiveToEightSwapTheSides) {
    // Only 5 to 8 swap the sides; 0 and 9 leave 6 x 4 as it is.
    for (int orientation = 0; orientation <= 9; ++orientation)
        EXPECT_EQ(OrientedSize(QSize(6, 4), orientation),
                  orientation >= 5 && orientation <= 8 ? QSize(4, 6) : QSize(6, 4))
            << orientation;
}

TEST_F(MagickImageTest, MetadataRemovalKeepsOnlyTheColourProfile) {
    // An Adobe RGB profile, so a kept profile can be told from an sRGB default.
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ASSERT_FALSE(adobe.isEmpty());
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    metadata.GpsDatum = "ZVGPSDATUM";
    metadata.Xmp = true;
    metadata.Iptc = true;
    metadata.Comment = "ZVCOMMENT";
    metadata.IccProfile = adobe;
    const QString path = FBox.File(QStringLiteral("phone.jpg"));
    ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(QSize(48, 64), 6), metadata));
    const QByteArray traces[] = {"ZVGPSDATUM", "ZVCOMMENT", "Test Camera Owner",
                                 "A caption from the agency"};

    // Each of JPG and PNG is saved with metadata kept and stripped: four outputs.
    for (const char* format : {"JPG", "PNG"}) {
        for (bool strip : {false, true}) {
            SCOPED_TRACE(std::string(format) + (strip ? " stripped" : " kept"));
            TMagickImage image;
            image.LoadFromFile(path);
            ASSERT_FALSE(image.GetEmpty());
            EXPECT_EQ(image.ColourProfile(), adobe);
            image.AutoOrient();
            if (strip)
                image.StripMetadata();
            image.SetFormat(QLatin1String(format));
            const QString output =
                FBox.File(QStringLiteral("out-%1-%2").arg(strip).arg(QLatin1String(format)));
            ASSERT_TRUE(image.SaveToFile(output));
            const QByteArray bytes = ReadAll(output);
            TMagickImage written;
            written.LoadFromFile(output);
            ASSERT_FALSE(written.GetEmpty());
            // The colour profile goes along either way, so the colours stay as they were.
            EXPECT_EQ(written.ColourProfile(), adobe);
            if (strip) {
                // Stripped output holds only the "icc" profile, none of the trace texts, and no
                // PNG EXIF or text chunk.
                EXPECT_EQ(written.ProfileNames(), QStringList{QStringLiteral("icc")});
                for (const QByteArray& trace : traces)
                    EXPECT_FALSE(bytes.contains(trace)) << trace.constData();
                for (const char* chunk : {"eXIf", "tEXt", "zTXt", "iTXt"})
                    EXPECT_FALSE(bytes.contains(chunk)) << chunk;
            } else {
                // The user's choice: what the camera wrote goes along, the location included.
                // (The library reads no EXIF back from a PNG, so the bytes are searched.)
                EXPECT_TRUE(bytes.contains("ZVGPSDATUM"));
                EXPECT_TRUE(written.ProfileNames().contains(QStringLiteral("xmp")));
            }
        }
    }
}

TEST_F(MagickImageTest, AnOtherColourProfileIsConvertedIntoSrgbOnRequest) {
    // Only a real sRGB profile counts; Adobe RGB, bytes that are no profile and an empty array do
    // not.
    EXPECT_TRUE(TMagickImage::IsSRGBProfile(QColorSpace(QColorSpace::SRgb).iccProfile()));
    EXPECT_FALSE(TMagickImage::IsSRGBProfile(QColorSpace(QColorSpace::AdobeRgb).iccProfile()));
    EXPECT_FALSE(TMagickImage::IsSRGBProfile(QByteArray("not a profile")));
    EXPECT_FALSE(TMagickImage::IsSRGBProfile({}));

    const QColor colour(60, 170, 90);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(colour);
    for (const QColorSpace::NamedColorSpace space : {QColorSpace::AdobeRgb, QColorSpace::SRgb}) {
        SCOPED_TRACE(static_cast<int>(space));
        TPhotoMetadata metadata;
        metadata.IccProfile = QColorSpace(space).iccProfile();
        const QString path =
            FBox.File(QStringLiteral("profile%1.jpg").arg(static_cast<int>(space)));
        ASSERT_TRUE(WritePhoto(path, picture, metadata));
        TMagickImage image;
        image.LoadFromFile(path);
        TBitmap before;
        image.AssignTo(before);
        // ConvertToSRGB returns true only when it changed the picture, and the profile is sRGB
        // afterwards either way.
        const bool converted = image.ConvertToSRGB();
        EXPECT_EQ(converted, space != QColorSpace::SRgb);
        EXPECT_TRUE(TMagickImage::IsSRGBProfile(image.ColourProfile()));
        TBitmap after;
        image.AssignTo(after);
        // What the toolkit makes of the same colours, converted on its own.
        QImage expected = before;
        expected.setColorSpace(QColorSpace(space));
        expected.convertToColorSpace(QColorSpace::SRgb);
        const QColor want = expected.pixelColor(16, 16);
        const QColor got = after.pixelColor(16, 16);
        // Each channel must be within 3 of what Qt makes of the same pixels from the same source
        // space.
        EXPECT_LE(std::abs(got.red() - want.red()), 3) << got.name().toStdString();
        EXPECT_LE(std::abs(got.green() - want.green()), 3) << got.name().toStdString();
        EXPECT_LE(std::abs(got.blue() - want.blue()), 3) << got.name().toStdString();
        if (converted) {
            // A converted picture must differ from what was loaded, so an untouched picture cannot
            // pass.
            EXPECT_NE(got, before.pixelColor(16, 16));
        }
    }
}

} // namespace
