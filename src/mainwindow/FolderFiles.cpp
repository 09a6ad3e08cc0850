/*
 * Picks the paths out of command-line arguments and out of dragged or pasted data, keeping only
 * URLs that point to local files.
 */
#include "mainwindow/FolderFiles.h"

#include <QMimeData>
#include <QUrl>

QStringList CommandLinePaths(const QStringList& arguments) {
    QStringList paths = arguments;
    // Only a first argument equal to "shell" is dropped; one anywhere later stays a path.
    if (!paths.isEmpty() && paths.first() == QLatin1String("shell"))
        paths.removeFirst();
    return paths;
}

QStringList LocalFiles(const QMimeData* data) {
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    return paths;
}
