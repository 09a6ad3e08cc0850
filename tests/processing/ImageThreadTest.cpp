/*
 * Tests the image-processing job in three layers. First come the pure size and budget rules:
 * FitToBox, the three decode-size choices, FitsPrepareBudget, OutputSize and BudgetQuality. Next,
 * TImageThread is run over one file per call, and its outputs are read back from Resized
 * Images/<size>/ under the output folder. Last, TRunJob runs over a list of entries; the fixture
 * listens to its ImageDone signal to drop handled entries, record progress and request a stop.
 * Failures come back in TRunResult with reasons meant for users. Some tests need root to mount a
 * small file system.
 */
#include "PhotoFixtures.h"
#include "PngCanvas.h"
#include "TestSupport.h"
#include "engine/ImageMagickAPI.h"
#include "engine/MagickImage.h"
#include "platform/Exceptions.h"
#include "processing/ImageThread.h"
#include "processing/RunJob.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

using namespace ZVTest;

namespace {

// Each row is source, box and expected size. The first rows chain what a cascade gives: 1600x1200
// becomes 600x450, then 350x263, then 100x75. Fitting 1600x1200 straight into the Medium box gives
// 350x262 instead. A 1x1000 source keeps a width of 1 where 0.095 would round to nothing, and a
// zero-sized source throws.
TEST(FitToBox, KeepsTheAspectRatioWithExtendedPrecisionAndHalvesToEven) {
    struct TCase {
        QSize Source;
        QSize Box;
        QSize Expected;
    };
    const TCase cases[] = {
        {{1600, 1200}, {600, 600}, {600, 450}},
        {{600, 450}, {350, 325}, {350, 263}},   // 350/600 as a double lies just above 7/12
        {{1600, 1200}, {350, 325}, {350, 262}}, // exactly 262.5: halves to even
        {{350, 263}, {100, 95}, {100, 75}},
        {{1024, 768}, {600, 600}, {600, 450}},
        {{50, 40}, {100, 95}, {100, 80}},
        {{600, 600}, {600, 600}, {600, 600}},
        {{1, 1000}, {100, 95}, {1, 95}}, // never narrower than one pixel
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitToBox(c.Source.width(), c.Source.height(), c.Box.width(), c.Box.height()),
                  c.Expected)
            << c.Source.width() << "x" << c.Source.height();
    EXPECT_THROW(FitToBox(0, 0, 100, 95), EZVError);
}

// The expected values are decode hints handed to the library, not decoded sizes; the test further
// down checks what the library makes of them. An empty size means no reduction. For 1000x1000 and
// a 501 wide output, half would be 500 wide. 800x600 halved is 400x300, which does not hold
// 600x450. Sources past the library's limits, such as 20000x15000, still get a hint.
TEST(ReducedDecodeSize, HalvesWhileTheOutputFitsAndGoesFurtherWithAMargin) {
    struct TCase {
        QSize File;
        QSize Largest;
        QSize Expected;
    };
    const TCase cases[] = {
        {{2560, 1600}, {600, 375}, {853, 533}}, // 3/8: 960x600
        {{1920, 1200}, {600, 375}, {960, 600}}, // 3/8 would decode only 720x450
        {{1000, 1000}, {501, 400}, {}},         // half would not hold the output
        {{6000, 4000}, {600, 400}, {1500, 1000}},
        // The hint rounds down: rounded up, the library would take it for no reduction.
        {{5641, 3173}, {600, 338}, {1410, 793}},
        {{20000, 15000}, {600, 450}, {2500, 1875}}, // beyond the library's limits
        {{20000, 1500}, {600, 45}, {2500, 187}},
        {{800, 600}, {600, 450}, {}},
        {{20000, 15000}, {3000, 2250}, {5000, 3750}},
        {{20000, 15000}, {3400, 2250}, {6666, 5000}}, // 3/8
        {{20000, 15000}, {5100, 3400}, {10000, 7500}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReducedDecodeSize(c.File, c.Largest), c.Expected) << c.File.width();
}

// The arguments are the bytes already committed, the coefficient part of them, and the bytes and
// coefficients of the file to load. The rows set the boundary. Two large progressive photos fit
// together. A progressive photo beside a 120 MiB picture does not, nor do two 96 MiB pictures, nor
// a third photo. A load of unknown size, -1, does not fit even with nothing committed.
TEST(FitsPrepareBudget, LetsTwoLargeProgressivePhotosDecodeAtOnceButNotTwoLargePictures) {
    constexpr qint64 MiB = 1 << 20;
    struct TCase {
        const char* What;
        qint64 Committed, CommittedCoefficients, Loading, Coefficients;
        bool Fits;
    };
    const TCase cases[] = {
        {"two small photos", 30 * MiB, 0, 30 * MiB, 0, true},
        // 5640x3172 progressive, 4:2:2: 68 MiB of coefficients, 11 of pixels, 16 of file.
        {"two large progressive photos", 95 * MiB, 68 * MiB, 95 * MiB, 68 * MiB, true},
        {"a large progressive photo beside a 12-megapixel PNG", 95 * MiB, 68 * MiB, 120 * MiB, 0,
         false},
        {"two 10-megapixel PNGs", 96 * MiB, 0, 96 * MiB, 0, false},
        {"a third progressive photo", 190 * MiB, 136 * MiB, 20 * MiB, 10 * MiB, false},
        {"a file whose size is unknown", 0, 0, -1, 0, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(
            FitsPrepareBudget(c.Committed, c.CommittedCoefficients, c.Loading, c.Coefficients),
            c.Fits)
            << c.What;
}

// Of the reductions 1/8, 1/4, 3/8 and 1/2, the smallest whose decode holds the largest output on
// both sides is chosen; if none does, the size is empty. For 6000x4000 and a 751 wide output, an
// eighth is 750, so a quarter, 1500x1000. For 1000x750, even half is only 500 wide, so it is
// decoded whole. Values are hints: 1920x1200 at 3/8 decodes 720x450 but is asked as 640x400.
TEST(FastDecodeSize, TakesTheSmallestReductionThatStillHoldsTheLargestOutput) {
    struct TCase {
        QSize File;
        QSize Largest;
        QSize Expected;
    };
    const TCase cases[] = {
        {{6000, 4000}, {600, 400}, {750, 500}},   // 1/8
        {{6000, 4000}, {751, 400}, {1500, 1000}}, // 1/4
        {{2560, 1600}, {600, 375}, {640, 400}},
        {{1920, 1200}, {600, 375}, {640, 400}}, // 3/8
        {{1600, 1200}, {600, 450}, {533, 400}}, // 3/8 decodes 600x450: the output itself
        {{1600, 1200}, {601, 450}, {800, 600}}, // 1/2
        {{1000, 750}, {600, 450}, {}},
        {{20000, 15000}, {600, 450}, {2500, 1875}},
        {{5641, 3173}, {600, 338}, {705, 396}},
        {{7, 5}, {1, 1}, {1, 1}}, // an eighth would be no pixel at all: a quarter
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FastDecodeSize(c.File, c.Largest), c.Expected) << c.File.width();
}

// Uses three odd-sized JPEGs with hints from both rules, a fifth of the file, and no hint at all.
// For each, the size the library decodes must equal what JpegDecodedSize predicts for that hint.
TEST_F(TMagickTest, TheDecodedSizeIsTheOneTheLibraryDecodesForEveryHint) {
    TSandBox box;
    // Odd sizes, where rounding the hint or the eighths the wrong way shows.
    for (const QSize file : {QSize(1283, 965), QSize(965, 1283), QSize(1600, 1200)}) {
        // The same path is overwritten for each file size.
        const QString path = box.File(QStringLiteral("odd.jpg"));
        ASSERT_TRUE(MakePhoto(file.width(), file.height()).save(path, "JPEG", 80));
        const QList<QSize> hints = {ReducedDecodeSize(file, {300, 200}),
                                    FastDecodeSize(file, {150, 150}),
                                    FastDecodeSize(file, {300, 300}),
                                    FastDecodeSize(file, {420, 420}),
                                    FastDecodeSize(file, {600, 600}),
                                    {file.width() / 5, file.height() / 5},
                                    {}};
        for (const QSize& hint : hints) {
            TMagickImage image;
            image.SetDecodeSizeHint(hint);
            image.LoadFromFile(path);
            EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), JpegDecodedSize(file, hint))
                << file.width() << " hint " << hint.width() << "x" << hint.height();
        }
    }
}

// Orientations 5 to 8 turn the picture a quarter, so the seen size is the stored one swapped. The
// choice is made on the seen size and the hint is returned in stored terms. Take 6000x4000 stored
// and a 3100x2100 box. Orientation 1 sees 6000x4000, fitted to 3100x2067, which half (3000 wide)
// cannot hold, so the file is decoded whole. Orientation 6 sees 4000x6000, fitted to 1400x2100,
// which half (2000x3000 seen) holds, so the hint is 3000x2000 as stored. Orientation 0 counts as
// upright.
TEST(SourceDecodeSize, IsChosenOnThePictureAsSeenAndGivenAsStored) {
    struct TCase {
        int Orientation;
        QList<QSize> Boxes;
        QSize Expected;
    };
    const QSize file(6000, 4000);
    const TCase cases[] = {
        {1, {{600, 600}, {350, 325}, {100, 95}}, {1500, 1000}},
        {6, {{600, 600}, {350, 325}, {100, 95}}, {1500, 1000}},
        // A wide box: the upright landscape needs the whole file, the portrait does not.
        {1, {{3100, 2100}}, {}},
        {6, {{3100, 2100}}, {3000, 2000}},
        {8, {{3100, 2100}}, {3000, 2000}},
        {3, {{3100, 2100}}, {}},
        // A tall box: the other way round.
        {1, {{2100, 3100}}, {3000, 2000}},
        {5, {{2100, 3100}}, {}},
        {0, {{2100, 3100}}, {3000, 2000}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SourceDecodeSize(file, c.Orientation, c.Boxes), c.Expected) << c.Orientation;
    // An empty file size gives an empty hint whatever the orientation and boxes.
    EXPECT_EQ(SourceDecodeSize({}, 6, {{600, 600}}), QSize());
}

// With NoEnlarge, a picture inside the box on both sides keeps its own size. Without it, or when
// one side passes the box, the result is that of FitToBox.
TEST(OutputSize, KeepsAPictureThatFitsAtItsOwnSizeOnlyWhenAsked) {
    struct TCase {
        QSize From, Box;
        bool NoEnlarge;
        QSize Expected;
    };
    const TCase cases[] = {
        {{640, 400}, {1600, 1600}, false, FitToBox(640, 400, 1600, 1600)},
        {{640, 400}, {1600, 1600}, true, {640, 400}},
        {{640, 400}, {640, 400}, true, {640, 400}},
        // Larger than the box on one side: fitted as always.
        {{640, 400}, {600, 600}, true, FitToBox(640, 400, 600, 600)},
        {{640, 400}, {1600, 300}, true, FitToBox(640, 400, 1600, 300)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OutputSize(c.From, c.Box, c.NoEnlarge), c.Expected)
            << c.From.width() << "x" << c.From.height() << " in " << c.Box.width() << "x"
            << c.Box.height() << " " << c.NoEnlarge;
}

// The callback returns 100 bytes per quality step and logs each quality it is asked for. The
// result never passes the asked quality. When even the floor does not fit, fits is false and the
// result is the floor, or the asked quality if that is lower; the rows 70/1000 fitting and 70/999
// not put the floor at 10. Otherwise the output fits, is at most one step below the best fitting
// quality, and takes no more than eight encodes.
TEST(BudgetQuality, FindsTheBestQualityThatFitsWithinOneStepInAFewEncodes) {
    struct TCase {
        int Quality;
        qint64 Budget;
        bool Fits;
    };
    // Sizes grow with the quality, 100 bytes a step, as encoders roughly do.
    const TCase cases[] = {
        {70, 7000, true}, {70, 100000, true}, {70, 5550, true}, {100, 2345, true},
        {70, 1000, true}, {70, 999, false},   {8, 700, false},  {8, 800, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Budget);
        QList<int> tried;
        bool fits = false;
        const int quality = BudgetQuality(
            c.Quality, c.Budget,
            [&](int q) {
                tried << q;
                return qint64(q) * 100;
            },
            &fits);
        EXPECT_EQ(fits, c.Fits);
        EXPECT_LE(quality, c.Quality);
        if (!c.Fits) {
            EXPECT_EQ(quality, std::min(c.Quality, MinBudgetQuality));
            continue;
        }
        // The best quality that fits: for example, a budget of 5550 allows 55, so 54 or 55 passes.
        const int best = static_cast<int>(std::min<qint64>(c.Quality, c.Budget / 100));
        EXPECT_LE(qint64(quality) * 100, c.Budget);
        EXPECT_GE(quality, best - 1);
        EXPECT_LE(tried.size(), 8) << "a search, not a walk over every quality";
    }
}

// FSource is one image object handed to every job and cleared after each run, so each Process call
// starts from an empty source.
class ImageThreadTest : public TMagickTest {
protected:
    void SetUp() override {
        // Outputs go under out/ in the sandbox, and the job writes below it into Resized
        // Images/<size>/.
        FSettings.OUTPUT_FOLDER = FBox.Path() + QStringLiteral("/out/");
        QDir().mkpath(FSettings.OUTPUT_FOLDER);
        FSource = std::make_unique<TMagickImage>();
    }

    // Runs the job over one file and returns the sizes written, keyed by size folder.
    void Process(quint8 flags, const QString& path, const TMagickImage* watermark = nullptr) {
        // The attachments are copied and the source is cleared on both paths, so a run that throws
        // still leaves the fixture ready for the next call before the exception reaches the test.
        TImageThread job(flags, FSettings, FSource.get(), watermark);
        const auto keep = [&] {
            FAttachments = job.Attachments();
            FSource->Clear();
        };
        try {
            job.ProcessImage(path);
        } catch (...) {
            keep();
            throw;
        }
        keep();
    }

    // Builds one output's path: Resized Images, then the size folder, then the file name.
    QString Output(const QString& folder, const QString& name) const {
        return FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/") + folder +
               QLatin1Char('/') + name;
    }

    // Reads the size from the file's header through QImageReader, without decoding the image into
    // a picture.
    static QSize SizeOf(const QString& path) {
        QImageReader reader(path);
        return reader.size();
    }

    static int JpegQuality(const QString& path) {
        TMagickImage image;
        image.LoadFromFile(path);
        // The quality the library reports for the first frame, or -1 when nothing was loaded.
        return image.GetEmpty() ? -1 : static_cast<int>(image.GetImage(0)->quality);
    }

    TSandBox FBox;
    TSettings FSettings;
    std::unique_ptr<TMagickImage> FSource;
    QStringList FAttachments;
};

TEST_F(ImageThreadTest, EverySizeIsFittedIntoItsBox) {
    const QString photo = FBox.WriteImage(QStringLiteral("Photo.png"), 1600, 1200);
    struct TCase {
        const char* Name;
        quint8 Flags;
        bool HighQuality;
        QSize Large, Medium, Thumb;
    };
    // A border adds 3 pixels on each side, so 6 to each dimension. The cascade fits each size from
    // the previous one, giving a Medium of 263 from the 600x450 Large. With an annotation, each
    // size comes from a copy of the source, so 1600x1200 gives exactly 262.5, rounded to 262.
    const TCase cases[] = {
        {"cascade, sampled", RunFit, false, {600, 450}, {350, 263}, {100, 75}},
        {"cascade, filtered", RunFit, true, {600, 450}, {350, 263}, {100, 75}},
        {"each from a copy", RunFit | RunAnnotation, false, {600, 450}, {350, 262}, {100, 75}},
        {"border 3", RunFit | RunBorder, false, {606, 456}, {356, 268}, {106, 81}},
    };
    // Set for every row, but only the row with RunBorder draws it.
    FSettings.BORDER_WIDTH = 3;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FSettings.RQ_HIGH = c.HighQuality;
        Process(c.Flags, photo);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_Photo.jpg"))),
                  c.Large);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Medium"), QStringLiteral("Medium_Photo.jpg"))),
                  c.Medium);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_Photo.jpg"))),
                  c.Thumb);
    }
}

