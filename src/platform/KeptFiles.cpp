/*
 * Reads and restores a regular file's permission bits, owner and group, and writes the user's text
 * of a file to a ".bak" copy beside it. FileOwnership is taken before a file is replaced, so that
 * RestoreOwnership can give the new file the same mode and owner, and KeepUserCopy uses it to copy
 * the mode.
 */
#include "platform/KeptFiles.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

std::optional<TFileOwnership> FileOwnership(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return TFileOwnership{static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

bool RestoreOwnership(const QString& path, const TFileOwnership& ownership) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return false;
    // The owner is changed only where it differs. A failed change counts only for root, so an
    // ordinary user still gets the mode set.
    if ((info.st_uid != ownership.Owner || info.st_gid != ownership.Group) &&
        ::lchown(name.constData(), ownership.Owner, ownership.Group) != 0 && geteuid() == 0)
        return false;
    return ::chmod(name.constData(), ownership.Mode) == 0;
}

bool KeepUserCopy(const QString& path, const QByteArray& content) {
    const QString copy = path + QStringLiteral(".bak");
    const std::optional<TFileOwnership> original = FileOwnership(path);
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    if (!original)
        return true;
    // For example, a 0755 file gives a 0644 copy. With no regular file at the path, the copy keeps
    // the mode QSaveFile gave it.
    return ::chmod(QFile::encodeName(copy).constData(), original->Mode & ~mode_t(0111)) == 0;
}
