/*
 * Turns a run's failures into the words its report shows. The read and write reasons check the
 * file system to choose among fixed sentences, and WithDetail adds the image library's words in
 * brackets when there are any.
 */
#include "processing/RunFailure.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

// Keeps the failures' order, duplicates included.
QStringList FailedPaths(const TFailures& failures) {
    QStringList paths;
    for (const TFailure& failure : failures)
        paths << failure.Path;
    return paths;
}

namespace {

// A sentence of the report with the library's words in brackets before its full stop.
QString WithDetail(const char* sentence, const QString& detail) {
    const QString text = QLatin1String(sentence);
    if (detail.isEmpty())
        return text + QLatin1Char('.');
    // For example, "bad marker" gives "The picture could not be processed (bad marker)."
    return QStringLiteral("%1 (%2).").arg(text, detail);
}

} // namespace

QString ProcessFailureReason(const QString& detail) {
    return WithDetail("The picture could not be processed", detail);
}

// The checks run in this order, so a missing file is reported as gone rather than as unreadable.
QString ReadFailureReason(const QString& path, const QString& detail) {
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("The file no longer exists.");
    if (!file.isFile())
        return QStringLiteral("It is not a file that holds a picture.");
    if (!file.isReadable())
        return QStringLiteral("The file may not be read.");
    return WithDetail("The file is not a picture this program can read", detail);
}

QString WriteFailureReason(const QString& outputFolder) {
    // The folder itself may not exist yet: what counts is the nearest one that does.
    QFileInfo folder(outputFolder);
    // Climbs to the parent until an existing entry is found, stopping at the root or an empty
    // path.
    while (!folder.exists() && !folder.absoluteFilePath().isEmpty() &&
           folder.absoluteFilePath() != QDir::rootPath())
        folder = QFileInfo(folder.absolutePath());
    if (!folder.isDir() || !MayWrite(folder))
        return QStringLiteral("The output folder cannot be written to.");
    // Less than a small picture's worth left.
    constexpr qint64 NearlyFull = 1 << 20;
    const QStorageInfo disk(folder.absoluteFilePath());
    // An invalid storage info skips the disk-full check, so the generic sentence follows.
    if (disk.isValid() && disk.bytesAvailable() < NearlyFull)
        return QStringLiteral("The disk is full.");
    return QStringLiteral("The output file could not be written.");
}

// These are lowercase and have no full stop, unlike the reasons above, because OutputNaming throws
// them as EOutputRefused messages.
QString ReplacesSourceReason() {
    return QStringLiteral("the output would replace the source");
}

QString LinkedOutputReason() {
    return QStringLiteral("an output's name in the output folder is a link; it was left alone");
}

QString ForeignFolderReason() {
    return QStringLiteral(
        "a folder for the outputs is a link or belongs to another user; it was left alone");
}

QString OverBudgetReason() {
    return QStringLiteral("over its size budget");
}
