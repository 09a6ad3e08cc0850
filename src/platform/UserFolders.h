#pragma once

#include <QString>

// The user's base folders after the XDG rules: the variable when it holds an absolute path,
// else the default below the home folder. Without a trailing "/".
QString UserConfigHome(); // $XDG_CONFIG_HOME or ~/.config
QString UserCacheHome();  // $XDG_CACHE_HOME or ~/.cache
QString UserDataHome();   // $XDG_DATA_HOME or ~/.local/share

// Where the program keeps what it writes. A program folder the user may write keeps it all
// beside the executable; one the user may not write (an install into a system prefix) moves
// each part to the user's own folders: the settings to the config folder, the scanned pages to
// the cache folder, the screen saver's pictures to the data folder, all under "zoravel/".
bool ProgramFolderWritable(const QString& programFolder);

// The settings file named `fileName` ("Zoravel.ini"): beside the program, else in
// <config>/zoravel/, whose folder is made. A user file that does not exist yet starts as a copy
// of one beside the program, so an administrator's defaults carry over.
QString WritableSettingsFile(const QString& programFolder, const QString& fileName);

// The settings file WritableSettingsFile would give, for a reader that writes nothing: nothing
// is made or copied, and the file beside the program stands in until the user has one.
QString ReadableSettingsFile(const QString& programFolder, const QString& fileName);

// The scratch folder of scanned pages, with a trailing "/": programFolder + "twain/", else
// <cache>/zoravel/twain/, made on first use.
QString WritableScannerFolder(const QString& programFolder);

// The screen saver's pictures follow the same rule through ScreenSaverFolder
// (platform/ScreenSaverFolder.h).
