#pragma once

#include <QString>

// The folder of the screen saver's pictures, ending with "/": the program folder's
// "screensaver/" while the user may write there (or make it), else the user's own
// $XDG_DATA_HOME/zoravel/screensaver/ (a program installed into a system prefix), where the
// saver looks too.
QString ScreenSaverFolder(const QString& programFolder);

// The user's own folder for the pictures: $XDG_DATA_HOME/zoravel/screensaver/.
QString UserScreenSaverFolder();