TEST_F(ImageThreadTest, SmallAndExactImagesAreFittedToo) {
    FSettings.PROCESS_LARGE = false;
    FSettings.PROCESS_MEDIUM = false;
    // With only thumbnails on, 50x40 is enlarged by two to 100x80 in the 100x95 box, so small
    // pictures are fitted up as well as down.
    Process(RunFit, FBox.WriteImage(QStringLiteral("small.png"), 50, 40));
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_small.jpg"))),
              QSize(100, 80));

    FSettings.PROCESS_LARGE = true;
    FSettings.PROCESS_THUMB = false;
    // 600x600 in the 600x600 box stays as it is, and 1024x768 scales by 600/1024 to 600x450.
    Process(RunFit, FBox.WriteImage(QStringLiteral("square.png"), 600, 600));
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_square.jpg"))),
              QSize(600, 600));
    Process(RunFit, FBox.WriteImage(QStringLiteral("xga.png"), 1024, 768));
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_xga.jpg"))),
              QSize(600, 450));
}

TEST_F(ImageThreadTest, QualityIsSetOnlyForTheExactFormatNameJPG) {
    const QString photo = FBox.WriteImage(QStringLiteral("q.png"), 300, 200);
    FSettings.PROCESS_MEDIUM = false;
    FSettings.PROCESS_THUMB = false;
    FSettings.JPG_QUALITY = 70;
    Process(RunFit, photo);
    const QString jpg = Output(QStringLiteral("Large"), QStringLiteral("Large_q.jpg"));
    EXPECT_EQ(JpegQuality(jpg), 70);

    // The quality is applied only for the exact upper-case name. The output still keeps the .jpg
    // name and JPEG content.
    FSettings.OUTPUT_FORMAT = QStringLiteral("jpg");
    // Removing the first file means a run that wrote nothing fails the quality check instead of
    // reading the earlier file.
    QFile::remove(jpg);
    Process(RunFit, photo);
    const int quality = JpegQuality(jpg);
    EXPECT_GT(quality, 0) << "lower-case jpg still writes JPEG";
    EXPECT_NE(quality, 70) << "but no quality is set";

    // PNG writes a .png output, which the reader recognises as PNG.
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    Process(RunFit, photo);
    QImageReader png(Output(QStringLiteral("Large"), QStringLiteral("Large_q.png")));
    EXPECT_EQ(png.format(), QByteArray("png"));
}

TEST_F(ImageThreadTest, EveryInputFormatGivesEverySizeInEveryOutputFormat) {
    // CornerIndices must read 0, 1, 2, 3 from the Large outputs made from this picture, so a turn
    // or flip on any path shows.
    const QImage picture = StoredCornerPhoto(QSize(200, 150), UprightOrientation);
    const QStringList inputs = {"JPEG", "PNG", "WEBP", "HEIC", "AVIF"};
    // Small boxes: the AVIF encoder is slow.
    FSettings.LARGE_WIDTH = 160;
    // In a 160x160 box the 200x150 source fits at 160x120, then 80x60 and 40x30.
    FSettings.LARGE_HEIGHT = 160;
    FSettings.MEDIUM_WIDTH = 80;
    FSettings.MEDIUM_HEIGHT = 80;
    FSettings.THUMB_WIDTH = 40;
    FSettings.THUMB_HEIGHT = 40;
    FSettings.JPG_QUALITY = 80;
    for (const QString& input : inputs) {
        const QString source = FBox.File(QStringLiteral("from") + input + QStringLiteral(".pic"));
        ASSERT_TRUE(WriteLibraryPicture(source, picture, input)) << input.toStdString();
        for (const char* output : {"JPG", "PNG", "WEBP", "AVIF"}) {
            SCOPED_TRACE(input.toStdString() + " to " + output);
            FSettings.OUTPUT_FORMAT = QString::fromLatin1(output);
            Process(RunFit, source);
            const QString extension = QString::fromLatin1(output).toLower();
            const QString name = QStringLiteral("_from") + input + QLatin1Char('.') + extension;
            // The byte check names JPEG content jpeg, so the .jpg extension is mapped to it; the
            // other extensions equal their format names.
            const QByteArray real =
                extension == QLatin1String("jpg") ? "jpeg" : extension.toLatin1();
            const std::pair<const char*, QSize> sizes[] = {
                {"Large", {160, 120}}, {"Medium", {80, 60}}, {"Thumbnail", {40, 30}}};
            for (const auto& [folder, size] : sizes) {
                // Thumbnail outputs carry the Thumb prefix, and the other sizes carry their folder
                // name.
                const QString prefix =
                    QLatin1String(folder) == QLatin1String("Thumbnail") ? "Thumb" : folder;
                const QString path = Output(QLatin1String(folder), prefix + name);
                EXPECT_EQ(FileFormatOfBytes(path), real) << path.toStdString();
                TMagickImage written;
                written.LoadFromFile(path);
                EXPECT_EQ(QSize(written.GetWidth(), written.GetHeight()), size)
                    << path.toStdString();
                if (QLatin1String(folder) == QLatin1String("Large")) {
                    TBitmap bitmap;
                    written.AssignTo(bitmap);
                    EXPECT_EQ(CornerIndices(bitmap), (std::array<int, 4>{0, 1, 2, 3}));
                }
            }
        }
    }
}

