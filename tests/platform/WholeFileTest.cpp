/*
 * Checks WriteWholeFile only through what the file system shows afterwards: the bytes read back,
 * the permission bits, and the full listing of the sandbox folder. That listing must hold the
 * target and nothing else, so no temporary piece may outlive a success or a failure. Each test
 * gets its own TSandBox. The full-disk test runs once with an unmounted TTinyDisk and, when the
 * process runs as root, once more with a mounted one, calling Fill before the writes and Free
 * before the checks.
 */
#include "TestSupport.h"
#include "TinyDisk.h"
#include "platform/FileAccess.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ZVTest;

namespace {

// Uses lstat, so a link reports its own mode rather than its target's. The mask keeps the
// permission bits plus setuid, setgid and sticky. If the call fails, the expectation records it
// and the zeroed record gives mode 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Includes hidden and system entries and sorts by name, so a leftover temporary file, dotted or
// not, makes the list differ. The . and .. entries are left out.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WriteWholeFile, WritesANewFileWithTheUsualModeAndLeavesNothingElse) {
    const TSandBox box;
    // The umask is pinned to 022 around the write, so a fresh file's usual mode comes out as 0644
    // whatever mask the test runner has. The old mask is restored before the checks.
    const mode_t mask = ::umask(022);
    const QString path = box.File(QStringLiteral("new.txt"));
    EXPECT_TRUE(WriteWholeFile(path, QByteArray("fresh content\n")));
    ::umask(mask);
    EXPECT_EQ(ReadAll(path), QByteArray("fresh content\n"));
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_EQ(Entries(box.Path()), QStringList{QStringLiteral("new.txt")});
    // An empty content is a file of its own, not a failure.
    EXPECT_TRUE(WriteWholeFile(path, QByteArray()));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(WriteWholeFile, AReplacedFileKeepsItsMode) {
    const TSandBox box;
    const QString path = box.WriteText(QStringLiteral("private.ini"), "old\n");
    // 0600 differs from what a fresh file would get under the usual mask, so the check below can
    // tell a kept mode from a new one.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(WriteWholeFile(path, QByteArray("new\n")));
    EXPECT_EQ(ReadAll(path), QByteArray("new\n"));
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(WriteWholeFile, ALinkIsReplacedItselfAndItsTargetStaysUnchanged) {
    const TSandBox box;
    const QString target = box.WriteText(QStringLiteral("elsewhere/.bashrc"), "keep me\n");
    const QString link = box.File(QStringLiteral("out.jpg"));
    ASSERT_TRUE(QFile::link(target, link));
    // The link points at a dot file in another folder. The write must replace the link entry
    // itself with a regular file, which the checks below confirm from both ends.
    EXPECT_TRUE(WriteWholeFile(link, QByteArray("picture")));
    EXPECT_EQ(ReadAll(target), QByteArray("keep me\n"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(link), QByteArray("picture"));
}

TEST(WriteWholeFile, AFolderOrAMissingFolderIsNoFile) {
    const TSandBox box;
    box.Fill({QStringLiteral("folder/")});
    // A path naming a folder fails and the folder survives. A file whose parent folder is absent
    // fails, and so does an empty path. The final listing shows that none of the three left a
    // piece behind.
    EXPECT_FALSE(WriteWholeFile(box.File(QStringLiteral("folder")), QByteArray("x")));
    EXPECT_TRUE(QFileInfo(box.File(QStringLiteral("folder"))).isDir());
    EXPECT_FALSE(WriteWholeFile(box.File(QStringLiteral("missing/x.txt")), QByteArray("x")));
    EXPECT_FALSE(WriteWholeFile(QString(), QByteArray("x")));
    EXPECT_EQ(Entries(box.Path()), QStringList{QStringLiteral("folder")});
}

// Small files are where a buffered writer loses the error: the whole content sits in its
// buffer until the commit.
TEST(WriteWholeFile, OnAFullDiskTheOldFileStaysAndNoPieceIsLeft) {
    // Each value is handed to TTinyDisk as its mount flag. True is tried only when running as
    // root.
    std::vector<bool> mounts = {false};
    if (::geteuid() == 0)
        mounts.push_back(true);
    const QByteArray old = "[Options]\nJPG_QUALITY=70\n";
    for (const bool mount : mounts) {
        const TSandBox box;
        const QString folder = box.File(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkdir(folder));
        TTinyDisk disk(folder, mount);
        SCOPED_TRACE(disk.KindName());
        const QString kept = folder + QStringLiteral("/Zoravel.ini");
        // The old file is written while there is still room, so it exists to be kept once the disk
        // is full.
        ASSERT_TRUE(WriteWholeFile(kept, old));
        const QString fresh = folder + QStringLiteral("/Thumb_a.png");
        const QByteArray content(3000, 'p');

        disk.Fill();
        // errno is cleared so that the value read right after the call is one the failing write
        // set, not a leftover.
        errno = 0;
        // The new content is 200 bytes longer than the old, so it needs room the full disk does
        // not have.
        const bool replaced = WriteWholeFile(kept, old + QByteArray(200, 'k'));
        const int replaceError = errno;
        const bool made = WriteWholeFile(fresh, content);
        const int makeError = errno;
        // The disk is freed before the checks, so the writes at the end of the loop have room
        // again even when an expectation above has failed.
        disk.Free();

        EXPECT_FALSE(replaced);
        // Either code is accepted, since a full disk can be reported as out of space or as a file
        // too large.
        EXPECT_TRUE(replaceError == ENOSPC || replaceError == EFBIG) << replaceError;
        EXPECT_FALSE(made);
        EXPECT_TRUE(makeError == ENOSPC || makeError == EFBIG) << makeError;
        EXPECT_EQ(ReadAll(kept), old);
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("Zoravel.ini")});
        // With room again the same writes go through.
        EXPECT_TRUE(WriteWholeFile(fresh, content));
        EXPECT_EQ(ReadAll(fresh), content);
    }
}

} // namespace
