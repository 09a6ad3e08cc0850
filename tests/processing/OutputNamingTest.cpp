/*
 * Checks how a processing run names, places and writes its output images: OutputFileName builds
 * the file name, SaveOutputFile joins it to the output folder, makes the size folder and writes
 * the encoded bytes, and CheckOutputs refuses a plan before anything is written. Tests that touch
 * the disk use the OutputNamingTest fixture, which gtest builds anew for each test, so each test
 * gets its own sandbox; FilesWritten lists that sandbox to show which files came to exist.
 * TRunOutputNames holds the names one run has written, so a second source with the same name gets
 * a numbered name within that run, while a later run starts empty. The link, owner and full-disk
 * cases show that a refused or failed save leaves the files already there as they were.
 */
#include "TestSupport.h"
#include "TinyDisk.h"
#include "engine/MagickImage.h"
#include "processing/OutputNaming.h"
#include "processing/RunFailure.h"
#include "settings/Settings.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ZVTest;

namespace {

// An image encoded as a run encodes it (its set format, else the output name's extension),
// then written.
QString SaveOutput(const TMagickImage& image, const TSettings& settings, const QString& sourcePath,
                   int sizeIndex, bool screenSaverMode) {
    // No run name list, done flag or sub-folder is passed, so each call stands alone: a second
    // output with the same path replaces the first rather than taking a numbered name.
    return SaveOutputFile(image.Encode(OutputFileName(settings, sourcePath, sizeIndex)), settings,
                          sourcePath, sizeIndex, screenSaverMode);
}

// Tests that write files; those that only compute names use plain TEST.
class OutputNamingTest : public TMagickTest {
protected:
    // Every file below the sandbox, relative to it, sorted.
    QStringList FilesWritten() const {
        // Only files are listed, not folders, so a folder made by a save shows only through the
        // files inside it.
        QStringList files;
        // Subdirectories is needed because outputs land two or more levels down, under "Resized
        // Images/<size>/".
        QDirIterator it(FBox.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(FBox.Path()).relativeFilePath(it.next());
        // Sorting makes the comparison independent of the order in which the iterator visits
        // folders.
        files.sort();
        return files;
    }

    // Writes a solid-coloured source of the given size into the sandbox and loads it, so the
    // image's pixels and dimensions are known when the output is read back.
    void LoadSource(TMagickImage& image, const QString& relative, int width, int height,
                    const QColor& colour = QColor(40, 120, 200)) {
        image.LoadFromFile(FBox.WriteImage(relative, width, height, colour));
        // A failed ASSERT in a helper only returns from the helper; the calling test keeps running
        // and reports its own later failures.
        ASSERT_FALSE(image.GetEmpty());
    }

    TSandBox FBox;
};

// With PrefixIncluded the prefix is the size's own (Large_, Medium_, Thumb_) and CustomPrefix is
// ignored; without it CustomPrefix is used as is, and may be empty. The output format,
// lower-cased, replaces only the last extension, or is appended when there is none.
TEST(OutputFileName, PrefixAndExtension) {
    struct TCase {
        const char* Source;
        bool PrefixIncluded;
        const char* CustomPrefix;
        const char* Format;
        int Size;
        const char* Expected;
    };
    // Worked cases: "my.holiday.tif" keeps "my.holiday" and becomes ".bmp"; the dot in "/pho.tos"
    // is not taken as an extension; and "../../up-" loses its slashes and becomes "....up-", so a
    // prefix cannot move the file out of its folder.
    const TCase cases[] = {
        {"/photos/Beach.JPEG", true, "", "JPG", SizeLarge, "Large_Beach.jpg"},
        {"/photos/Beach.JPEG", true, "web-", "JPG", SizeMedium, "Medium_Beach.jpg"},
        {"/photos/Beach.JPEG", true, "", "JPG", SizeThumbnail, "Thumb_Beach.jpg"},
        {"/photos/Beach.JPEG", false, "web-", "JPG", SizeLarge, "web-Beach.jpg"},
        {"/photos/Beach.JPEG", false, "", "JPG", SizeThumbnail, "Beach.jpg"},
        {"/photos/Beach.JPEG", true, "", "PNG", SizeLarge, "Large_Beach.png"},
        {"/photos/scan", true, "", "GIF", SizeLarge, "Large_scan.gif"},
        {"/photos/my.holiday.tif", true, "", "BMP", SizeLarge, "Large_my.holiday.bmp"},
        {"/pho.tos/noext", false, "x", "JPG", SizeLarge, "xnoext.jpg"},
        {"/photos/Beach.jpg", false, "../../up-", "JPG", SizeLarge, "....up-Beach.jpg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        // Fresh settings per case, so no field carries over from the case before.
        TSettings settings;
        settings.PREFIX_INCLUDED = c.PrefixIncluded;
        settings.CUSTOM_PREFIX = QString::fromUtf8(c.CustomPrefix);
        settings.OUTPUT_FORMAT = QString::fromUtf8(c.Format);
        // Only the file name is compared; the folder is added later by SaveOutputFile.
        EXPECT_EQ(OutputFileName(settings, QString::fromUtf8(c.Source), c.Size),
                  QString::fromUtf8(c.Expected));
    }
}

// The full path is OUTPUT_FOLDER + "Resized Images/" + the size folder + the file name. The
// Thumbnail folder holds files prefixed "Thumb_", so folder and prefix differ.
TEST_F(OutputNamingTest, WritesEachSizeIntoItsFolder) {
    struct TCase {
        bool PrefixIncluded;
        const char* CustomPrefix;
        int Size;
        const char* Expected;
    };
    const TCase cases[] = {
        {true, "", SizeLarge, "Out/Resized Images/Large/Large_Beach.jpg"},
        {true, "", SizeMedium, "Out/Resized Images/Medium/Medium_Beach.jpg"},
        {true, "", SizeThumbnail, "Out/Resized Images/Thumbnail/Thumb_Beach.jpg"},
        {false, "web-", SizeLarge, "Out/Resized Images/Large/web-Beach.jpg"},
        {false, "", SizeLarge, "Out/Resized Images/Large/Beach.jpg"},
    };
    TMagickImage image;
    LoadSource(image, QStringLiteral("Photos/Beach.JPEG"), 64, 48);
    // The set format decides the bytes, so the ".JPEG" source is written as JPEG under the ".jpg"
    // name.
    image.SetFormat(QStringLiteral("JPG"));
    // Only "Out/" is made here; the "Resized Images" and size folders below it are made by the
    // save.
    FBox.Fill({QStringLiteral("Out/")});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        TSettings settings;
        // The trailing slash matters: the folder text is joined without a separator, as the next
        // test shows.
        settings.OUTPUT_FOLDER = FBox.Path() + QStringLiteral("/Out/");
        settings.PREFIX_INCLUDED = c.PrefixIncluded;
        settings.CUSTOM_PREFIX = QString::fromUtf8(c.CustomPrefix);
        const QString result = SaveOutput(
            image, settings, FBox.File(QStringLiteral("Photos/Beach.JPEG")), c.Size, false);
        EXPECT_EQ(result, FBox.File(QString::fromUtf8(c.Expected)));
        // Reading the file back shows a decodable image at the source's 64 x 48, so saving does
        // not resize.
        const QImage written(result);
        EXPECT_EQ(written.size(), QSize(64, 48));
    }
    // Five distinct outputs plus the source, and nothing else: no temporary or partial file is
    // left behind.
    EXPECT_EQ(FilesWritten(),
              (QStringList{QStringLiteral("Out/Resized Images/Large/Beach.jpg"),
                           QStringLiteral("Out/Resized Images/Large/Large_Beach.jpg"),
                           QStringLiteral("Out/Resized Images/Large/web-Beach.jpg"),
                           QStringLiteral("Out/Resized Images/Medium/Medium_Beach.jpg"),
                           QStringLiteral("Out/Resized Images/Thumbnail/Thumb_Beach.jpg"),
                           QStringLiteral("Photos/Beach.JPEG")}));
}

// With default settings the name is "Large_a.jpg" (prefix on, JPG output). "Out" without a slash
// is joined as typed into "OutResized Images/…", a sibling of "Out" rather than a folder inside
// it.
TEST_F(OutputNamingTest, FolderWithoutTrailingSlashIsUsedAsTyped) {
    TMagickImage image;
    LoadSource(image, QStringLiteral("a.png"), 20, 10);
    TSettings settings;
    settings.OUTPUT_FOLDER = FBox.File(QStringLiteral("Out"));
    const QString result =
        SaveOutput(image, settings, FBox.File(QStringLiteral("a.png")), SizeLarge, false);
    EXPECT_EQ(result, FBox.File(QStringLiteral("OutResized Images/Large/Large_a.jpg")));
    EXPECT_TRUE(QFileInfo(result).isFile());
}

// The output folder itself must already exist; only the folders below it are made. A file placed
// where "Resized Images" or "Large" must be a folder makes the save fail.
TEST_F(OutputNamingTest, FolderThatCannotBeMadeWritesNothing) {
    TMagickImage image;
    LoadSource(image, QStringLiteral("a.png"), 20, 10);
    // A file where a folder should be: the system refuses to make the folder.
    FBox.Fill(
        {QStringLiteral("Blocked/Resized Images"), QStringLiteral("Half/Resized Images/Large")});
    struct TCase {
        const char* Folder;
        int Size;
    };
    // "New/" and "Missing/" do not exist; "Blocked/" has a file in place of "Resized Images";
    // "Half/" has a file in place of the "Large" size folder.
    const TCase cases[] = {{"New/Deeper/", SizeLarge},
                           {"New/Deeper/", SizeThumbnail},
                           {"Missing/", SizeMedium},
                           {"Blocked/", SizeLarge},
                           {"Half/", SizeLarge}};
    // Snapshot before the loop, so any file a failing case leaves behind shows in the comparison
    // at the end.
    const QStringList before = FilesWritten();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Folder);
        TSettings settings;
        settings.OUTPUT_FOLDER = FBox.Path() + QLatin1Char('/') + QString::fromUtf8(c.Folder);
        // An empty path is the failure result; no exception is expected here.
        EXPECT_EQ(SaveOutput(image, settings, FBox.File(QStringLiteral("a.png")), c.Size, false),
                  QString());
    }
    EXPECT_EQ(FilesWritten(), before);
    // A missing output folder is not even partly created: no "New" and no "Missing" appears.
    EXPECT_FALSE(QFileInfo::exists(FBox.File(QStringLiteral("New"))));
    EXPECT_FALSE(QFileInfo::exists(FBox.File(QStringLiteral("Missing"))));
}

