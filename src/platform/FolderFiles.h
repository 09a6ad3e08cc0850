#pragma once

#include <QString>
#include <QStringList>

// Appends every file below the folder to the list, depth first, each folder's entries in name
// order (FolderNameLess): a subfolder's files stand where the subfolder was met. Hidden files
// count. No folder is entered twice, so a link back into the walk does not loop. The paths are
// the folder's text, with a "/" added when it has none, followed by the names met on the way,
// never a link's target: what follows the folder is its way below it.
void CollectFolderFiles(const QString& folder, QStringList& paths);

// The order a folder's entries are listed in: as the user's locale sorts names, ignoring case,
// with runs of digits compared as numbers ("IMG_2" before "IMG_10"); names the locale finds
// equal fall back to their code points, so the order is total.
bool FolderNameLess(const QString& a, const QString& b);

// The paths of a dropped or pasted list: folders walked, files kept, the rest skipped. With
// `folders`, it gets for each path the folder (with its "/") whose walk found it, or an empty
// text for a file given itself.
QStringList ExpandDroppedPaths(const QStringList& paths, QStringList* folders = nullptr);
