/*
 * Makes writes into a test folder fail as on a full disk, in one of two ways picked at
 * construction: a tmpfs of its own mounted over the folder when running as root, or a one-byte
 * file-size limit on the whole process. Fill and Free switch the condition on and off, and FFull
 * makes repeated calls of either do nothing. The destructor frees first and only then unmounts, so
 * the filler file is gone before the mount is.
 */
#include "TinyDisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ZVTest {

namespace {

QString FillerPath(const QString& folder) {
    return folder + QStringLiteral("/.filler");
}

} // namespace

TTinyDisk::TTinyDisk(const QString& folder, bool allowMount)
    : FFolder(folder) {
    // The folder must be empty because a mount hides whatever the folder held.
    EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
    if (allowMount && ::geteuid() == 0 &&
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256k,mode=0755") == 0)
        FKind = TKind::Mounted;
}

TTinyDisk::~TTinyDisk() {
    Free();
    if (FKind == TKind::Mounted) {
        EXPECT_EQ(::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH), 0);
    }
}

const char* TTinyDisk::KindName() const {
    return FKind == TKind::Mounted ? "small file system" : "file-size limit";
}

void TTinyDisk::Fill() {
    if (FFull)
        return;
    FFull = true;
    if (FKind == TKind::Mounted) {
        // Written until the file system has no block left.
        const int fd = ::open(QFile::encodeName(FillerPath(FFolder)).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        // The block is halved after each short write (4096, 2048, … 1), so the last few free bytes
        // are filled too.
        for (int size = static_cast<int>(block.size()); size > 0; size /= 2)
            while (::write(fd, block.data(), static_cast<size_t>(size)) == size) {
            }
        ::close(fd);
        return;
    }
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process;
    // the old handler is kept for Free.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &FLimit), 0);
    rlimit tiny = FLimit;
    // Only the soft limit drops, to one byte; FLimit keeps the old values for Free.
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
}

void TTinyDisk::Free() {
    if (!FFull)
        return;
    FFull = false;
    if (FKind == TKind::Mounted) {
        QFile::remove(FillerPath(FFolder));
        return;
    }
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &FLimit), 0);
    std::signal(SIGXFSZ, FOldHandler);
}

} // namespace ZVTest