// In screen saver mode there is no "Resized Images/<size>/" level, yet the name keeps its size
// prefix: the file lands at "screensaver/Large_Beach.jpg".
TEST_F(OutputNamingTest, ScreenSaverModeWritesIntoTheFolderItself) {
    TMagickImage image;
    LoadSource(image, QStringLiteral("Photos/Beach.JPEG"), 30, 20);
    FBox.Fill({QStringLiteral("screensaver/")});
    TSettings settings;
    settings.OUTPUT_FOLDER = FBox.File(QStringLiteral("screensaver/"));
    const QString result = SaveOutput(
        image, settings, FBox.File(QStringLiteral("Photos/Beach.JPEG")), SizeLarge, true);
    EXPECT_EQ(result, FBox.File(QStringLiteral("screensaver/Large_Beach.jpg")));
    EXPECT_EQ(FilesWritten(), (QStringList{QStringLiteral("Photos/Beach.JPEG"),
                                           QStringLiteral("screensaver/Large_Beach.jpg")}));
}

// Sources "one/a.png" and "two/a.gif" both map to "Large_a.jpg" once the extension is replaced by
// the JPG format. Without a run name list, the second save overwrites the first.
TEST_F(OutputNamingTest, SameNamesOfSeparateRunsMeetInOneFileAndTheLaterWins) {
    TSettings settings;
    settings.OUTPUT_FOLDER = FBox.Path() + QLatin1Char('/');
    TMagickImage first;
    LoadSource(first, QStringLiteral("one/a.png"), 40, 30, Qt::red);
    // Qt writes no GIF: the image library makes the second source.
    TMagickImage second;
    LoadSource(second, QStringLiteral("two/a.png"), 24, 16, Qt::blue);
    second.SetFormat(QStringLiteral("GIF"));
    // Saving to a real GIF and loading it back makes the second source's format come from the file
    // itself, which the next line asserts.
    ASSERT_TRUE(second.SaveToFile(FBox.File(QStringLiteral("two/a.gif"))));
    second.LoadFromFile(FBox.File(QStringLiteral("two/a.gif")));
    ASSERT_EQ(second.Format(), QStringLiteral("GIF"));
    // The output is still written as JPEG, so both outputs share the ".jpg" name.
    second.SetFormat(QStringLiteral("JPG"));
    const QString a =
        SaveOutput(first, settings, FBox.File(QStringLiteral("one/a.png")), SizeLarge, false);
    const QString b =
        SaveOutput(second, settings, FBox.File(QStringLiteral("two/a.gif")), SizeLarge, false);
    EXPECT_EQ(a, FBox.File(QStringLiteral("Resized Images/Large/Large_a.jpg")));
    EXPECT_EQ(b, a);
    // The file has the second source's 24 x 16, not the first's 40 x 30, so the later save won.
    EXPECT_EQ(QImage(b).size(), QSize(24, 16));
}

