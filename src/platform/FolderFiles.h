#pragma once

#include <QString>
#include <QStringList>

// Appends every file below the folder to the list, depth first, each folder's entries in name
// order (FolderNameLess): a subfolder's files stand where the subfolder was met. Hidden files
// count. No folder is entered twice, so a link back into the walk does not loop.
void CollectFolderFiles(const QString& folder, QStringList& paths);

// The order a folder's entries are listed in: as the user's locale sorts names, ignoring case,
// with runs of digits compared as numbers ("IMG_2" before "IMG_10"); names the locale finds
// equal fall back to their code points, so the order is total.
bool FolderNameLess(const QString& a, const QString& b);

// The paths of a dropped or pasted list: folders walked, files kept, the rest skipped.
QStringList ExpandDroppedPaths(const QStringList& paths);