TEST_F(ImageThreadTest, EmailModeProducesAndCollectsTheEmailSizeOnly) {
    const QString photo = FBox.WriteImage(QStringLiteral("mail.png"), 800, 600);
    // EMAIL_DIMENSION 0 picks the thumbnail, which is switched off for ordinary runs.
    FSettings.EMAIL_DIMENSION = 0;
    FSettings.PROCESS_THUMB = false;
    const QString thumb = Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_mail.jpg"));

    Process(RunFit, photo);
    EXPECT_FALSE(QFile::exists(thumb)) << "a plain run writes no disabled size";
    EXPECT_TRUE(FAttachments.isEmpty()) << "nothing of the e-mail size was written";

    // With RunEmail, the e-mail size is written even though it is switched off, and its path is
    // the only attachment.
    Process(RunFit | RunEmail, photo);
    EXPECT_TRUE(QFile::exists(thumb));
    EXPECT_EQ(FAttachments, QStringList{thumb});
}

TEST_F(ImageThreadTest, ScreenSaverModeWritesOnlyLargeIntoTheFolderItself) {
    const QString photo = FBox.WriteImage(QStringLiteral("Beach.png"), 800, 600);
    // The screen-saver run writes Large even with PROCESS_LARGE off. It goes straight into the
    // output folder, with no Resized Images tree and nothing else beside it.
    FSettings.PROCESS_LARGE = false;
    Process(RunFit | RunScreenSaver, photo);
    EXPECT_EQ(
        QDir(FSettings.OUTPUT_FOLDER).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("Large_Beach.jpg")});
    EXPECT_EQ(SizeOf(FSettings.OUTPUT_FOLDER + QStringLiteral("Large_Beach.jpg")), QSize(600, 450));
}

TEST_F(ImageThreadTest, DecorationsChangeOnlyWhereTheyArePlaced) {
    const QString photo =
        FBox.WriteImage(QStringLiteral("deco.png"), 800, 600, QColor(230, 230, 230));
    // PNG keeps the comparison exact, so only pixels a decoration touched can differ.
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    FSettings.PROCESS_MEDIUM = false;
    FSettings.PROCESS_THUMB = false;
    const QString large = Output(QStringLiteral("Large"), QStringLiteral("Large_deco.png"));
    Process(RunFit, photo);
    const QImage plain(large);
    ASSERT_EQ(plain.size(), QSize(600, 450));

    TMagickImage watermark;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    watermark.Assign(red);
    FSettings.WATERMARK_X = 25;
    FSettings.WATERMARK_Y = 35;
    // The watermark's 40x30 red block at (25, 35) must change exactly that rectangle and nothing
    // else.
    FSettings.WATERMARK_OPERATOR = 1; // Over
    Process(RunFit | RunWatermark, photo, &watermark);
    EXPECT_EQ(ChangedArea(plain, QImage(large)), QRect(25, 35, 40, 30));

    FSettings.ANNOTATION_TEXT = QStringLiteral("Zoravel");
    FSettings.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("DejaVuSans.ttf"));
    FSettings.ANNOTATION_FONT_SIZE = 20;
    FSettings.ANNOTATION_X = 50;
    FSettings.ANNOTATION_Y = 60;
    // Text placed at (50, 60) must change pixels starting within 10 pixels of that point.
    Process(RunFit | RunAnnotation, photo);
    const QRect text = ChangedArea(plain, QImage(large));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 50);
    EXPECT_GE(text.top(), 60);
    EXPECT_LT(text.left(), 60);
    EXPECT_LT(text.top(), 70);
}

TEST_F(ImageThreadTest, NoEnlargeKeepsASmallPictureAndFitsTheNextSizesFromIt) {
    const QString photo = FBox.WriteImage(QStringLiteral("small.png"), 640, 400);
    FSettings.LARGE_WIDTH = 1600;
    FSettings.LARGE_HEIGHT = 1600;
    struct TCase {
        bool NoEnlarge;
        QSize Large;
    };
    // In a 1600x1600 Large box, 640x400 would grow by 2.5 to 1600x1000. With NO_ENLARGE it stays
    // 640x400, and Medium and Thumbnail are fitted from whatever Large became.
    const TCase cases[] = {
        {false, FitToBox(640, 400, 1600, 1600)},
        {true, {640, 400}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.NoEnlarge);
        FSettings.NO_ENLARGE = c.NoEnlarge;
        Process(RunFit, photo);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_small.jpg"))),
                  c.Large);
        const QSize medium = FitToBox(c.Large.width(), c.Large.height(), 350, 325);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Medium"), QStringLiteral("Medium_small.jpg"))),
                  medium);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_small.jpg"))),
                  FitToBox(medium.width(), medium.height(), 100, 95));
    }
}

// Each row chooses which sizes get the 3 pixel border. Decorated sizes grow by 6 in each
// dimension, and undecorated ones keep their fitted size.
TEST_F(ImageThreadTest, DecorationsGoOnlyOnTheSizesChosenForThem) {
    const QString photo = FBox.WriteImage(QStringLiteral("deco.png"), 1600, 1200);
    FSettings.BORDER_WIDTH = 3;
    struct TCase {
        const char* Name;
        bool Large, Medium, Thumb;
    };
    const TCase cases[] = {
        {"every size", true, true, true},
        {"not the thumbnails", true, true, false},
        {"thumbnails only", false, false, true},
        {"none", false, false, false},
    };
    const QSize large(600, 450), medium(350, 262), thumb(100, 75);
    const QSize border(6, 6);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FSettings.DECORATE_LARGE = c.Large;
        FSettings.DECORATE_MEDIUM = c.Medium;
        FSettings.DECORATE_THUMB = c.Thumb;
        Process(RunFit | RunBorder, photo);
        // The numbers: sizes made from copies put Medium at 262, while with nothing decorated
        // Medium comes from Large at 263.
        const bool anyDecorated = c.Large || c.Medium || c.Thumb;
        // Undecorated runs cascade, which rounds Medium from the fitted Large.
        const QSize plainMedium = anyDecorated ? medium : FitToBox(600, 450, 350, 325);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_deco.jpg"))),
                  c.Large ? large + border : large);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Medium"), QStringLiteral("Medium_deco.jpg"))),
                  c.Medium ? medium + border : plainMedium);
        EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_deco.jpg"))),
                  c.Thumb ? thumb + border : thumb);
    }
}

TEST_F(ImageThreadTest, SizeBudgetsTakeTheBestQualityThatFitsOnRealPhotos) {
    QStringList photos;
    // Two desktop photos are used when present, and a made 1600x1200 JPEG at quality 95 is always
    // used.
    for (const char* name : {"Aqua.jpg", "Dune.jpg"}) {
        const QString path =
            QStringLiteral("/usr/share/backgrounds/mate/nature/") + QString::fromLatin1(name);
        if (QFileInfo::exists(path))
            photos << path;
    }
    const QString made = FBox.Path() + QStringLiteral("/made.jpg");
    ASSERT_TRUE(MakePhoto(1600, 1200).save(made, "JPEG", 95));
    photos << made;
    FSettings.JPG_QUALITY = 85;
    FSettings.RQ_HIGH = true;
    // The camera's blocks would fill a thumbnail's budget on their own.
    FSettings.STRIP_METADATA = true;
    struct TCase {
        const char* Folder;
        const char* Prefix;
        // A member pointer, so a single loop can set each size's budget field: 40, 16 and 4 KB.
        int TSettings::*Budget;
        int Kb;
    };
    const TCase cases[] = {
        {"Large", "Large_", &TSettings::LARGE_MAX_KB, 40},
        {"Medium", "Medium_", &TSettings::MEDIUM_MAX_KB, 16},
        {"Thumbnail", "Thumb_", &TSettings::THUMB_MAX_KB, 4},
    };
    for (const QString& photo : photos) {
        SCOPED_TRACE(photo.toStdString());
        const QString name = QFileInfo(photo).completeBaseName() + QStringLiteral(".jpg");
        for (const TCase& c : cases)
            FSettings.*c.Budget = c.Kb;
        ASSERT_NO_THROW(Process(RunFit, photo));
        QMap<QString, int> qualities;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Folder);
            const QString out =
                Output(QString::fromLatin1(c.Folder), QString::fromLatin1(c.Prefix) + name);
            // Every output fits its budget in bytes, and its quality is not below the floor.
            EXPECT_LE(QFileInfo(out).size(), c.Kb * 1024);
            qualities[QString::fromLatin1(c.Folder)] = JpegQuality(out);
            EXPECT_GE(qualities[QString::fromLatin1(c.Folder)], MinBudgetQuality);
        }
        // Two steps up, without a budget, no longer fits: at most one step was given away.
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Folder);
            const int quality = qualities[QString::fromLatin1(c.Folder)];
            // An output already at the asked quality gave nothing away and is skipped.
            if (quality >= FSettings.JPG_QUALITY)
                continue;
            // The settings are copied before the budgets are dropped, so they are restored after
            // each check.
            TSettings fixed = FSettings;
            FSettings.LARGE_MAX_KB = FSettings.MEDIUM_MAX_KB = FSettings.THUMB_MAX_KB = 0;
            // Capped at the asked quality, since the budgeted run never goes above it.
            FSettings.JPG_QUALITY = std::min(quality + 2, fixed.JPG_QUALITY);
            Process(RunFit, photo);
            const QString out =
                Output(QString::fromLatin1(c.Folder), QString::fromLatin1(c.Prefix) + name);
            EXPECT_GT(QFileInfo(out).size(), c.Kb * 1024) << "quality " << quality;
            FSettings = fixed;
        }
    }

    // A budget nothing fits: written at the lowest quality, and said.
    FSettings.LARGE_MAX_KB = 1;
    // Only Large gets a budget: 1 KB, which even the lowest quality passes.
    FSettings.MEDIUM_MAX_KB = FSettings.THUMB_MAX_KB = 0;
    const QString large = Output(QStringLiteral("Large"), QStringLiteral("Large_made.jpg"));
    // Removed first, so the quality read below is that of the new file.
    QFile::remove(large);
    try {
        Process(RunFit, made);
        ADD_FAILURE() << "no report";
    } catch (const EImageFailure& failure) {
        // The run throws an EImageFailure with this message, yet the file is still there below.
        EXPECT_EQ(failure.Message(), QStringLiteral("over its size budget"));
    }
    EXPECT_EQ(JpegQuality(large), MinBudgetQuality);
    // Larger than 1 KB: the budget was not met, but the output is kept.
    EXPECT_GT(QFileInfo(large).size(), 1024);
}

