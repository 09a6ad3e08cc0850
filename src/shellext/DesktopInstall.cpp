/*
 * Installs and uninstalls the program for the current user. It handles the file-manager entries
 * through TZVMenuFactory::UpdateRegistry, an applications-menu entry pointing at the folder's
 * Zoravel executable, and one icon per size copied into the user's hicolor theme. Both public
 * calls try every step, gather the paths that failed and report them together through error. The
 * helpers write through QSaveFile after making parent folders, treat missing files as already
 * removed, and set aside a user's edited menu entry before it is overwritten or deleted.
 */
#include "shellext/DesktopInstall.h"

#include "platform/FileAccess.h"
#include "platform/KeptFiles.h"
#include "platform/UserFolders.h"
#include "shellext/FileManagerEntries.h"
#include "shellext/ZVMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString LibraryIn(const QString& programFolder) {
    return WithTrailingSlash(programFolder) + QLatin1String(ShellLibraryName);
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// the old file as it was.
bool Write(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.commit();
}

bool Copy(const QString& from, const QString& to) {
    QFile source(from);
    return source.open(QIODevice::ReadOnly) && Write(to, source.readAll());
}

bool Remove(const QString& path) {
    // A file that is already absent counts as removed, so unregistering again still succeeds.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// The menu entry is ours, but a user may have edited it: their text is kept as ".bak" before
// it is replaced or removed.
bool KeepEdited(const QString& path, const QByteArray& ours) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray existing = file.readAll();
    // Unchanged text needs no copy. An unreadable file returns false, so the caller does not
    // overwrite what it could not preserve.
    return existing == ours || KeepUserCopy(path, existing);
}

} // namespace

const QList<int>& AppIconSizes() {
    // Built once on first call and shared. Registering and unregistering walk the same list, so a
    // size added here is both copied and removed.
    static const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QString ProgramIconPath(const QString& programFolder, int size) {
    return WithTrailingSlash(programFolder) +
           QStringLiteral("icons/hicolor/%1x%1/apps/zoravel.png").arg(size);
}

QString UserIconPath(int size) {
    return UserDataHome() + QStringLiteral("/icons/hicolor/%1x%1/apps/zoravel.png").arg(size);
}

QString DesktopEntryPath() {
    return UserDataHome() + QStringLiteral("/applications/zoravel.desktop");
}

// Exec gets the quoted executable followed by %F, so the desktop passes the chosen files as
// separate arguments.
QByteArray DesktopEntry(const QString& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Zoravel Pro\n"
           "GenericName=Batch Image Processor\n"
           "Comment=Resize, convert and decorate many photos in one run\n"
           "Exec=" +
           DesktopExecQuoted(executable).toUtf8() +
           " %F\n"
           "Icon=zoravel\n"
           "Terminal=false\n"
           "Categories=Graphics;Photography;\n"
           "MimeType=image/jpeg;image/png;image/gif;image/bmp;image/tiff;image/"
           "vnd.microsoft.icon;\n"
           "Keywords=resize;thumbnail;watermark;batch;photo;convert;\n"
           "StartupWMClass=Zoravel\n";
}

bool RegisterShellExtension(const QString& programFolder, QString* error) {
    const QString library = LibraryIn(programFolder);
    // Nothing is written when the library is missing. error must point to a string whenever false
    // can be returned.
    if (!QFileInfo(library).isFile()) {
        *error = QStringLiteral("%1 is missing").arg(library);
        return false;
    }
    QStringList failed;
    // Each later step runs even when an earlier one fails; failures are only collected.
    if (!TZVMenuFactory::UpdateRegistry(true, QFileInfo(library).absoluteFilePath()))
        failed << QStringLiteral("the file-manager entries");
    const QString executable =
        QFileInfo(WithTrailingSlash(programFolder) + QStringLiteral("Zoravel")).absoluteFilePath();
    // The existing entry is compared with what this executable would get. An unchanged earlier
    // entry is overwritten silently, and an edited one is set aside first.
    if (!KeepEdited(DesktopEntryPath(), DesktopEntry(executable)) ||
        !Write(DesktopEntryPath(), DesktopEntry(executable)))
        failed << DesktopEntryPath();
    for (const int size : AppIconSizes())
        if (!Copy(ProgramIconPath(programFolder, size), UserIconPath(size)))
            failed << UserIconPath(size);
    if (!failed.isEmpty())
        *error = QStringLiteral("Could not write %1").arg(failed.join(QStringLiteral(", ")));
    return failed.isEmpty();
}

bool UnregisterShellExtension(const QString& programFolder, QString* error) {
    QStringList failed;
    // The library path is made absolute the same way as when registering, but here the library
    // need not exist.
    if (!TZVMenuFactory::UpdateRegistry(false,
                                        QFileInfo(LibraryIn(programFolder)).absoluteFilePath()))
        failed << QStringLiteral("the file-manager entries");
    const QString executable =
        QFileInfo(WithTrailingSlash(programFolder) + QStringLiteral("Zoravel")).absoluteFilePath();
    // The desktop entry is checked against this executable's entry before it is removed, while the
    // icons below are removed without comparison.
    if (!KeepEdited(DesktopEntryPath(), DesktopEntry(executable)) || !Remove(DesktopEntryPath()))
        failed << DesktopEntryPath();
    for (const int size : AppIconSizes())
        if (!Remove(UserIconPath(size)))
            failed << UserIconPath(size);
    if (!failed.isEmpty())
        *error = QStringLiteral("Could not remove %1").arg(failed.join(QStringLiteral(", ")));
    return failed.isEmpty();
}
