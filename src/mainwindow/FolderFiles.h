#pragma once

// The folder walk itself has no window in it; the batch program walks folders the same way.
#include "platform/FolderFiles.h"

#include <QString>
#include <QStringList>

// The command line's paths: every argument but a first one that is exactly "shell".
QStringList CommandLinePaths(const QStringList& arguments);

class QMimeData;
// The local files among dragged or copied data; none for other data.
QStringList LocalFiles(const QMimeData* data);