TEST_F(ImageThreadTest, TransparentAreasBecomeWhiteInJpeg) {
    // A fully transparent 200x100 PNG is enlarged to 600x300 as Large. JPEG has no alpha channel,
    // so the centre pixel at (300, 150) must come out near white.
    QImage clear(200, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString path = FBox.File(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(path));
    FSettings.PROCESS_MEDIUM = false;
    FSettings.PROCESS_THUMB = false;
    Process(RunFit, path);
    const QImage out(Output(QStringLiteral("Large"), QStringLiteral("Large_clear.jpg")));
    ASSERT_FALSE(out.isNull());
    EXPECT_GT(qGray(out.pixel(300, 150)), 245);
}

TEST_F(ImageThreadTest, UnreadableImagesAndUnwritableFoldersFailTheImage) {
    // Text saved under a .jpg name and a file that does not exist both throw EZVError.
    EXPECT_THROW(Process(RunFit, FBox.WriteText(QStringLiteral("text.jpg"), "not a picture")),
                 EZVError);
    EXPECT_THROW(Process(RunFit, FBox.File(QStringLiteral("gone.png"))), EZVError);

    const QString photo = FBox.WriteImage(QStringLiteral("p.png"), 400, 300);
    // The output folder lies two levels below a missing folder. The run throws, no empty path is
    // collected as an attachment, and the folder is not created.
    FSettings.OUTPUT_FOLDER = FBox.Path() + QStringLiteral("/missing/deeper/");
    FSettings.EMAIL_DIMENSION = 2;
    EXPECT_THROW(Process(RunFit | RunEmail, photo), EZVError);
    EXPECT_TRUE(FAttachments.isEmpty()) << "no empty path reaches the attachments";
    EXPECT_FALSE(QFileInfo::exists(FSettings.OUTPUT_FOLDER));
}

TEST_F(ImageThreadTest, ValuesOutsideTheirRangeAreUsedAsTheEditorsWouldShowThem) {
    const QString photo = FBox.WriteImage(QStringLiteral("p.png"), 800, 600);
    // As a settings file written by hand may hold them.
    FSettings.MEDIUM_WIDTH = 0;
    // A width of 0 or -5 gives a 1x1 output, an unknown format name still writes .jpg, and quality
    // 250 is written as 100.
    FSettings.THUMB_WIDTH = -5;
    FSettings.OUTPUT_FORMAT = QStringLiteral("x");
    FSettings.JPG_QUALITY = 250;
    Process(RunFit, photo);
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_p.jpg"))),
              QSize(600, 450));
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Medium"), QStringLiteral("Medium_p.jpg"))),
              QSize(1, 1));
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_p.jpg"))),
              QSize(1, 1));
    EXPECT_EQ(JpegQuality(Output(QStringLiteral("Large"), QStringLiteral("Large_p.jpg"))), 100);

    // A size after a smaller one is made from the source, not enlarged from that one.
    FSettings.THUMB_WIDTH = 100;
    // With Thumbnail back at 100, it is 100x75 from the 800x600 source rather than grown from the
    // 1x1 Medium.
    Process(RunFit, photo);
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Thumbnail"), QStringLiteral("Thumb_p.jpg"))),
              QSize(100, 75));
    EXPECT_EQ(FSettings.MEDIUM_WIDTH, 0) << "the record keeps what it holds";
}

TEST_F(ImageThreadTest, ReducedJpegDecodingKeepsSizesAndPicture) {
    const QString photo = FBox.File(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(MakePhoto(4000, 3000).save(photo, "JPEG", 90));
    // PNG outputs, so the comparisons see only the differences that come from resizing.
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    // The filtered outputs of the whole decode are the reference for the fast ones.
    QList<QImage> reference;
    // The filtered pass comes first, and its whole-decode outputs become the reference for the
    // fast pass.
    for (bool high : {true, false}) {
        SCOPED_TRACE(high ? "filtered" : "fast");
        FSettings.RQ_HIGH = high;
        // Indexed by the reduced flag: 0 for the whole decode, 1 for the reduced one.
        QList<QImage> outputs[2];
        for (bool reduced : {false, true}) {
            TImageThread job(RunFit, FSettings, FSource.get(), nullptr);
            // ReducedDecoding switches the reduced JPEG decode on or off for this one job.
            job.ReducedDecoding = reduced;
            job.ProcessImage(photo);
            FSource->Clear();
            for (const auto& [folder, prefix] :
                 {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}})
                outputs[reduced].append(QImage(Output(
                    QLatin1String(folder), QLatin1String(prefix) + QStringLiteral("camera.png"))));
        }
        // 4000x3000 fits to 600x450, 350x263 and 100x75 with both decodes.
        const QSize expected[] = {{600, 450}, {350, 263}, {100, 75}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(outputs[1][i].size(), expected[i]);
            EXPECT_EQ(outputs[0][i].size(), expected[i]);
            if (high) {
                // Filtered, the reduced decode must come within 45 dB of the whole one.
                EXPECT_GE(Psnr(outputs[0][i], outputs[1][i]), 45.0) << "size " << i;
            } else {
                // A detailed photo, where picking pixels instead of averaging them aliases.
                EXPECT_GE(Psnr(outputs[1][i], reference[i]), 30.0) << "reduced, size " << i;
                // Fast, each decode is compared with the filtered reference at a looser 30 dB.
                EXPECT_GE(Psnr(outputs[0][i], reference[i]), 30.0) << "whole, size " << i;
            }
        }
        // The reference is empty during the filtered pass, which compares only its own two
        // decodes.
        if (high)
            reference = outputs[0];
    }
}

TEST_F(ImageThreadTest, FastModeAveragesFineDetailInsteadOfPickingFromIt) {
    // One-pixel stripes: a picked pixel is black or white, an averaged one grey.
    QImage stripes(1200, 900, QImage::Format_Grayscale8);
    // A checkerboard: each pixel differs from its right and lower neighbours, one black and one
    // white.
    for (int y = 0; y < stripes.height(); ++y) {
        uchar* line = stripes.scanLine(y);
        for (int x = 0; x < stripes.width(); ++x)
            line[x] = (x + y) % 2 ? 255 : 0;
    }
    FSettings.RQ_HIGH = false;
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    // Saved once as PNG and once as JPEG at quality 100, and each is run fast into PNG outputs.
    for (const auto& [type, extension] : {std::pair{"PNG", "png"}, {"JPEG", "jpg"}}) {
        SCOPED_TRACE(type);
        const QString path = FBox.File(QStringLiteral("stripes.") + QLatin1String(extension));
        ASSERT_TRUE(stripes.save(path, type, 100));
        Process(RunFit, path);
        for (const auto& [folder, prefix] :
             {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}}) {
            const QImage output =
                QImage(Output(QLatin1String(folder),
                              QLatin1String(prefix) + QStringLiteral("stripes.png")))
                    .convertToFormat(QImage::Format_Grayscale8);
            ASSERT_FALSE(output.isNull()) << folder;
            // Every output pixel must lie between 96 and 160, near the pattern's mean grey, which
            // picked pixels at 0 or 255 would not reach.
            int lowest = 255;
            int highest = 0;
            for (int y = 0; y < output.height(); ++y)
                for (int x = 0; x < output.width(); ++x) {
                    lowest = std::min<int>(lowest, output.constScanLine(y)[x]);
                    highest = std::max<int>(highest, output.constScanLine(y)[x]);
                }
            EXPECT_GE(lowest, 96) << folder;
            EXPECT_LE(highest, 160) << folder;
        }
    }
}

TEST_F(ImageThreadTest, JpegsBeyondTheLibraryLimitsAreProcessed) {
    // A 20000x1500 panorama, which the 600 wide box fits to 600x45.
    QImage wide(20000, 1500, QImage::Format_RGB888);
    wide.fill(QColor(90, 140, 60));
    const QString path = FBox.File(QStringLiteral("panorama.jpg"));
    ASSERT_TRUE(wide.save(path, "JPEG", 80));
    // The source picture is released once saved, before the run.
    wide = QImage();
    FSettings.PROCESS_MEDIUM = false;
    FSettings.PROCESS_THUMB = false;
    Process(RunFit, path);
    EXPECT_EQ(SizeOf(Output(QStringLiteral("Large"), QStringLiteral("Large_panorama.jpg"))),
              QSize(600, 45));
}

TEST_F(ImageThreadTest, EveryOrientationGivesTheSameUprightOutputFittedByItsOrientedSize) {
    // A phone's portrait photo, 120 x 160 as seen.
    const QSize upright(120, 160);
    // The 120x160 seen picture fits to 450x600 in the 600x600 box, then 244x325 from it (450 x
    // 325/600 = 243.75), then 71x95 from that (244 x 95/325 = 71.3).
    const QSize expected[] = {{450, 600}, {244, 325}, {71, 95}};
    const char* const folders[] = {"Large", "Medium", "Thumbnail"};
    const char* const prefixes[] = {"Large_", "Medium_", "Thumb_"};
    for (bool high : {false, true}) {
        FSettings.RQ_HIGH = high;
        // Orientations 0 to 8, each stored so that, turned by its own tag, it shows the same
        // upright picture.
        for (int orientation = 0; orientation <= 8; ++orientation) {
            SCOPED_TRACE(QStringLiteral("orientation %1%2")
                             .arg(orientation)
                             .arg(high ? ", filtered" : ", sampled")
                             .toStdString());
            const QString name = QStringLiteral("p%1.jpg").arg(orientation);
            TPhotoMetadata metadata;
            metadata.Orientation = orientation;
            // Every tagged photo also gets an XMP block, so its orientation field must be
            // rewritten too.
            metadata.Xmp = orientation > 0;
            ASSERT_TRUE(
                WritePhoto(FBox.File(name), StoredCornerPhoto(upright, orientation), metadata));
            Process(RunFit, FBox.File(name));
            for (int i = 0; i < 3; ++i) {
                const QString output =
                    Output(QLatin1String(folders[i]), QLatin1String(prefixes[i]) + name);
                const QImage picture(output);
                EXPECT_EQ(picture.size(), expected[i]) << folders[i];
                EXPECT_EQ(CornerIndices(picture), (std::array<int, 4>{0, 1, 2, 3})) << folders[i];
                TMagickImage written;
                written.LoadFromFile(output);
                // A tagged photo comes out tagged upright, and one with no tag, 0, stays untagged.
                EXPECT_EQ(written.Orientation(), orientation ? UprightOrientation : 0);
                if (metadata.Xmp) {
                    EXPECT_TRUE(
                        written.Profile(QStringLiteral("xmp")).contains("tiff:Orientation=\"1\""));
                }
            }
        }
    }
}