// An image with nothing loaded has nothing to encode. The planned path is still returned and the
// size folder is still made, since folders are made before writing; only the file is missing. The
// source path "/x/b.png" need not exist: only its name is used.
TEST_F(OutputNamingTest, PathIsReturnedWhenTheLibraryWritesNothing) {
    TMagickImage empty;
    TSettings settings;
    settings.OUTPUT_FOLDER = FBox.Path() + QLatin1Char('/');
    const QString result =
        SaveOutput(empty, settings, QStringLiteral("/x/b.png"), SizeMedium, false);
    EXPECT_EQ(result, FBox.File(QStringLiteral("Resized Images/Medium/Medium_b.jpg")));
    EXPECT_FALSE(QFileInfo::exists(result));
    EXPECT_TRUE(QFileInfo(FBox.File(QStringLiteral("Resized Images/Medium"))).isDir());
}

// FreeName returns the path itself when the run has not added it; otherwise it inserts " (n)"
// before the extension, taking the first n from 2 up that is not taken. FreeName records nothing;
// only Add does.
TEST(RunOutputNames, TakesTheFirstNameThisRunHasNotWritten) {
    TRunOutputNames names;
    const QString large = QStringLiteral("/out/Resized Images/Large/Large_a.jpg");
    EXPECT_EQ(names.FreeName(large), large);
    names.Add(large);
    struct TCase {
        const char* Path;
        const char* Expected;
    };
    // The ".." path is recognised as the same file as "large" yet returned in its own spelling.
    // The comparison is case-sensitive, so "Large_A.jpg" is free, and a different size folder is
    // free.
    const TCase cases[] = {
        {"/out/Resized Images/Large/Large_a.jpg", "/out/Resized Images/Large/Large_a (2).jpg"},
        {"/out/Resized Images/Large/../Large/Large_a.jpg",
         "/out/Resized Images/Large/../Large/Large_a (2).jpg"},
        {"/out/Resized Images/Large/Large_A.jpg", "/out/Resized Images/Large/Large_A.jpg"},
        {"/out/Resized Images/Medium/Medium_a.jpg", "/out/Resized Images/Medium/Medium_a.jpg"},
    };
    // Each case gets "(2)" because the FreeName calls before it added nothing.
    for (const TCase& c : cases)
        EXPECT_EQ(names.FreeName(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Expected))
            << c.Path;
    names.Add(QStringLiteral("/out/Resized Images/Large/Large_a (2).jpg"));
    // Both "Large_a.jpg" and "Large_a (2).jpg" are taken, so the next free one is "(3)".
    EXPECT_EQ(names.FreeName(large), QStringLiteral("/out/Resized Images/Large/Large_a (3).jpg"));
    // A name without an extension, in a folder with a dot.
    const QString bare = QStringLiteral("/o.ut/scan");
    names.Add(bare);
    // With no extension the number goes at the end; the dot in the folder "o.ut" is not taken as
    // one.
    EXPECT_EQ(names.FreeName(bare), QStringLiteral("/o.ut/scan (2)"));
}

