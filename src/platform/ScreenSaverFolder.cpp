#include "platform/ScreenSaverFolder.h"

#include "platform/FileAccess.h"

#include <QFileInfo>
#include <QStandardPaths>

QString ScreenSaverFolder(const QString& programFolder) {
    const QString folder = WithTrailingSlash(programFolder) + QStringLiteral("screensaver/");
    // Named without its slash, so that a file in its place is seen as one.
    const QFileInfo existing(folder.chopped(1));
    const bool writable = existing.exists() ? existing.isDir() && MayWrite(existing)
                                            : MayWrite(QFileInfo(programFolder));
    return writable ? folder : UserScreenSaverFolder();
}

QString UserScreenSaverFolder() {
    return WithTrailingSlash(
               QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("zoravel/screensaver/");
}
