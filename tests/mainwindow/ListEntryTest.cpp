/*
 * Tests the pieces that build the entry list. It checks that a path splits into folder, name and
 * type and rebuilds unchanged, that byte counts become whole-kilobyte text, that image extensions
 * are recognised, and that entries are still made for files that cannot be read. It also checks
 * the folder walk, which collects files depth first in natural name order. Further tests cover
 * reading '>'-terminated file-list text, skipping a leading "shell" argument, and the four-column
 * model that shows entries. Tests that need real files build them inside a TSandBox.
 */
#include "TestSupport.h"
#include "mainwindow/EntryListModel.h"
#include "mainwindow/FolderFiles.h"
#include "platform/FileListWire.h"
#include "mainwindow/ListEntry.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

using namespace ZVTest;

namespace {

// The folder is everything up to and including the last '/', and the type is what follows the last
// dot of the file name, so "/photos/beach.day.JPG" gives name "beach.day" and type "JPG". A dot
// inside the folder, as in "/a.b/noext", never becomes a type, and a leading dot, as in ".hidden",
// leaves the name empty.
TEST(ListEntry, SplitsPathsIntoFolderNameAndType) {
    struct TCase {
        const char* Path;
        const char* Folder;
        const char* Name;
        const char* Type;
        // Rebuilt is what GetEntryPath makes of the three parts; every case expects the very path
        // it started from.
        const char* Rebuilt;
    };
    const TCase cases[] = {
        {"/photos/beach.day.JPG", "/photos/", "beach.day", "JPG", "/photos/beach.day.JPG"},
        {"/x/.hidden", "/x/", "", "hidden", "/x/.hidden"},
        {"/x/README", "/x/", "README", "", "/x/README"},
        {"/a.b/noext", "/a.b/", "noext", "", "/a.b/noext"},
        {"relative.png", "", "relative", "png", "relative.png"},
    };
    for (const TCase& c : cases) {
        const TListEntry entry = SplitEntryPath(QString::fromUtf8(c.Path));
        EXPECT_EQ(entry.Folder, QString::fromUtf8(c.Folder)) << c.Path;
        EXPECT_EQ(entry.Name, QString::fromUtf8(c.Name)) << c.Path;
        EXPECT_EQ(entry.Type, QString::fromUtf8(c.Type)) << c.Path;
        EXPECT_EQ(GetEntryPath(entry), QString::fromUtf8(c.Rebuilt)) << c.Path;
    }
}

// Both files exist on disk and go through MakeListEntry. A name with no dot and a name ending in a
// dot must each rebuild to exactly the path given.
TEST(ListEntry, PathsWithoutExtensionLeadBackToTheirFile) {
    TSandBox box;
    const QString bare = box.WriteText(QStringLiteral("scan"), "x");
    const QString dotted = box.WriteText(QStringLiteral("odd."), "x");
    EXPECT_EQ(GetEntryPath(MakeListEntry(bare)), bare);
    EXPECT_EQ(GetEntryPath(MakeListEntry(dotted)), dotted);
}

// Sizes are counted in 1024-byte units and ties go to the even number. 512 bytes is 0.5 KB and
// gives 0, 1536 is 1.5 and gives 2, 2560 is 2.5 and gives 2, and 3584 is 3.5 and gives 4.
// 9*1024+600 is about 9.59 and gives 10.
TEST(ListEntry, SizesRoundToWholeKilobytesHalvesToEven) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 KB"},    {511, "0 KB"},        {512, "0 KB"},
        {513, "1 KB"},  {1536, "2 KB"},       {2560, "2 KB"},
        {3584, "4 KB"}, {10 * 1024, "10 KB"}, {9 * 1024 + 600, "10 KB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), QString::fromLatin1(text)) << bytes;
}

// Case does not matter but the leading dot does, so a bare "jpg" fails. A lone dot, an empty
// string, a longer suffix such as ".jpgx" and ".jxl" are all refused.
TEST(ListEntry, KnowsTheImageExtensions) {
    for (const char* yes : {".bmp", ".JPG", ".jpeg", ".Png", ".gif", ".tif", ".TIFF", ".webp"})
        EXPECT_TRUE(IsImageExtension(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"jpg", ".pdf", ".", "", ".jpgx", ".jxl"})
        EXPECT_FALSE(IsImageExtension(QString::fromLatin1(no))) << no;
}

// Only the readable regular file gets its size. A missing path, a folder and a named pipe, each
// named like a picture, all get "0 KB" and a byte size of "0" but still keep their folder.
TEST(ListEntry, FilesThatCannotBeOpenedGetZeroSizes) {
    TSandBox box;
    const QString real = box.WriteText(QStringLiteral("a.jpg"), QByteArray(1536, 'x'));
    const QString locked = box.WriteText(QStringLiteral("locked.jpg"), QByteArray(4096, 'x'));
    // An empty permission set clears every bit, so opening the file fails for an ordinary user.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The trailing slash makes Fill create a folder, here one named like a picture.
    box.Fill({QStringLiteral("folder.jpg/")});
    // A pipe would wait for a writer forever if it were opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(box.File(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);

    TListEntry entry = MakeListEntry(real);
    // 1536 bytes is 1.5 KB and rounds to 2, while ByteSize keeps the exact count as text.
    EXPECT_EQ(entry.Size, QStringLiteral("2 KB"));
    EXPECT_EQ(entry.ByteSize, QStringLiteral("1536"));
    for (const QString& path :
         {box.File(QStringLiteral("gone.jpg")), box.File(QStringLiteral("folder.jpg")),
          box.File(QStringLiteral("pipe.jpg"))}) {
        entry = MakeListEntry(path);
        EXPECT_EQ(entry.Size, QStringLiteral("0 KB")) << path.toStdString();
        EXPECT_EQ(entry.ByteSize, QStringLiteral("0"));
        // The folder comes from the path alone, so it is filled even when the file cannot be
        // opened.
        EXPECT_EQ(entry.Folder, box.Path() + QLatin1Char('/'));
    }
    // Root ignores the cleared permission bits and could still open the file, so this check runs
    // only for other users.
    if (geteuid() != 0) { // root reads any file
        entry = MakeListEntry(locked);
        EXPECT_EQ(entry.Size, QStringLiteral("0 KB"));
    }
}

// The tree holds a hidden file, files two folders deep, an empty folder and a symbolic link from
// sub back to top. The walk must list each of the four files once and never loop through the link.
TEST(FolderFiles, WalksEveryDepthWithHiddenFilesAndNoLoops) {
    TSandBox box;
    box.Fill({QStringLiteral("top/a.jpg"), QStringLiteral("top/.hidden.png"),
              QStringLiteral("top/sub/b.jpg"), QStringLiteral("top/sub/deeper/c.txt"),
              QStringLiteral("top/empty/")});
    ASSERT_TRUE(
        QFile::link(box.File(QStringLiteral("top")), box.File(QStringLiteral("top/sub/loop"))));
    QStringList paths;
    CollectFolderFiles(box.File(QStringLiteral("top")), paths);
    const QString top = box.File(QStringLiteral("top/"));
    QStringList expected{top + QStringLiteral("a.jpg"), top + QStringLiteral(".hidden.png"),
                         top + QStringLiteral("sub/b.jpg"),
                         top + QStringLiteral("sub/deeper/c.txt")};
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()),
              QSet<QString>(expected.begin(), expected.end()));
    // The link back to top is neither listed as a file nor walked into, so the count stays at
    // four.
    EXPECT_EQ(paths.size(), 4) << "the link back to the top is not walked again";
    // Depth first: the sub folder's files stand together.
    const qsizetype b = paths.indexOf(top + QStringLiteral("sub/b.jpg"));
    const qsizetype c = paths.indexOf(top + QStringLiteral("sub/deeper/c.txt"));
    // A distance of 1 means c.txt is listed right next to b.jpg, which shows that deeper is walked
    // while inside sub.
    EXPECT_EQ(std::abs(b - c), 1);

    paths.clear();
    // An empty folder adds nothing at all.
    CollectFolderFiles(box.File(QStringLiteral("top/empty")), paths);
    EXPECT_TRUE(paths.isEmpty());
}