TEST_F(ImageThreadTest, WithoutAutoOrientThePhotoIsFittedAsStoredAndKeepsItsOrientation) {
    FSettings.AUTO_ORIENT = false;
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    const QString path = FBox.File(QStringLiteral("stored.jpg"));
    // With AUTO_ORIENT off, the 160x120 stored picture is fitted as it lies, to 600x450, and keeps
    // its tag 6.
    ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(QSize(120, 160), 6), metadata));
    Process(RunFit, path);
    const QString output = Output(QStringLiteral("Large"), QStringLiteral("Large_stored.jpg"));
    EXPECT_EQ(SizeOf(output), QSize(600, 450));
    TMagickImage written;
    written.LoadFromFile(output);
    EXPECT_EQ(written.Orientation(), 6);
}

TEST_F(ImageThreadTest, ARotated24MegapixelPhotoDecodesReducedAtItsOrientedSize) {
    const QSize upright(4000, 6000);
    const QString path = FBox.File(QStringLiteral("portrait.jpg"));
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    ASSERT_TRUE(WritePhoto(path, StoredCornerPhoto(upright, 6), metadata));
    int orientation = 0;
    // JpegFileSize reads the stored size and orientation from the file without decoding it:
    // 6000x4000 and 6.
    const QSize stored = TMagickImage::JpegFileSize(path, nullptr, &orientation);
    ASSERT_EQ(stored, QSize(6000, 4000));
    ASSERT_EQ(orientation, 6);

    // The decode size the run asks for, and what the library gives at it.
    const QList<QSize> boxes = {SizeBox(FSettings, SizeLarge), SizeBox(FSettings, SizeMedium),
                                SizeBox(FSettings, SizeThumbnail)};
    // The hint is chosen on the seen 4000x6000 and returned as stored: a quarter, 1500x1000.
    const QSize hint = SourceDecodeSize(stored, orientation, boxes);
    EXPECT_EQ(hint, QSize(1500, 1000));
    {
        TMagickImage image;
        image.SetDecodeSizeHint(hint);
        image.LoadFromFile(path);
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), QSize(1500, 1000));
        // AutoOrient returns the tag it applied and turns the decode to 1000x1500.
        EXPECT_EQ(image.AutoOrient(), 6);
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), QSize(1000, 1500));
    }

    // The run itself, filtered (so decoded reduced): upright outputs of the oriented size.
    FSettings.RQ_HIGH = true;
    Process(RunFit, path);
    // The seen 4000x6000 fits to 400x600, then 217x325 (400 x 325/600 = 216.7), then 63x95 (217 x
    // 95/325 = 63.4).
    const QSize expected[] = {{400, 600}, {217, 325}, {63, 95}};
    const char* const names[] = {"Large/Large_portrait.jpg", "Medium/Medium_portrait.jpg",
                                 "Thumbnail/Thumb_portrait.jpg"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const QImage output(FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/") +
                            QLatin1String(names[i]));
        EXPECT_EQ(output.size(), expected[i]);
        EXPECT_EQ(CornerIndices(output), (std::array<int, 4>{0, 1, 2, 3}));
    }
}

TEST_F(ImageThreadTest, MetadataRemovalDropsCameraDataAndKeepsTheColours) {
    // Adobe RGB, so that a conversion to sRGB visibly moves the colour.
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    TPhotoMetadata metadata;
    metadata.Orientation = 6;
    metadata.GpsDatum = "ZVGPSDATUM";
    metadata.Xmp = true;
    metadata.Iptc = true;
    metadata.Comment = "ZVCOMMENT";
    metadata.IccProfile = adobe;
    const QString path = FBox.File(QStringLiteral("phone.jpg"));
    const QColor colour(60, 170, 90);
    QImage stored(160, 120, QImage::Format_RGB32);
    stored.fill(colour);
    ASSERT_TRUE(WritePhoto(path, stored, metadata));
    // The colour as a viewer that honours the profile shows it.
    QImage shown = stored;
    // The stored colour, tagged Adobe RGB and converted to sRGB, is what the outputs without that
    // profile must show.
    shown.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    shown.convertToColorSpace(QColorSpace::SRgb);
    const QColor seen = shown.pixelColor(0, 0);
    ASSERT_GT(std::abs(seen.red() - colour.red()) + std::abs(seen.blue() - colour.blue()), 30)
        << "a colour the conversion moves";

    // Every format is written both with metadata kept and with it removed. The 160x120 stored
    // photo with tag 6 gives a Medium of 244x325.
    for (const char* format : {"JPG", "PNG", "GIF", "BMP"}) {
        for (bool strip : {false, true}) {
            SCOPED_TRACE(std::string(format) + (strip ? ", removed" : ", kept"));
            FSettings.OUTPUT_FORMAT = QLatin1String(format);
            FSettings.STRIP_METADATA = strip;
            Process(RunFit, path);
            const QString output =
                Output(QStringLiteral("Medium"),
                       QStringLiteral("Medium_phone.") + QString::fromLatin1(format).toLower());
            const QByteArray bytes = ReadAll(output);
            TMagickImage written;
            written.LoadFromFile(output);
            ASSERT_FALSE(written.GetEmpty());
            EXPECT_EQ(QSize(written.GetWidth(), written.GetHeight()), QSize(244, 325));
            // JPG and PNG hold the ICC profile, so it is kept as it is even when metadata is
            // removed.
            const bool carries = QByteArray(format) == "JPG" || QByteArray(format) == "PNG";
            if (carries) {
                // Kept in the formats that carry it, removal or not.
                EXPECT_EQ(written.ColourProfile(), adobe);
            } else {
                // Converted where viewers would ignore it.
                const QByteArray profile = written.ColourProfile();
                // The other formats have either no profile or an sRGB one. Their pixels must match
                // the converted colour within 3, or within 12 for GIF with its palette.
                EXPECT_TRUE(profile.isEmpty() || TMagickImage::IsSRGBProfile(profile));
                TBitmap pixels;
                written.AssignTo(pixels);
                const QColor got = pixels.pixelColor(100, 100);
                const int tolerance = QByteArray(format) == "GIF" ? 12 : 3;
                EXPECT_LE(std::abs(got.red() - seen.red()), tolerance) << got.name().toStdString();
                EXPECT_LE(std::abs(got.green() - seen.green()), tolerance)
                    << got.name().toStdString();
                EXPECT_LE(std::abs(got.blue() - seen.blue()), tolerance)
                    << got.name().toStdString();
            }
            if (strip) {
                // After removal, at most the icc profile is left, and none of the text markers,
                // nor the Exif name, appears anywhere in the file's bytes.
                EXPECT_TRUE(written.ProfileNames().isEmpty() ||
                            written.ProfileNames() == QStringList{QStringLiteral("icc")})
                    << written.ProfileNames().join(QLatin1Char(' ')).toStdString();
                for (const QByteArray trace : {"ZVGPSDATUM", "ZVCOMMENT", "Test Camera Owner",
                                               "A caption from the agency", "Exif"})
                    EXPECT_FALSE(bytes.contains(trace)) << trace.constData();
            } else if (QByteArray(format) == "JPG") {
                // The user's choice: the location goes along.
                EXPECT_TRUE(written.Profile(QStringLiteral("exif")).contains("ZVGPSDATUM"));
                EXPECT_TRUE(bytes.contains("Test Camera Owner"));
                // The kept Exif data still carries the GPS datum and the owner, and its
                // orientation is set upright since the pixels were turned.
                EXPECT_EQ(written.Orientation(), UprightOrientation);
            }
        }
    }
}

} // namespace

