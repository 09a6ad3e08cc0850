#pragma once

// What `Zoravel --register` adds to the user's desktop besides the context-menu server's own
// entries: the applications-menu entry and the application icon in the hicolor theme.

#include <QByteArray>
#include <QList>
#include <QString>

// The sizes of the application icon, in pixels square.
const QList<int>& AppIconSizes();
// The icon file of one size in the program folder: icons/hicolor/<n>x<n>/apps/zoravel.png.
QString ProgramIconPath(const QString& programFolder, int size);
// The same in the user's data folder, where the desktop looks.
QString UserIconPath(int size);

// <data>/applications/zoravel.desktop
QString DesktopEntryPath();
// The menu entry starting the executable with the chosen files; "Open With" offers it for
// the image types the program reads.
QByteArray DesktopEntry(const QString& executable);

// Registers the program of the folder for this user: the context-menu server's entries (class
// registry, file-manager items, install.ini), the menu entry and the icons. Idempotent. False
// with the reason in `error` when something could not be written.
bool RegisterShellExtension(const QString& programFolder, QString* error);
// Removes what RegisterShellExtension writes; what is not there is passed over.
bool UnregisterShellExtension(const QString& programFolder, QString* error);