// Letters compare without case and runs of digits compare by value. So "IMG_2" sorts before
// "IMG_10", "IMG_9" before "IMG_0010", and a 21-digit run still beats a 20-digit one. When the
// text is otherwise equal, "A" comes before "a" and "IMG_07" comes before "IMG_7".
TEST(FolderFiles, NamesSortAsTextWithNumbersAsNumbers) {
    struct TCase {
        const char* Before;
        const char* After;
    };
    const TCase cases[] = {
        {"IMG_2.jpg", "IMG_10.jpg"},
        {"IMG_9.jpg", "IMG_0010.jpg"},
        {"img_3.jpg", "IMG_4.jpg"},
        {"a.jpg", "B.jpg"},
        {"photo.jpg", "photo1.jpg"},
        {"2.jpg", "a.jpg"},
        {"IMG_07.jpg", "IMG_7a.jpg"},
        {"x99999999999999999999.jpg", "x100000000000000000000.jpg"},
        {"A.jpg", "a.jpg"},
        {"IMG_07.jpg", "IMG_7.jpg"},
        {"Holiday 2.png", "Holiday 12.png"},
    };
    for (const TCase& c : cases) {
        const QString before = QString::fromUtf8(c.Before);
        const QString after = QString::fromUtf8(c.After);
        // Each pair is checked in both directions and against itself, so the order must be strict:
        // no name is less than itself.
        EXPECT_TRUE(FolderNameLess(before, after)) << c.Before << " < " << c.After;
        EXPECT_FALSE(FolderNameLess(after, before)) << c.After << " > " << c.Before;
        EXPECT_FALSE(FolderNameLess(before, before)) << c.Before;
    }
}

