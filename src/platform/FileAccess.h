#pragma once

#include <QByteArray>
#include <QString>

class QFileInfo;

// Write permission as the user sees it: a file or folder marked read-only counts as such even
// for a user whom the system would let write anyway (root, or the owner of the folder).
bool MayWrite(const QFileInfo& info);

// The folder with a "/" added unless it ends with one already; an empty folder gives "/".
QString WithTrailingSlash(const QString& folder);

// Writes the content as the whole new file at `path` (see WriteWholeFile in WholeFile.h): the
// old file stays as it was unless the new one reached the disk complete.
bool WriteWholeFile(const QString& path, const QByteArray& content);