TEST_F(OutputNamingTest, OneRunNeverReplacesAnOutputItWroteButReplacesEarlierRuns) {
    TSettings settings;
    settings.OUTPUT_FOLDER = FBox.Path() + QLatin1Char('/');
    const QString sources[] = {QStringLiteral("Day1/IMG_0001.jpg"),
                               QStringLiteral("Day2/IMG_0001.jpg"), QStringLiteral("a.png"),
                               QStringLiteral("Day3/IMG_0001.png")};
    const QSize sizes[] = {{40, 30}, {24, 16}, {10, 10}, {12, 8}};
    // A run shares one TRunOutputNames across its sources and sizes. SaveOutputFile takes a free
    // name from it and records the name it wrote, which is why repeated names get (2) and (3).
    // Sources are saved in the order given, Large then Thumbnail for each.
    auto run = [&](const QList<int>& which) {
        TRunOutputNames names;
        QStringList written;
        for (int i : which) {
            TMagickImage image;
            LoadSource(image, sources[i], sizes[i].width(), sizes[i].height());
            image.SetFormat(QStringLiteral("JPG"));
            for (int size : {SizeLarge, SizeThumbnail}) {
                bool done = false;
                // Encode without a name uses the image's set format, JPG, for every source,
                // including the ".png" one.
                written << SaveOutputFile(image.Encode(), settings, FBox.File(sources[i]), size,
                                          false, &names, &done);
                EXPECT_TRUE(done);
            }
        }
        return written;
    };
    const QString large = FBox.File(QStringLiteral("Resized Images/Large/"));
    const QString thumb = FBox.File(QStringLiteral("Resized Images/Thumbnail/"));
    // Sources 0, 1 and 3 are all named IMG_0001; the ".png" one also ends in ".jpg", so all three
    // collide and are numbered in run order.
    EXPECT_EQ(run({0, 1, 3}), (QStringList{large + QStringLiteral("Large_IMG_0001.jpg"),
                                           thumb + QStringLiteral("Thumb_IMG_0001.jpg"),
                                           large + QStringLiteral("Large_IMG_0001 (2).jpg"),
                                           thumb + QStringLiteral("Thumb_IMG_0001 (2).jpg"),
                                           large + QStringLiteral("Large_IMG_0001 (3).jpg"),
                                           thumb + QStringLiteral("Thumb_IMG_0001 (3).jpg")}));
    // The image sizes tie each numbered file to its source: 40 x 30 from Day1, 24 x 16 from Day2,
    // 12 x 8 from Day3.
    EXPECT_EQ(QImage(large + QStringLiteral("Large_IMG_0001.jpg")).size(), QSize(40, 30));
    EXPECT_EQ(QImage(large + QStringLiteral("Large_IMG_0001 (2).jpg")).size(), QSize(24, 16));
    EXPECT_EQ(QImage(large + QStringLiteral("Large_IMG_0001 (3).jpg")).size(), QSize(12, 8));

    // The next run starts afresh: its outputs replace those of the run before.
    EXPECT_EQ(run({1}), (QStringList{large + QStringLiteral("Large_IMG_0001.jpg"),
                                     thumb + QStringLiteral("Thumb_IMG_0001.jpg")}));
    // The second run's new name list lets Day2's 24 x 16 replace the earlier Day1 output at the
    // unnumbered name.
    EXPECT_EQ(QImage(large + QStringLiteral("Large_IMG_0001.jpg")).size(), QSize(24, 16));
}

