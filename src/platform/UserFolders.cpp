/*
 * Resolves the user's base folders from the XDG variables. For settings files and scanned pages it
 * chooses between the program folder, when the user may write it, and a program subfolder of the
 * user's config or cache home. The writable and readable settings lookups pick the same path. Only
 * the writable one makes the folder and seeds the user file by copying the one beside the program.
 */
#include "platform/UserFolders.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString BaseFolder(const char* variable, const QString& below) {
    const QString value = qEnvironmentVariable(variable);
    // A relative or empty value is ignored, as XDG requires: XDG_CONFIG_HOME="cfg" still gives
    // ~/.config.
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + below);
}

// A folder of the user's, made with every parent when missing; with a trailing "/".
QString MadeFolder(const QString& folder) {
    // A failed mkpath is not reported; the path comes back either way, and later use of it fails
    // instead.
    QDir().mkpath(folder);
    return WithTrailingSlash(folder);
}

} // namespace

QString UserConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString UserCacheHome() {
    return BaseFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString UserDataHome() {
    return BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

bool ProgramFolderWritable(const QString& programFolder) {
    const QFileInfo info(programFolder);
    // A missing path or a plain file counts as not writable.
    return info.isDir() && MayWrite(info);
}

QString WritableSettingsFile(const QString& programFolder, const QString& fileName) {
    const QString beside = WithTrailingSlash(programFolder) + fileName;
    if (ProgramFolderWritable(programFolder))
        return beside;
    const QString own = MadeFolder(UserConfigHome() + QStringLiteral("/zoravel")) + fileName;
    // The copy happens only once, when the user has no file yet and a regular file sits beside the
    // program. The owner-only permissions are set only when the copy succeeded.
    if (!QFileInfo::exists(own) && QFileInfo(beside).isFile() && QFile::copy(beside, own))
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    return own;
}

QString ReadableSettingsFile(const QString& programFolder, const QString& fileName) {
    const QString beside = WithTrailingSlash(programFolder) + fileName;
    if (ProgramFolderWritable(programFolder))
        return beside;
    const QString own = UserConfigHome() + QStringLiteral("/zoravel/") + fileName;
    // Makes nothing, so until the writer has made the user file, readers see the file beside the
    // program.
    return QFileInfo::exists(own) ? own : beside;
}

QString WritableScannerFolder(const QString& programFolder) {
    if (ProgramFolderWritable(programFolder))
        return WithTrailingSlash(programFolder) + QStringLiteral("twain/");
    return MadeFolder(UserCacheHome() + QStringLiteral("/zoravel/twain"));
}
