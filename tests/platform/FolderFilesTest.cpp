// The folder walk that adding a folder, drops, file-list messages and the batch program share.
#include "TestSupport.h"
#include "platform/FileListWire.h"
#include "platform/FolderFiles.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ZVTest;

namespace {

// The walk goes into every depth and lists hidden files, but lists no folders, not even an empty
// one, and must end even when a link points back to the top.
TEST(FolderFiles, WalksEveryDepthWithHiddenFilesAndNoLoops) {
    TSandBox box;
    box.Fill({QStringLiteral("top/a.jpg"), QStringLiteral("top/.hidden.png"),
              QStringLiteral("top/sub/b.jpg"), QStringLiteral("top/sub/deeper/c.txt"),
              QStringLiteral("top/empty/")});
    // "top/sub/loop" is a link to "top" itself, so a walk that followed it blindly would never
    // end.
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
    EXPECT_EQ(paths.size(), 4) << "the link back to the top is not walked again";
    // Depth first: the sub folder's files stand together.
    const qsizetype b = paths.indexOf(top + QStringLiteral("sub/b.jpg"));
    const qsizetype c = paths.indexOf(top + QStringLiteral("sub/deeper/c.txt"));
    // Inside sub, "b.jpg" sorts before "deeper", so c.txt comes right after b.jpg; a file listed
    // between them would mean the walk left sub before finishing it.
    EXPECT_EQ(std::abs(b - c), 1);

    paths.clear();
    CollectFolderFiles(box.File(QStringLiteral("top/empty")), paths);
    EXPECT_TRUE(paths.isEmpty());
}

// FolderNameLess ignores case, compares digit runs by value and puts digits before letters. For
// example, "IMG_9" against "IMG_0010" compares 9 with 10, and "IMG_07.jpg" against "IMG_7a.jpg"
// finds 07 equal to 7 and then orders '.' before 'a'.
TEST(FolderFiles, NamesSortAsTextWithNumbersAsNumbers) {
    struct TCase {
        const char* Before;
        const char* After;
    };
    // Both numbers in the "x" case lie beyond a 64-bit integer, yet the smaller still sorts first.
    // "A.jpg" before "a.jpg" and "IMG_07" before "IMG_7" show that names equal under case and
    // value are still told apart.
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
        EXPECT_TRUE(FolderNameLess(before, after)) << c.Before << " < " << c.After;
        EXPECT_FALSE(FolderNameLess(after, before)) << c.After << " > " << c.Before;
        // A name must not be less than itself, so the order stays strict, as a sort needs.
        EXPECT_FALSE(FolderNameLess(before, before)) << c.Before;
    }
}

// Files and folders sort together, and a folder's files go in where its name falls: b/x.jpg sits
// between a.jpg and C.jpg.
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
    const QStringList parsed = ParseFileListText(text);
    EXPECT_EQ(parsed, (QStringList{a, pictures})) << "the unterminated last path is dropped";
    // Files pass through as given, a folder is replaced by the files found in it, and a path that
    // does not exist is dropped, leaving a.jpg, x.png and y/z.gif.
    const QStringList added =
        ExpandDroppedPaths(parsed + QStringList{box.File(QStringLiteral("missing.jpg"))});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.first(), a);
    EXPECT_TRUE(added.contains(pictures + QStringLiteral("/y/z.gif")));

    // Each file with the folder it was found through; a link leading out of the walked folder
    // is named as the walk met it, never as where it leads.
    box.Fill({QStringLiteral("Trip/")});
    ASSERT_TRUE(
        QFile::link(box.File(QStringLiteral("Pictures/y")), box.File(QStringLiteral("Elsewhere"))));
    ASSERT_TRUE(
        QFile::link(box.File(QStringLiteral("Elsewhere")), box.File(QStringLiteral("Trip/out"))));
    QStringList folders;
    // Trip/out leads through Elsewhere to Pictures/y, yet z.gif is reported under Trip/out. The
    // second list holds one folder per found file, in the same order: an empty string for a.jpg
    // given directly, otherwise the dropped folder with exactly one trailing slash.
    const QStringList found = ExpandDroppedPaths(
        {a, box.File(QStringLiteral("Trip")), pictures + QLatin1Char('/')}, &folders);
    const QString trip = box.File(QStringLiteral("Trip/"));
    EXPECT_EQ(found, (QStringList{a, trip + QStringLiteral("out/z.gif"),
                                  pictures + QStringLiteral("/x.png"),
                                  pictures + QStringLiteral("/y/z.gif")}));
    EXPECT_EQ(folders, (QStringList{QString(), trip, pictures + QLatin1Char('/'),
                                    pictures + QLatin1Char('/')}));

    // The array is ten bytes long with a NUL inside, and the expected result shows that "/c>"
    // after the NUL is not read.
    EXPECT_EQ(ParseFileListText(QByteArray("/a>/b>\0/c>", 10)), (QStringList{"/a", "/b"}));
    EXPECT_TRUE(ParseFileListText(QByteArray()).isEmpty());
}

} // namespace
