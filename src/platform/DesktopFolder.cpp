/*
 * Picks the default output folder: the user's desktop when it exists as a folder, else the home
 * folder, always ending with a slash.
 */
#include "platform/DesktopFolder.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultOutputFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return WithTrailingSlash(desktop);
    return WithTrailingSlash(QDir::homePath());
}