// Files and a subfolder are made in scrambled order. The walk lists each folder's contents by
// FolderNameLess and places subfolder b by its own name, so b/x.jpg falls between a.jpg and C.jpg.
TEST(FolderFiles, AddsEachFolderInNameOrder) {
    TSandBox box;
    // Made in an order that is neither the result nor plain code-point order.
    box.Fill({QStringLiteral("f/IMG_10.jpg"), QStringLiteral("f/b/x.jpg"),
              QStringLiteral("f/IMG_2.jpg"), QStringLiteral("f/a.jpg"),
              QStringLiteral("f/IMG_1.jpg"), QStringLiteral("f/C.jpg")});
    QStringList paths;
    CollectFolderFiles(box.File(QStringLiteral("f")), paths);
    const QString f = box.File(QStringLiteral("f/"));
    const QStringList expected{f + QStringLiteral("a.jpg"),     f + QStringLiteral("b/x.jpg"),
                               f + QStringLiteral("C.jpg"),     f + QStringLiteral("IMG_1.jpg"),
                               f + QStringLiteral("IMG_2.jpg"), f + QStringLiteral("IMG_10.jpg")};
    EXPECT_EQ(paths, expected);
}

TEST(FolderFiles, ExpandsDropsAndReadsFileListMessages) {
    TSandBox box;
    box.Fill({QStringLiteral("a.jpg"), QStringLiteral("Pictures/x.png"),
              QStringLiteral("Pictures/y/z.gif")});
    const QString a = box.File(QStringLiteral("a.jpg"));
    const QString pictures = box.File(QStringLiteral("Pictures"));
    const QString b = box.File(QStringLiteral("b"));
    const QByteArray text = (a + QLatin1Char('>') + pictures + QLatin1Char('>') + b).toUtf8();
    // Each path in the text is ended by '>'. The last path, b, has no terminator and is dropped.
    const QStringList parsed = ParseFileListText(text);
    EXPECT_EQ(parsed, (QStringList{a, pictures})) << "the unterminated last path is dropped";
    // ExpandDroppedPaths keeps a file, replaces a folder with the files below it and drops a
    // missing path. Here a, x.png and y/z.gif make three, with a first.
    const QStringList added =
        ExpandDroppedPaths(parsed + QStringList{box.File(QStringLiteral("missing.jpg"))});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.first(), a);
    EXPECT_TRUE(added.contains(pictures + QStringLiteral("/y/z.gif")));

    // The explicit length 10 keeps the zero byte inside the array, and the text ends there, so
    // "/c>" after it is not read.
    EXPECT_EQ(ParseFileListText(QByteArray("/a>/b>\0/c>", 10)), (QStringList{"/a", "/b"}));
    EXPECT_TRUE(ParseFileListText(QByteArray()).isEmpty());
}

// Only a first argument exactly equal to "shell" is skipped. A later "shell" and "Shell" stay as
// paths, and "shell" on its own leaves nothing.
TEST(FolderFiles, CommandLineSkipsOnlyALeadingShell) {
    EXPECT_EQ(CommandLinePaths({"shell", "/a.jpg"}), QStringList{"/a.jpg"});
    EXPECT_EQ(CommandLinePaths({"/a.jpg", "shell"}), (QStringList{"/a.jpg", "shell"}));
    EXPECT_EQ(CommandLinePaths({"Shell", "/a.jpg"}), (QStringList{"Shell", "/a.jpg"}));
    EXPECT_TRUE(CommandLinePaths({"shell"}).isEmpty());
}

// The size column shows the Size text, while ByteSizeRole turns the ByteSize text into a number.
// The decoration comes from the picture source, called with the index set by SetImageIndex: index
// 4 gives 4*10+1 = 41.
TEST(EntryListModel, ShowsTheCellsInFourColumns) {
    TEntryListModel model;
    model.Append(SplitEntryPath(QStringLiteral("/p/beach.JPG")));
    TListEntry second = SplitEntryPath(QStringLiteral("/q/x.png"));
    second.Size = QStringLiteral("3 KB");
    second.ByteSize = QStringLiteral("3000");
    model.Append(second);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("File name"));
    EXPECT_EQ(model.index(1, TEntryListModel::SizeColumn).data().toString(),
              QStringLiteral("3 KB"));
    EXPECT_EQ(model.index(1, 0).data(TEntryListModel::ByteSizeRole).toLongLong(), 3000);
    EXPECT_EQ(model.index(0, TEntryListModel::FolderColumn).data().toString(),
              QStringLiteral("/p/"));
    model.SetPictureSource([](int index) { return QVariant(index * 10 + 1); });
    model.SetImageIndex(1, 4);
    EXPECT_EQ(model.index(1, 0).data(Qt::DecorationRole).toInt(), 41);
    // Removing row 0 moves the second entry up to row 0.
    model.RemoveAt(0);
    EXPECT_EQ(model.Entry(0).Name, QStringLiteral("x"));
    // Clear empties the model, so no rows are left.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