namespace {

class ImageRunTest : public TMagickTest {
protected:
    void SetUp() override {
        FSettings.OUTPUT_FOLDER = FBox.Path() + QStringLiteral("/out/");
        QDir().mkpath(FSettings.OUTPUT_FOLDER);
        // Ten 160x120 PNG entries, except the third, which is a text file named img3.jpg, so every
        // run holds one unreadable entry at index 2. FPaths keeps the full list after runs empty
        // FEntries.
        for (int i = 1; i <= 10; ++i)
            FEntries << (i == 3 ? FBox.WriteText(QStringLiteral("img3.jpg"), "broken")
                                : FBox.WriteImage(QStringLiteral("img%1.png").arg(i), 160, 120));
        FPaths = FEntries;
    }
    // A run of the job over the entries on this thread; the entries it handled leave them, as
    // they leave the window's list.
    TRunResult RunOnce(quint8 flags, std::unique_ptr<TMagickImage> watermark = nullptr) {
        // The job is built from the list as it stands, and it gets the screen-saver folder and the
        // subfolders of each entry before Execute.
        TRunJob job(flags, FSettings, FEntries, std::move(watermark));
        job.SetScreenSaverFolder(FSaverFolder);
        job.SetSubFolders(FSubFolders);
        QObject::connect(&job, &TRunJob::ImageDone,
                         [&](int index, int processed, int total, const TFailure& failure) {
                             FProgress.append({processed, total});
                             // ImageDone must arrive in list order: the index it names is the path
                             // at the head of FEntries, which is then dropped.
                             EXPECT_EQ(job.Paths().value(index), FEntries.first());
                             FEntries.removeFirst();
                             if (!failure.Path.isEmpty())
                                 FReported << failure.Path;
                             // The default FStopAfter of -1 matches no processed count, so no stop
                             // is requested.
                             if (processed == FStopAfter)
                                 job.RequestStop();
                         });
        return job.Execute();
    }
    // Counts the files in one size folder under Resized Images.
    int Written(const QString& size) const {
        return static_cast<int>(
            QDir(FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/") + size)
                .entryList(QDir::Files)
                .size());
    }

    TSandBox FBox;
    TSettings FSettings;
    QStringList FEntries;
    QStringList FPaths;
    QString FSaverFolder;
    // One for each entry, as the window gives them.
    QStringList FSubFolders;
    QList<QPair<int, int>> FProgress;
    QStringList FReported;
    int FStopAfter = -1;
};

TEST_F(ImageRunTest, ProcessesTheWholeListAndReportsTheFailures) {
    const TRunResult result = RunOnce(RunFit);
    EXPECT_TRUE(FEntries.isEmpty());
    // Nine of ten in each size folder, since the text file yields none.
    for (const char* size : {"Large", "Medium", "Thumbnail"})
        EXPECT_EQ(Written(QLatin1String(size)), 9) << size;
    ASSERT_EQ(FProgress.size(), 10);
    // One ImageDone per entry, the failed one included, with the last at 10 of 10.
    EXPECT_EQ(FProgress.last(), qMakePair(10, 10));
    EXPECT_EQ(FReported, QStringList{FPaths[2]});
    // A text file is refused before the library is asked: no detail to add.
    const TFailures unreadable{
        {FPaths[2], QStringLiteral("The file is not a picture this program can read.")}};
    EXPECT_EQ(result.Failures, unreadable);
    EXPECT_EQ(result.Written, 9);
    EXPECT_TRUE(result.Error.isEmpty());
}

TEST_F(ImageRunTest, StopFinishesTheCurrentImageAndTheNextRunGoesOn) {
    // The broken entry is swapped for a good image, so every output counts.
    FEntries.removeAt(2);
    FEntries.insert(2, FBox.WriteImage(QStringLiteral("img3.png"), 160, 120));
    // Stop after the fifth image: the other five stay in the list, and progress ends at 5 of 10.
    FStopAfter = 5;
    RunOnce(RunFit);
    EXPECT_EQ(FEntries.size(), 5);
    EXPECT_EQ(FProgress.last(), qMakePair(5, 10));
    EXPECT_EQ(Written(QStringLiteral("Thumbnail")), 5);
    EXPECT_TRUE(FReported.isEmpty());

    FStopAfter = -1;
    FProgress.clear();
    RunOnce(RunFit);
    EXPECT_TRUE(FEntries.isEmpty());
    // The second run starts on the five that were left and counts them anew: 5 of 5, with the
    // thumbnails reaching 10.
    EXPECT_EQ(FProgress.last(), qMakePair(5, 5));
    EXPECT_EQ(Written(QStringLiteral("Thumbnail")), 10);
}

TEST_F(ImageRunTest, AJobOnAThreadOfItsOwnTellsTheCallersThreadAndStopsWhenAsked) {
    // Photos large enough that the run is still going when the first is told.
    FEntries.clear();
    for (int i = 0; i < 8; ++i) {
        FEntries << FBox.File(QStringLiteral("big%1.jpg").arg(i));
        ASSERT_TRUE(MakePhoto(2400, 1800, static_cast<quint32>(i)).save(FEntries.last(), "JPEG"));
    }
    // Not RunOnce: this job is started with Start, and its ImageDone handler runs on the test
    // thread.
    TRunJob job(RunFit, FSettings, FEntries, nullptr);
    QList<int> done;
    bool onCallersThread = true;
    QObject receiver;
    // Connecting with a receiver object that lives on the test thread makes the signal arrive
    // there. The lambda records whether it always did and asks for a stop after the first image.
    QObject::connect(&job, &TRunJob::ImageDone, &receiver,
                     [&](int index, int processed, int, const TFailure&) {
                         onCallersThread &= QThread::currentThread() == receiver.thread();
                         done << index;
                         if (processed == 1)
                             job.RequestStop();
                     });
    QSignalSpy finished(&job, &TRunJob::Finished);
    job.Start();
    // The spy waits up to 60 seconds for Finished, while the event loop delivers ImageDone.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(onCallersThread);
    // The images in hand when Stop came are finished, in order; nothing after them is begun.
    ASSERT_FALSE(done.isEmpty());
    EXPECT_LT(done.size(), 8);
    // The done indices run 0, 1, 2 and on with no gaps, and there are fewer than all eight.
    for (int i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], i);
    EXPECT_EQ(Written(QStringLiteral("Large")), done.size());
    // The TRunResult comes as the first argument of Finished.
    const auto result = finished.first().first().value<TRunResult>();
    EXPECT_EQ(result.Written, done.size());
}

TEST_F(ImageRunTest, ScreenSaverRunsWriteJpegIntoTheirFolderAndLeaveTheSettingsAlone) {
    FSaverFolder = FBox.Path() + QStringLiteral("/screensaver/");
    QDir().mkpath(FSaverFolder);
    // The output format is set to PNG, yet the screen-saver outputs are JPEG.
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    const QString folder = FSettings.OUTPUT_FOLDER;
    RunOnce(RunFit | RunScreenSaver);
    // Nine Large JPEGs, one for each readable entry, each fitted to 600x450.
    EXPECT_EQ(QDir(FSaverFolder).entryList({QStringLiteral("Large_*.jpg")}, QDir::Files).size(), 9);
    for (const QString& name : QDir(FSaverFolder).entryList(QDir::Files))
        EXPECT_EQ(QImageReader(FSaverFolder + name).size(), QSize(600, 450)) << name.toStdString();
    // The run leaves the output folder and format in the settings as they were, and it makes no
    // Resized Images folder.
    EXPECT_EQ(FSettings.OUTPUT_FOLDER, folder);
    EXPECT_EQ(FSettings.OUTPUT_FORMAT, QStringLiteral("PNG"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Resized Images")));
}

TEST_F(ImageRunTest, EmailRunsReturnWhatTheyCollected) {
    // Dimension 1 selects Medium: nine attachments, the first from img1.
    FSettings.EMAIL_DIMENSION = 1;
    const TRunResult result = RunOnce(RunFit | RunEmail);
    ASSERT_EQ(result.Attachments.size(), 9);
    EXPECT_TRUE(result.Attachments.first().endsWith(QStringLiteral("/Medium/Medium_img1.jpg")));
}

TEST_F(ImageRunTest, EveryImageIsWrittenFromItsOwnFileWhileTheNextLoadsAhead) {
    // Different shapes, a progressive file and one large enough for a reduced decode, so that
    // an image loaded ahead and used for the wrong entry shows in the output sizes.
    const QList<QSize> sizes{{2600, 1300}, {300, 200},  {1200, 1600},
                             {640, 480},   {2000, 500}, {800, 800}};
    FEntries.clear();
    for (int i = 0; i < sizes.size(); ++i) {
        const QString path = FBox.File(QStringLiteral("a%1.jpg").arg(i));
        QImageWriter writer(path, "jpeg");
        // Only entry 2 is written progressive.
        writer.setProgressiveScanWrite(i == 2);
        ASSERT_TRUE(writer.write(MakeImage(sizes[i].width(), sizes[i].height())));
        FEntries << path;
    }
    RunOnce(RunFit);
    EXPECT_TRUE(FReported.isEmpty()) << FReported.join(QLatin1Char(' ')).toStdString();

    QList<QPair<QString, QSize>> expected;
    for (int i = 0; i < sizes.size(); ++i)
        expected.append({QStringLiteral("a%1").arg(i), sizes[i]});
    auto fit = [](const QSize& size, int width, int height) {
        return FitToBox(size.width(), size.height(), width, height);
    };
    auto written = [&](const QString& relative) {
        return QImageReader(FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/") + relative)
            .size();
    };
    // Thumbnails are fitted from Medium, which is fitted from Large, so the expectation chains
    // three fits.
    for (const auto& [name, size] : expected) {
        const QSize large = fit(size, 600, 600);
        EXPECT_EQ(written(QStringLiteral("Large/Large_%1.jpg").arg(name)), large)
            << name.toStdString();
        EXPECT_EQ(written(QStringLiteral("Thumbnail/Thumb_%1.jpg").arg(name)),
                  fit(fit(large, 350, 325), 100, 95))
            << name.toStdString();
    }
    EXPECT_EQ(Written(QStringLiteral("Large")), 6);
}

TEST_F(ImageRunTest, TheErrorOfALoadDroppedByStopIsReportedForNoImage) {
    // A PNG whose header tells its size, so that it is loaded ahead, cut in its pixel data.
    const QString whole = FBox.File(QStringLiteral("whole.png"));
    ASSERT_TRUE(MakePhoto(90, 60).save(whole, "PNG"));
    QByteArray cut = ZVTest::ReadAll(whole);
    // A 90x60 PNG cut to half its bytes: the header is whole, but the pixel data is not.
    cut.truncate(cut.size() / 2);
    FEntries = {FBox.WriteImage(QStringLiteral("a.png"), 160, 120),
                FBox.WriteText(QStringLiteral("broken1.png"), cut),
                FBox.WriteImage(QStringLiteral("c.png"), 160, 120)};
    // Stop comes while the broken file is prepared ahead.
    FStopAfter = 1;
    // Stop after the first image. The broken file's error belongs to a load the stop drops, so no
    // failure is reported, two entries remain, and only a.png is written.
    const TRunResult result = RunOnce(RunFit);
    EXPECT_TRUE(result.Failures.isEmpty());
    EXPECT_EQ(FEntries.size(), 2);
    EXPECT_EQ(Written(QStringLiteral("Large")), 1);
}

TEST_F(ImageRunTest, TheReportSaysWhyInWordsAUserUnderstands) {
    // Where no picture came from.
    const QString pipe = FBox.File(QStringLiteral("pipe.jpg"));
    // A FIFO named .jpg and a folder named .jpg: neither is a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(FBox.File(QStringLiteral("folder.jpg")));
    const struct {
        QString Path;
        const char* Reason;
    } reads[] = {
        {FBox.File(QStringLiteral("gone.jpg")), "The file no longer exists."},
        {FBox.File(QStringLiteral("folder.jpg")), "It is not a file that holds a picture."},
        {pipe, "It is not a file that holds a picture."},
        {FBox.WriteText(QStringLiteral("text.jpg"), "words"),
         "The file is not a picture this program can read."},
    };
    // ReadFailureReason tells apart a missing path, something that is not a regular file, and a
    // file that is not a readable picture.
    for (const auto& c : reads)
        EXPECT_EQ(ReadFailureReason(c.Path), QLatin1String(c.Reason)) << c.Path.toStdString();

    // Where nothing could be written: a folder marked read-only, also below it.
    const QString locked = FBox.File(QStringLiteral("locked/"));
    QDir().mkpath(locked);
    // Owner read and search only, so nothing can be created in the folder or below it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(WriteFailureReason(locked),
              QStringLiteral("The output folder cannot be written to."));
    EXPECT_EQ(WriteFailureReason(locked + QStringLiteral("not/yet/")),
              QStringLiteral("The output folder cannot be written to."));
    // A writable folder gives the reason about the file, not the one about the folder.
    EXPECT_EQ(WriteFailureReason(FSettings.OUTPUT_FOLDER),
              QStringLiteral("The output file could not be written."));

    // A folder no one can make: a file stands in its place.
    FSettings.OUTPUT_FOLDER = FBox.WriteText(QStringLiteral("taken"), "a file") + QLatin1Char('/');
    // A pipe among the images is reported, not waited on.
    FEntries = FPaths.mid(0, 3) << pipe;
    // The output folder path runs through a regular file. Each of the first three entries and the
    // pipe fails.
    const TRunResult result = RunOnce(RunFit);
    EXPECT_EQ(result.Written, 0);
    ASSERT_EQ(result.Failures.size(), 4);
    // The good image fails on the folder, while the text file and the pipe keep their read
    // reasons, so a read failure is named before any write is tried.
    EXPECT_EQ(result.Failures[0].Reason, QStringLiteral("The output folder cannot be written to."));
    EXPECT_EQ(result.Failures[3].Reason, QStringLiteral("It is not a file that holds a picture."));
    EXPECT_EQ(result.Failures[2].Reason,
              QStringLiteral("The file is not a picture this program can read."));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A JPEG written by the toolkit whose frame header claims another size.
QString JpegClaiming(const TSandBox& box, const QString& name, const QSize& claim) {
    // Encodes a real 64x48 JPEG in memory, then finds the baseline start-of-frame marker. It
    // rewrites the big-endian 16-bit height at offset 5 and width at offset 7 from the marker,
    // past the length and precision bytes. The pixel data stays that of the small picture.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "jpeg").write(MakeImage(64, 48)));
    QByteArray bytes = buffer.data();
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    // The marker cannot sit at 0, because a JPEG begins with its start-of-image marker.
    EXPECT_GT(frame, 0);
    bytes[frame + 5] = static_cast<char>(claim.height() >> 8);
    bytes[frame + 6] = static_cast<char>(claim.height() & 0xFF);
    bytes[frame + 7] = static_cast<char>(claim.width() >> 8);
    bytes[frame + 8] = static_cast<char>(claim.width() & 0xFF);
    return box.WriteText(name, bytes);
}

// The image library's width limit for as long as it lives.
class TWidthLimit {
public:
    // Sets the image library's width resource limit on construction and sets it to 16384 on
    // destruction. Copying is disabled, so the reset happens once.
    explicit TWidthLimit(MagickSizeType limit) { Set(limit); }
    ~TWidthLimit() { Set(16384); }
    TWidthLimit(const TWidthLimit&) = delete;
    TWidthLimit& operator=(const TWidthLimit&) = delete;

private:
    static void Set(MagickSizeType limit) {
        // RTLD_NOLOAD only finds the copy of the library already loaded in the process. dlclose
        // then drops the reference this call took.
        void* library = dlopen(ImageMagickAPI::DefaultLibraryFileName, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        // The function is looked up by name and cast to the type of its declaration in the
        // library's header.
        auto set = reinterpret_cast<decltype(&::SetMagickResourceLimit)>(
            dlsym(library, "SetMagickResourceLimit"));
        ASSERT_NE(set, nullptr);
        set(WidthResource, limit);
        dlclose(library);
    }
};

TEST_F(ImageRunTest, TheReportCarriesWhatTheFilesHeaderAndTheLibrarySaid) {
    // The header claims 65000x65000 while the data holds 64x48 pixels.
    const QString huge = JpegClaiming(FBox, QStringLiteral("huge.jpg"), QSize(65000, 65000));
    // Read at 400 wide, then enlarged into the 600 wide Large box past the library's limit.
    const QString small = FBox.WriteImage(QStringLiteral("small.png"), 400, 300);
    FEntries = {huge, small};
    TRunResult result;
    {
        // A width limit of 500 for this run only: the 400x300 picture reads, but its 600 wide
        // Large would pass the limit. The scope ends before the checks, so the limit is reset for
        // later tests.
        const TWidthLimit limit(500);
        result = RunOnce(RunFit);
    }
    ASSERT_EQ(FailedPaths(result.Failures), (QStringList{huge, small}));
    // The header's claimed size is added to the read reason in parentheses.
    EXPECT_EQ(result.Failures[0].Reason,
              QStringLiteral(
                  "The file is not a picture this program can read (too large: 65000 x 65000)."));
    // The library's own message follows the reason in parentheses and mentions the limit.
    const QString resize = result.Failures[1].Reason;
    EXPECT_TRUE(resize.startsWith(QStringLiteral("The picture could not be processed (")))
        << resize.toStdString();
    EXPECT_TRUE(resize.contains(QStringLiteral("limit"), Qt::CaseInsensitive))
        << resize.toStdString();
    EXPECT_EQ(result.Written, 0);
}

TEST_F(ImageRunTest, AFullDiskLeavesNoBrokenFileAndReportsWhatWasNotWritten) {
    // A small file system of its own fills up part way through the run.
    const QString disk = FBox.File(QStringLiteral("disk"));
    QDir().mkpath(disk);
    // A 400 KB tmpfs is mounted on the sandbox folder. Without root, or if mounting fails, the
    // test is skipped.
    const QByteArray mount = "mount -t tmpfs -o size=400k zoravel-test " + QFile::encodeName(disk);
    if (geteuid() != 0 || std::system((mount + " 2>/dev/null").constData()) != 0)
        GTEST_SKIP() << "needs to mount a small file system";
    // Unmounted on every way out of the test.
    const auto unmount =
        qScopeGuard([&] { std::system(("umount " + QFile::encodeName(disk)).constData()); });
    FSettings.OUTPUT_FOLDER = disk + QLatin1Char('/');
    // BMP outputs are large and uncompressed, so the small disk fills within six images.
    FSettings.OUTPUT_FORMAT = QStringLiteral("BMP");
    FEntries.clear();
    for (int i = 0; i < 6; ++i) {
        FEntries << FBox.File(QStringLiteral("big%1.png").arg(i));
        ASSERT_TRUE(MakePhoto(800, 600, static_cast<quint32>(i)).save(FEntries.last()));
    }
    // Every file found must decode, and an image with fewer than three sizes present counts as
    // incomplete.
    const TRunResult result = RunOnce(RunFit);

    // Every file left is whole; the report names exactly the images with a size missing.
    QStringList incomplete;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("big%1").arg(i);
        int sizes = 0;
        for (const auto& [folder, prefix] :
             {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}}) {
            const QString path = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/") +
                                 QLatin1String(folder) + QLatin1Char('/') + QLatin1String(prefix) +
                                 name + QStringLiteral(".bmp");
            if (!QFileInfo::exists(path))
                continue;
            ++sizes;
            EXPECT_FALSE(QImage(path).isNull()) << "a broken file was left: " << path.toStdString();
        }
        if (sizes < 3)
            incomplete << FBox.File(name + QStringLiteral(".png"));
    }
    ASSERT_FALSE(incomplete.isEmpty()) << "the disk did not fill up";
    // The failures are exactly the incomplete images, in order, and each carries the full-disk
    // reason.
    EXPECT_EQ(FailedPaths(result.Failures), incomplete);
    for (const TFailure& failure : result.Failures)
        EXPECT_EQ(failure.Reason, QStringLiteral("The disk is full."));
}

TEST_F(ImageRunTest, TwoPhotosOfOneNameKeepBothOutputsAndTheNextRunReplacesThem) {
    const QString day1 = FBox.WriteImage(QStringLiteral("Day1/IMG_0001.png"), 160, 120);
    const QString day2 = FBox.WriteImage(QStringLiteral("Day2/IMG_0001.png"), 120, 160);
    // Two photos named IMG_0001 from different folders, one landscape and one portrait, so each
    // output shows which photo it came from.
    FEntries = {day1, day2};
    const TRunResult result = RunOnce(RunFit);
    EXPECT_TRUE(result.Failures.isEmpty());
    EXPECT_EQ(result.Written, 2);
    const QString folder = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/");
    for (const auto& [size, prefix] :
         {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}}) {
        SCOPED_TRACE(size);
        const QString first = folder + QLatin1String(size) + QLatin1Char('/') +
                              QLatin1String(prefix) + QStringLiteral("IMG_0001.jpg");
        // The second photo gets " (2)" before the extension in every size.
        const QString second = folder + QLatin1String(size) + QLatin1Char('/') +
                               QLatin1String(prefix) + QStringLiteral("IMG_0001 (2).jpg");
        const QSize landscape = QImageReader(first).size();
        const QSize portrait = QImageReader(second).size();
        EXPECT_GT(landscape.width(), landscape.height());
        EXPECT_LT(portrait.width(), portrait.height());
    }
    // The next run: the first name is taken by the second photo now, as before this change.
    FEntries = {day2};
    // A run with only the portrait writes it under the unnumbered name.
    RunOnce(RunFit);
    const QSize replaced = QImageReader(folder + QStringLiteral("Large/Large_IMG_0001.jpg")).size();
    EXPECT_LT(replaced.width(), replaced.height());
}

TEST_F(ImageRunTest, PhotosOfOneNameInSubFoldersKeepTheirPlacesOnlyWhenFoldersAreKept) {
    // Two photos added through the folder "trip", and one of the same name added by itself;
    // each has its own shape, so that every output tells which photo it came from.
    const QString trip = FBox.File(QStringLiteral("trip/"));
    FEntries = {FBox.WriteImage(QStringLiteral("trip/Day1/IMG_0001.png"), 160, 120),
                FBox.WriteImage(QStringLiteral("trip/Day2/evening/IMG_0001.png"), 120, 160),
                FBox.WriteImage(QStringLiteral("loose/IMG_0001.png"), 150, 150)};
    // The third photo was added by itself, so its added folder is empty.
    const QString added[] = {trip, trip, QString()};
    FSubFolders.clear();
    // OutputSubFolder gives each entry's path below its added folder, which the job receives
    // through SetSubFolders.
    for (int i = 0; i < 3; ++i)
        FSubFolders << OutputSubFolder(added[i], FEntries[i]);
    const QList<QSize> shapes = {{4, 3}, {3, 4}, {1, 1}};
    struct TCase {
        bool Keep;
        QStringList Large; // for each photo, below "Resized Images/Large/"
    };
    // Kept: Day1, Day2/evening and the top level, with no numbering needed. Not kept: all go into
    // Large, numbered (2) and (3) in list order.
    const TCase cases[] = {
        {true,
         {"Day1/Large_IMG_0001.jpg", "Day2/evening/Large_IMG_0001.jpg", "Large_IMG_0001.jpg"}},
        {false, {"Large_IMG_0001.jpg", "Large_IMG_0001 (2).jpg", "Large_IMG_0001 (3).jpg"}},
    };
    const QString large = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/Large/");
    const QStringList entries = FEntries;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keep ? "kept" : "not kept");
        // Cleared for each case, so the numbering starts afresh.
        QDir(FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images")).removeRecursively();
        FSettings.KEEP_FOLDERS = c.Keep;
        // E-mail mode with the Large dimension makes the attachments the list of Large outputs, in
        // entry order.
        FSettings.EMAIL_DIMENSION = SizeLarge;
        FEntries = entries;
        // In e-mail mode the outputs written are the attachments.
        const TRunResult result = RunOnce(RunFit | RunEmail);
        EXPECT_TRUE(result.Failures.isEmpty());
        EXPECT_EQ(result.Written, 3);
        QStringList expected;
        for (const QString& name : c.Large)
            expected << large + name;
        EXPECT_EQ(result.Attachments, expected);
        for (int i = 0; i < 3; ++i) {
            const QSize size = QImageReader(expected[i]).size();
            // An aspect check by cross-multiplying: 160x120 becomes 600x450 (4:3), 120x160 becomes
            // 450x600, and 150x150 becomes 600x600.
            EXPECT_EQ(size.width() * shapes[i].height(), size.height() * shapes[i].width())
                << expected[i].toStdString();
        }
        QStringList written;
        QDirIterator it(large, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        written.sort();
        expected.sort();
        // Every file under Large, in any subfolder, must be one of the expected ones.
        EXPECT_EQ(written, expected) << "nothing else is written";
    }
}

TEST_F(ImageRunTest, PhotosOfOneWayBelowTwoAddedFoldersTakeNumberedNamesInTheirSubFolder) {
    const QString first = FBox.WriteImage(QStringLiteral("a/Day1/IMG_0001.png"), 160, 120);
    const QString second = FBox.WriteImage(QStringLiteral("b/Day1/IMG_0001.png"), 120, 160);
    FEntries = {first, second};
    // Both photos sit in Day1 below different added folders, so both map to Day1 and the second is
    // numbered.
    FSubFolders = {OutputSubFolder(FBox.File(QStringLiteral("a/")), first),
                   OutputSubFolder(FBox.File(QStringLiteral("b/")), second)};
    FSettings.KEEP_FOLDERS = true;
    const TRunResult result = RunOnce(RunFit);
    EXPECT_TRUE(result.Failures.isEmpty());
    const QString day1 = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/Large/Day1/");
    const QSize wide = QImageReader(day1 + QStringLiteral("Large_IMG_0001.jpg")).size();
    const QSize tall = QImageReader(day1 + QStringLiteral("Large_IMG_0001 (2).jpg")).size();
    EXPECT_GT(wide.width(), wide.height());
    EXPECT_LT(tall.width(), tall.height());
}

TEST_F(ImageRunTest, AKeptSubFolderWhereALinkStandsRefusesTheImageWhole) {
    const QString elsewhere = FBox.File(QStringLiteral("elsewhere/"));
    FBox.Fill({QStringLiteral("elsewhere/")});
    const QString large = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/Large/");
    QDir().mkpath(large);
    // Large/Day1 is made a link to a folder outside the output tree before the run.
    ASSERT_TRUE(QFile::link(elsewhere, large + QStringLiteral("Day1")));
    const QString trip = FBox.File(QStringLiteral("trip/"));
    const QString planted = FBox.WriteImage(QStringLiteral("trip/Day1/a.png"), 160, 120);
    const QString next = FBox.WriteImage(QStringLiteral("trip/Day2/b.png"), 160, 120);
    FEntries = {planted, next};
    FSubFolders = {OutputSubFolder(trip, planted), OutputSubFolder(trip, next)};
    FSettings.KEEP_FOLDERS = true;
    const TRunResult result = RunOnce(RunFit);
    // The first image, whose Day1 subfolder is the link, is refused with the foreign-folder
    // reason, and nothing of it is written in any size. The Day2 image is written.
    const TFailures refused{{planted, ForeignFolderReason()}};
    EXPECT_EQ(result.Failures, refused);
    EXPECT_EQ(result.Written, 1);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(FSettings.OUTPUT_FOLDER +
                                   QStringLiteral("Resized Images/Thumbnail/Day1/Thumb_a.jpg")))
        << "nothing of the image is written";
    EXPECT_TRUE(QFileInfo::exists(large + QStringLiteral("Day2/Large_b.jpg")));
}

TEST_F(ImageRunTest, AnImageWhoseOutputWouldReplaceItIsRefusedWhole) {
    // Without a prefix, an output's name equals the source's, so a source in the Medium folder
    // would be replaced by its own Medium output.
    FSettings.PREFIX_INCLUDED = false;
    FSettings.CUSTOM_PREFIX.clear();
    const QString folder = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/");
    // Large is written before Medium, which is where the source lies.
    const QString source = FBox.File(QStringLiteral("out/Resized Images/Medium/b.jpg"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_TRUE(MakePhoto(400, 300).save(source, "JPEG", 90));
    const QByteArray original = ReadAll(source);
    const QString other = FBox.WriteImage(QStringLiteral("c.png"), 160, 120);
    FEntries = {source, other};
    const TRunResult result = RunOnce(RunFit);
    // The image is refused before any size is written, Large included, and the source bytes stay
    // as they were; the other entry is written.
    const TFailures refused{{source, ReplacesSourceReason()}};
    EXPECT_EQ(result.Failures, refused);
    EXPECT_EQ(result.Written, 1);
    EXPECT_EQ(ReadAll(source), original);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Large/b.jpg")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Thumbnail/b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Large/c.jpg")));
}

