/*
 * Checks the folder cleanup calls against a sandbox folder of mixed entries: DeleteFilesInFolder
 * with several masks, its handling of a missing folder, an empty path and a symbolic link, and
 * then ScannerFolder with ClearScannerFolder. Each case builds a fresh sandbox, runs one call and
 * compares the sorted names left behind, so no case depends on another case's deletions.
 */
#include "TestSupport.h"
#include "platform/FolderCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// Hidden and system entries are listed too, so a hidden file that survived would show. Sorting
// makes the comparison independent of directory order; the sort is by code point, which is why
// ".hidden.jpg", "1.bmp" and "C.JPG" come before "a.jpg" in the expected lists.
QStringList Entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The screen saver folder and the scanner folder as they may be found.
void FillFolder(const TSandBox& box) {
    box.Fill({QStringLiteral("f/a.jpg"), QStringLiteral("f/b.jpeg"), QStringLiteral("f/C.JPG"),
              QStringLiteral("f/c.png"), QStringLiteral("f/zvsaver.scr"),
              QStringLiteral("f/.hidden.jpg"), QStringLiteral("f/noext"),
              QStringLiteral("f/sub.jpg/"), QStringLiteral("f/sub.jpg/inner.jpg"),
              QStringLiteral("f/locked.jpg"), QStringLiteral("f/1.bmp")});
    // Dropping every write bit makes this the one read-only file, and every mask case expects it
    // to remain, even "*.*".
    QFile::setPermissions(box.File(QStringLiteral("f/locked.jpg")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Matching ignores case and takes hidden names: "*.jp*g" removes a.jpg, b.jpeg, C.JPG and
// .hidden.jpg. "*.*" also removes "noext", which has no dot, and "?.png" takes only c.png because
// "?" stands for exactly one character.
TEST(FolderCleanupTest, DeletesTheFilesThatMatchTheMask) {
    const struct {
        const char* Mask;
        QStringList Left;
    } cases[] = {
        {"*.jp*g", {"1.bmp", "c.png", "locked.jpg", "noext", "sub.jpg", "zvsaver.scr"}},
        {"*.*", {"locked.jpg", "sub.jpg"}},
        {"*.bmp",
         {".hidden.jpg", "C.JPG", "a.jpg", "b.jpeg", "c.png", "locked.jpg", "noext", "sub.jpg",
          "zvsaver.scr"}},
        {"?.png",
         {".hidden.jpg", "1.bmp", "C.JPG", "a.jpg", "b.jpeg", "locked.jpg", "noext", "sub.jpg",
          "zvsaver.scr"}},
        {"nothing*",
         {".hidden.jpg", "1.bmp", "C.JPG", "a.jpg", "b.jpeg", "c.png", "locked.jpg", "noext",
          "sub.jpg", "zvsaver.scr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mask);
        TSandBox box;
        FillFolder(box);
        // The folder is passed with a trailing slash here, while the listing below reads it
        // without one.
        DeleteFilesInFolder(box.File(QStringLiteral("f/")), QString::fromLatin1(c.Mask));
        EXPECT_EQ(Entries(box.File(QStringLiteral("f"))), c.Left);
        // A folder that matches is never entered nor removed.
        EXPECT_TRUE(QFileInfo::exists(box.File(QStringLiteral("f/sub.jpg/inner.jpg"))));
    }
}

TEST(FolderCleanupTest, AMissingFolderOrALinkIsHandledQuietly) {
    TSandBox box;
    DeleteFilesInFolder(box.File(QStringLiteral("absent/")), QStringLiteral("*.*"));
    DeleteFilesInFolder(QString(), QStringLiteral("*.*"));
    // Neither a missing folder nor an empty path is an error, and the missing folder is not
    // created by the call.
    EXPECT_FALSE(QFileInfo::exists(box.File(QStringLiteral("absent"))));

    // A link goes; what it points at stays.
    box.Fill({QStringLiteral("keep/target.jpg"), QStringLiteral("f/")});
    ASSERT_TRUE(QFile::link(box.File(QStringLiteral("keep/target.jpg")),
                            box.File(QStringLiteral("f/link.jpg"))));
    DeleteFilesInFolder(box.File(QStringLiteral("f/")), QStringLiteral("*.jp*g"));
    EXPECT_TRUE(Entries(box.File(QStringLiteral("f"))).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(box.File(QStringLiteral("keep/target.jpg"))));
}

TEST(FolderCleanupTest, ClearingTheScannerFolderKeepsTheFolder) {
    TSandBox box;
    box.Fill({QStringLiteral("twain/1.bmp"), QStringLiteral("twain/2.bmp"),
              QStringLiteral("twain/3.bmp"), QStringLiteral("other.bmp")});
    // The scanner folder is "twain/" under the given base, with one slash between them whether or
    // not the base already ends in one.
    EXPECT_EQ(ScannerFolder(box.Path()), box.Path() + QStringLiteral("/twain/"));
    EXPECT_EQ(ScannerFolder(box.Path() + QStringLiteral("/")),
              box.Path() + QStringLiteral("/twain/"));
    ClearScannerFolder(box.Path());
    // Only the files go; the folder itself and the files beside it in the base stay.
    EXPECT_TRUE(QFileInfo(box.File(QStringLiteral("twain"))).isDir());
    EXPECT_TRUE(Entries(box.File(QStringLiteral("twain"))).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(box.File(QStringLiteral("other.bmp"))));
}

} // namespace