// With no prefix and the source already in "Out/Resized Images/Large/", the Large output path is
// the source path itself. Reaching the same folder through the "Linked" symlink is refused too, so
// the check compares the files as resolved, not the path text.
TEST_F(OutputNamingTest, AnOutputThatWouldReplaceItsSourceIsRefused) {
    // Photos processed from their own size folder, without a prefix.
    const QString source =
        FBox.WriteImage(QStringLiteral("Out/Resized Images/Large/a.jpg"), 80, 60);
    const QByteArray original = ReadAll(source);
    ASSERT_TRUE(QFile::link(FBox.File(QStringLiteral("Out")), FBox.File(QStringLiteral("Linked"))));
    TMagickImage image;
    image.LoadFromFile(source);
    image.SetFormat(QStringLiteral("JPG"));
    for (const char* folder : {"/Out/", "/Linked/"}) {
        SCOPED_TRACE(folder);
        TSettings settings;
        settings.OUTPUT_FOLDER = FBox.Path() + QLatin1String(folder);
        settings.PREFIX_INCLUDED = false;
        settings.CUSTOM_PREFIX.clear();
        // The refusal comes when the Large size appears anywhere in the list, including after a
        // Medium that would be accepted.
        for (const QList<int>& sizes : {QList<int>{SizeLarge}, QList<int>{SizeMedium, SizeLarge}}) {
            try {
                CheckOutputs(settings, source, sizes, false);
                ADD_FAILURE() << "not refused";
            } catch (const EOutputRefused& refusal) {
                EXPECT_EQ(refusal.Message(), ReplacesSourceReason());
            }
        }
        // Medium and Thumbnail lead to other folders, so this plan passes.
        EXPECT_NO_THROW(CheckOutputs(settings, source, {SizeMedium, SizeThumbnail}, false));
        // Starts true so that a false afterwards shows the refused save cleared the flag.
        bool written = true;
        EXPECT_THROW(
            SaveOutputFile(image.Encode(), settings, source, SizeLarge, false, nullptr, &written),
            EOutputRefused);
        EXPECT_FALSE(written);
        // The source's bytes are unchanged after the refused save.
        EXPECT_EQ(ReadAll(source), original);
        // With a prefix the source is safe.
        settings.PREFIX_INCLUDED = true;
        // With the prefix the output becomes "Large_a.jpg", a different file from the source.
        EXPECT_NO_THROW(CheckOutputs(settings, source, {SizeLarge}, false));
    }
}