TEST_F(ImageRunTest, AnOutputIsNeverWrittenThroughAPlantedLink) {
    const QString victim = FBox.WriteText(QStringLiteral("home/.bashrc"), "alias ls='ls -F'\n");
    const QString large = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/Large/");
    QDir().mkpath(large);
    // A link named Large_photo.jpg points at a text file outside the output tree.
    ASSERT_TRUE(QFile::link(victim, large + QStringLiteral("Large_photo.jpg")));
    const QString photo = FBox.WriteImage(QStringLiteral("photo.png"), 160, 120);
    FEntries = {photo};
    const TRunResult result = RunOnce(RunFit);
    // The image is refused with the linked-output reason. The target's bytes and the link both
    // stay, and no size of the image is written.
    const TFailures refused{{photo, LinkedOutputReason()}};
    EXPECT_EQ(result.Failures, refused);
    EXPECT_EQ(ReadAll(victim), QByteArray("alias ls='ls -F'\n"));
    EXPECT_TRUE(QFileInfo(large + QStringLiteral("Large_photo.jpg")).isSymLink());
    EXPECT_EQ(Written(QStringLiteral("Thumbnail")), 0) << "nothing of the image is written";
}

TEST_F(ImageRunTest, APictureOnALargerCanvasGivesOutputsOfItsOwnSize) {
    // A wallpaper PNG: 384 x 216 on a canvas of 384 x 240.
    const QString wall = FBox.WriteText(QStringLiteral("wall.png"),
                                        PngOnCanvas(MakePhoto(384, 216), {0, 0, 384, 240}));
    // Outputs follow the 384x216 picture, not the 384x240 canvas. Large is 192x108 in 192x192, and
    // Medium 35x20 in 35x35 (216 x 35/384 = 19.7). Thumbnail is 100x56, made from the source (216
    // x 100/384 = 56.25).
    FSettings.LARGE_WIDTH = 192;
    FSettings.LARGE_HEIGHT = 192;
    FSettings.MEDIUM_WIDTH = 35;
    FSettings.MEDIUM_HEIGHT = 35;
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    FSettings.ANNOTATION_TEXT = QStringLiteral("Zoravel");
    FSettings.ANNOTATION_FONT_NAME = TestFontFile(QStringLiteral("DejaVuSans.ttf"));
    FSettings.ANNOTATION_FONT_SIZE = 10;
    // Offsets of 2 with this gravity put the text 2 pixels in from the bottom right.
    FSettings.ANNOTATION_GRAVITY = 9; // SouthEast
    FSettings.ANNOTATION_X = 2;
    FSettings.ANNOTATION_Y = 2;
    const QString folder = FSettings.OUTPUT_FOLDER + QStringLiteral("Resized Images/");
    struct TCase {
        const char* Name;
        quint8 Flags;
    };
    QList<QImage> large;
    const TCase cases[] = {{"plain", RunFit},
                           {"with text at the bottom right", RunFit | RunAnnotation}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FEntries = {wall};
        EXPECT_TRUE(RunOnce(c.Flags).Failures.isEmpty());
        const struct {
            const char* Path;
            QSize Size;
        } outputs[] = {{"Large/Large_wall.png", {192, 108}},
                       {"Medium/Medium_wall.png", {35, 20}},
                       {"Thumbnail/Thumb_wall.png", {100, 56}}};
        for (const auto& output : outputs) {
            SCOPED_TRACE(output.Path);
            const QByteArray png = ReadAll(folder + QLatin1String(output.Path));
            EXPECT_EQ(QImage::fromData(png, "PNG").size(), output.Size);
            // No canvas or offset chunk may survive in any PNG output.
            for (const QByteArray type : {"vpAg", "oFFs", "caNv"})
                EXPECT_FALSE(PngChunkTypes(png).contains(type)) << type.constData();
        }
        large << QImage(folder + QStringLiteral("Large/Large_wall.png"));
    }
    // The text is drawn in the picture's own bottom right corner, not below it.
    ASSERT_EQ(large.size(), 2);
    // The annotated Large differs from the plain one only where text was drawn. That area lies in
    // the picture's lower right quarter, at least 2 pixels from its right and bottom edges.
    const QRect text = ChangedArea(large[0], large[1]);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.top(), 108 / 2);
    EXPECT_GT(text.left(), 192 / 2);
    EXPECT_LE(text.bottom(), 108 - 2);
    EXPECT_LE(text.right(), 192 - 2);
}

TEST_F(ImageRunTest, WithoutTheLibraryNoRunStartsAndTheListStaysIntact) {
    // The library is marked unloaded for this test and marked loaded again on every way out.
    SetMagickLibraryLoaded(false);
    const auto restore = qScopeGuard([] { SetMagickLibraryLoaded(true); });
    TRunJob job(RunFit, FSettings, FEntries, nullptr);
    try {
        // Start throws EInvalidGraphic.
        job.Start();
        ADD_FAILURE() << "a run started without the image library";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ImageMagick library not loaded"));
    }
    // Execute instead returns the same message as the result's error, leaving every entry in the
    // list and reporting no progress.
    const TRunResult result = RunOnce(RunFit);
    EXPECT_EQ(result.Error, QStringLiteral("ImageMagick library not loaded"));
    EXPECT_EQ(FEntries, FPaths);
    EXPECT_TRUE(FProgress.isEmpty());
}

} // namespace
