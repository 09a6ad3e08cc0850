#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The screen saver settings file of xscreensaver (~/.xscreensaver): resource lines "key: value",
// a value going on over lines that end with "\"; the "programs:" value holds one program per
// "\n", each "[-] [visual:] ["Name"] command" ("-" switches it off).

inline constexpr const char* NotAvailable = "Not Available";
inline constexpr const char* OwnSaverName = "zvsaver.scr";

struct TSaverProgram {
    bool Enabled = true;
    QString Command;
};

// The programs of the file, in the order xscreensaver numbers them.
QList<TSaverProgram> SaverPrograms(const QByteArray& config);

// The command of the program the file selects with "mode: one"; "Not Available" otherwise.
QString CurrentScreenSaver(const QByteArray& config);

// The file-name part of the program a shell command runs ('' and "" quoting taken off).
QString CommandFileName(const QString& command);

// True when the current screen saver's file name is exactly "zvsaver.scr".
bool IsOwnScreenSaverCurrent(const QByteArray& config);

// The command that runs the saver at `saverPath` in a "programs:" entry: the path, quoted for
// the shell when it needs it. None for a path the file cannot hold (a line break in it).
std::optional<QString> SaverCommand(const QString& saverPath);

// The file with `command` entered first among its programs, "mode: one" and "selected: 0".
// Every other line stays byte for byte; an earlier entry of the same command on a line of its
// own is taken out, so that repeated installs do not pile up. Keys the file lacks are added
// at its end.
QByteArray WithOwnScreenSaver(const QByteArray& config, const QString& command);
