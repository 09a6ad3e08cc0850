#pragma once

// The user's own files that the program edits: what they keep across an edit.

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

struct TFileOwnership {
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
};

// The mode and owner of a file that is there (not followed through a link); nothing else.
std::optional<TFileOwnership> FileOwnership(const QString& path);
// Gives the file the mode and owner it had before it was replaced; the owner only where the
// system lets us, since a user cannot give files away.
bool RestoreOwnership(const QString& path, const TFileOwnership& ownership);

// Keeps the user's text of a file of ours as "PATH.bak" before we replace or remove it, with
// the file's mode less its execute rights (a copy is nothing to run).
bool KeepUserCopy(const QString& path, const QByteArray& content);
