#include "processing/RunFailure.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QStringList FailedPaths(const TFailures& failures) {
    QStringList paths;
    for (const TFailure& failure : failures)
        paths << failure.Path;
    return paths;
}

QString ReadFailureReason(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("The file no longer exists.");
    if (!file.isFile())
        return QStringLiteral("It is not a file that holds a picture.");
    if (!file.isReadable())
        return QStringLiteral("The file may not be read.");
    return QStringLiteral("The file is not a picture this program can read.");
}

QString WriteFailureReason(const QString& outputFolder) {
    // The folder itself may not exist yet: what counts is the nearest one that does.
    QFileInfo folder(outputFolder);
    while (!folder.exists() && !folder.absoluteFilePath().isEmpty() &&
           folder.absoluteFilePath() != QDir::rootPath())
        folder = QFileInfo(folder.absolutePath());
    if (!folder.isDir() || !MayWrite(folder))
        return QStringLiteral("The output folder cannot be written to.");
    // Less than a small picture's worth left.
    constexpr qint64 NearlyFull = 1 << 20;
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isValid() && disk.bytesAvailable() < NearlyFull)
        return QStringLiteral("The disk is full.");
    return QStringLiteral("The output file could not be written.");
}