// A symlink sits at the Large output path, pointing to a file outside the output tree, and the
// Medium size folder is a symlink to another folder. Each case must be refused with its own
// reason, both by CheckOutputs and by SaveOutputFile.
TEST_F(OutputNamingTest, NothingIsWrittenThroughALinkOrIntoAnotherUsersFolder) {
    TMagickImage image;
    LoadSource(image, QStringLiteral("photo.png"), 32, 24);
    image.SetFormat(QStringLiteral("JPG"));
    const QByteArray bytes = image.Encode();
    const QString victim = FBox.WriteText(QStringLiteral("home/.bashrc"), "export KEEP=1\n");
    const QString elsewhere = FBox.File(QStringLiteral("elsewhere/"));
    FBox.Fill({QStringLiteral("elsewhere/"), QStringLiteral("Out/Resized Images/Large/")});
    const QString out = FBox.File(QStringLiteral("Out/"));
    const QString planted = out + QStringLiteral("Resized Images/Large/Large_photo.jpg");
    // On this platform QFile::link makes a symbolic link.
    ASSERT_TRUE(QFile::link(victim, planted));
    ASSERT_TRUE(QFile::link(elsewhere, out + QStringLiteral("Resized Images/Medium")));

    struct TCase {
        const char* Name;
        int Size;
        QString Reason;
    };
    const TCase cases[] = {
        {"a link in place of the output", SizeLarge, LinkedOutputReason()},
        {"a link in place of the size folder", SizeMedium, ForeignFolderReason()},
    };
    TSettings settings;
    settings.OUTPUT_FOLDER = out;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            CheckOutputs(settings, FBox.File(QStringLiteral("photo.png")), {c.Size}, false);
            ADD_FAILURE() << "not refused";
        } catch (const EOutputRefused& refusal) {
            EXPECT_EQ(refusal.Message(), c.Reason);
        }
        EXPECT_THROW(
            SaveOutputFile(bytes, settings, FBox.File(QStringLiteral("photo.png")), c.Size, false),
            EOutputRefused);
    }
    // The linked-to file keeps its text, the planted link is still a link rather than a replaced
    // file, and nothing went into the linked folder.
    EXPECT_EQ(ReadAll(victim), QByteArray("export KEEP=1\n"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    // A folder of another user's, where the test may make one.
    if (::geteuid() == 0) {
        const QString thumbs = out + QStringLiteral("Resized Images/Thumbnail");
        ASSERT_TRUE(QDir().mkdir(thumbs));
        // Any owner other than the test's own will do; the save must refuse a size folder it does
        // not own.
        ASSERT_EQ(::chown(QFile::encodeName(thumbs).constData(), 4242, 4242), 0);
        EXPECT_THROW(SaveOutputFile(bytes, settings, FBox.File(QStringLiteral("photo.png")),
                                    SizeThumbnail, false),
                     EOutputRefused);
        EXPECT_TRUE(QDir(thumbs).isEmpty());
    }
}

// OutputSubFolder gives the source's folder path below the added folder, ending in "/", or "" when
// it cannot. The added folder must end in "/" and prefix the source as text. Any level that is
// empty, "." or ".." gives "", so the result never climbs out. Names that merely start with dots,
// such as "..old", are kept.
TEST(OutputSubFolder, IsTheWayBelowTheAddedFolderMadeOfPlainNamesOnly) {
    struct TCase {
        const char* Situation;
        const char* Added;
        const char* Source;
        const char* Expected;
    };
    const TCase cases[] = {
        {"one level", "/p/trip/", "/p/trip/Day1/IMG_0001.jpg", "Day1/"},
        {"two levels", "/p/trip/", "/p/trip/Day2/evening/IMG_0001.jpg", "Day2/evening/"},
        {"a relative folder", "trip/", "trip/Day1/IMG_0001.jpg", "Day1/"},
        {"names that start with dots", "/p/trip/", "/p/trip/..old/.hidden/a.jpg", "..old/.hidden/"},
        {"right in the folder", "/p/trip/", "/p/trip/IMG_0001.jpg", ""},
        {"added by itself", "", "/p/trip/Day1/IMG_0001.jpg", ""},
        {"not below the folder", "/p/trip/", "/p/other/Day1/IMG_0001.jpg", ""},
        {"a folder without its slash", "/p/trip", "/p/trip/Day1/IMG_0001.jpg", ""},
        {"a name that only starts alike", "/p/trip/", "/p/trip2/Day1/IMG_0001.jpg", ""},
        {"a way up", "/p/trip/", "/p/trip/../../etc/IMG_0001.jpg", ""},
        {"a way up further down", "/p/trip/", "/p/trip/Day1/../../x/IMG_0001.jpg", ""},
        {"a dot", "/p/trip/", "/p/trip/Day1/./IMG_0001.jpg", ""},
        {"an empty level", "/p/trip/", "/p/trip/Day1//IMG_0001.jpg", ""},
        {"an absolute way", "/p/trip/", "/p/trip//etc/IMG_0001.jpg", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OutputSubFolder(QString::fromUtf8(c.Added), QString::fromUtf8(c.Source)),
                  QString::fromUtf8(c.Expected))
            << c.Situation;
}

// A kept sub-folder goes between the size folder and the file name, is made as deep as needed, and
// is checked like a size folder. A link planted in its place is refused with ForeignFolderReason.
// A sub-folder that climbs or is absolute is dropped, and the file lands in the size folder
// itself.
TEST_F(OutputNamingTest, KeptSubFoldersAreMadeAndCheckedAsTheSizeFoldersAre) {
    TMagickImage image;
    LoadSource(image, QStringLiteral("trip/Day1/photo.png"), 32, 24);
    image.SetFormat(QStringLiteral("JPG"));
    const QByteArray bytes = image.Encode();
    const QString source = FBox.File(QStringLiteral("trip/Day1/photo.png"));
    const QString out = FBox.File(QStringLiteral("Out/"));
    const QString elsewhere = FBox.File(QStringLiteral("elsewhere/"));
    FBox.Fill({QStringLiteral("Out/Resized Images/Medium/"), QStringLiteral("elsewhere/")});
    // Someone else's link where a kept sub-folder goes.
    ASSERT_TRUE(QFile::link(elsewhere, out + QStringLiteral("Resized Images/Medium/Day1")));

    struct TCase {
        const char* Situation;
        bool Keep;
        const char* SubFolder;
        int Size;
        const char* Expected; // empty: refused as a folder not of ours
    };
    const TCase cases[] = {
        {"kept", true, "Day1/", SizeLarge, "Out/Resized Images/Large/Day1/Large_photo.jpg"},
        {"kept two levels down", true, "Day2/evening/", SizeThumbnail,
         "Out/Resized Images/Thumbnail/Day2/evening/Thumb_photo.jpg"},
        {"not asked for", false, "Day2/evening/", SizeLarge,
         "Out/Resized Images/Large/Large_photo.jpg"},
        {"a way up stays in the size folder", true, "../../../elsewhere/", SizeLarge,
         "Out/Resized Images/Large/Large_photo.jpg"},
        {"an absolute way stays in the size folder", true, "/elsewhere/", SizeLarge,
         "Out/Resized Images/Large/Large_photo.jpg"},
        {"a planted link", true, "Day1/", SizeMedium, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Situation);
        TSettings settings;
        settings.OUTPUT_FOLDER = out;
        settings.KEEP_FOLDERS = c.Keep;
        const QString subFolder = QString::fromUtf8(c.SubFolder);
        // An empty Expected string marks the refused case.
        if (*c.Expected == 0) {
            try {
                CheckOutputs(settings, source, {c.Size}, false, nullptr, subFolder);
                ADD_FAILURE() << "not refused";
            } catch (const EOutputRefused& refusal) {
                EXPECT_EQ(refusal.Message(), ForeignFolderReason());
            }
            EXPECT_THROW(
                SaveOutputFile(bytes, settings, source, c.Size, false, nullptr, nullptr, subFolder),
                EOutputRefused);
            continue;
        }
        // The accepted cases pass the check first, then save, so both paths agree on where the
        // file goes.
        EXPECT_NO_THROW(CheckOutputs(settings, source, {c.Size}, false, nullptr, subFolder));
        bool written = false;
        EXPECT_EQ(
            SaveOutputFile(bytes, settings, source, c.Size, false, nullptr, &written, subFolder),
            FBox.File(QString::fromUtf8(c.Expected)));
        EXPECT_TRUE(written);
        EXPECT_EQ(QImage(FBox.File(QString::fromUtf8(c.Expected))).size(), QSize(32, 24));
    }
    // Nothing got through the planted link into "elsewhere".
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // Three cases write "Large/Large_photo.jpg"; with no name list they replace one another, so it
    // is listed once.
    EXPECT_EQ(
        FilesWritten(),
        (QStringList{QStringLiteral("Out/Resized Images/Large/Day1/Large_photo.jpg"),
                     QStringLiteral("Out/Resized Images/Large/Large_photo.jpg"),
                     QStringLiteral("Out/Resized Images/Thumbnail/Day2/evening/Thumb_photo.jpg"),
                     QStringLiteral("trip/Day1/photo.png")}));
}

// A save on a full disk, whether replacing an existing output or making a new one, must report
// that nothing was written, leave the old file's bytes, and leave no other file, hidden ones
// included, in the folder.
TEST_F(OutputNamingTest, OnAFullDiskASmallOutputLeavesTheOldFileAndNoPiece) {
    const QString folder = FBox.File(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    TTinyDisk disk(folder);
    SCOPED_TRACE(disk.KindName());
    TSettings settings;
    settings.OUTPUT_FOLDER = folder + QLatin1Char('/');
    settings.OUTPUT_FORMAT = QStringLiteral("PNG");
    TMagickImage first;
    LoadSource(first, QStringLiteral("a.png"), 40, 30, Qt::red);
    first.SetFormat(QStringLiteral("PNG"));
    // First output, written before the disk is filled: "Resized Images/Thumbnail/Thumb_a.png"
    // under the disk folder.
    const QString path = SaveOutputFile(first.Encode(), settings,
                                        FBox.File(QStringLiteral("a.png")), SizeThumbnail, false);
    const QByteArray old = ReadAll(path);
    ASSERT_FALSE(old.isEmpty());

    TMagickImage second;
    LoadSource(second, QStringLiteral("b/a.png"), 60, 20, Qt::blue);
    second.SetFormat(QStringLiteral("PNG"));
    const QByteArray bytes = second.Encode();
    // The second output is kept below 16 KiB, so the test covers a small write as well as a large
    // one.
    ASSERT_LT(bytes.size(), 16 * 1024) << "a small output";
    // Both flags start true, so false afterwards shows each save cleared its flag.
    bool replaced = true;
    bool made = true;
    disk.Fill();
    // "b/a.png" maps to the same "Thumb_a.png", so this save would replace the first output.
    SaveOutputFile(bytes, settings, FBox.File(QStringLiteral("b/a.png")), SizeThumbnail, false,
                   nullptr, &replaced);
    // "c.png" maps to a new "Thumb_c.png" that does not yet exist.
    SaveOutputFile(bytes, settings, FBox.File(QStringLiteral("c.png")), SizeThumbnail, false,
                   nullptr, &made);
    // The space is freed before the checks, so reading and listing are not affected by the full
    // disk.
    disk.Free();
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(made);
    EXPECT_EQ(ReadAll(path), old);
    // QDir::Hidden is included so that a hidden leftover from the failed saves would show up.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

} // namespace
