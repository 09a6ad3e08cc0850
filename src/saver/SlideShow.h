#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// How long a picture stands and how long two pictures blend into each other.
inline constexpr int SlideMs = 6000;
inline constexpr int FadeMs = 1500;

// The JPEGs (".jpg", ".jpeg", any case) of the folder, by name.
QStringList SaverPictures(const QString& folder);

// Where the pictures are: the saver's own folder, then the user's
// $XDG_DATA_HOME/zoravel/screensaver/, where the export puts them when the program folder may
// not be written. Each folder ends with "/"; one folder is named once.
QStringList SaverFolders(const QString& ownFolder);

// Where a picture of `picture` size stands in `area`: as large as fits without cutting,
// centred. Empty for a picture without pixels.
QRect FittedRect(const QSize& picture, const QRect& area);

// The new picture's opacity `elapsed` ms into a change: 0 to 1 over the fade, smoothly.
double FadeOpacity(int elapsed);

// A window number as the environment or the command line gives it (decimal or "0x" hex);
// none for anything else.
std::optional<quintptr> ParseWindowId(const QString& text);

// What the command line asks for.
struct TSaverStart {
    enum TMode { FullScreen, InWindow, Settings } Mode = FullScreen;
    quintptr Window = 0;
};
// "/s" (or nothing) full screen; "/p ID", "-window-id ID" or XSCREENSAVER_WINDOW (given as
// `environmentWindow`) into that window; "/c" the settings, which there are none of. None for
// a window number that is not one.
std::optional<TSaverStart> ParseSaverStart(const QStringList& arguments,
                                           const QString& environmentWindow);

// The mouse moved far enough from where it was first seen to end the saver.
bool MovedEnough(const QPoint& first, const QPoint& now);
