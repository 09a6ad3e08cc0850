/*
 * Deletes the files of one folder whose names match a wildcard mask, and empties the scanner's
 * scratch folder that way. The mask becomes an anchored, case-insensitive regular expression, and
 * entries are matched by name alone, with no descent into subfolders.
 */
#include "platform/FolderCleanup.h"

#include "platform/FileAccess.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "*.*" is special-cased because the general rule would give ".*\..*", which needs a dot, so
// "README" would stay. Other masks are built character by character: "IMG?.jpg" becomes
// "IMG.\.jpg", anchored at both ends.
QRegularExpression MaskExpression(const QString& mask) {
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString pattern;
    for (const QChar c : mask) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

void DeleteFilesInFolder(const QString& folder, const QString& mask) {
    const QDir dir(folder);
    // An empty path would name the current folder for QDir, so it is refused before anything is
    // listed.
    if (folder.isEmpty() || !dir.exists())
        return;
    const QRegularExpression expression = MaskExpression(mask);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!expression.match(entry.fileName()).hasMatch())
            continue;
        // A matching link is removed itself, whatever it points at, before the folder and
        // read-only tests look at it.
        if (entry.isSymLink()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        // A file its owner made read-only is left as the user wanted it.
        if (entry.isDir() || !entry.permission(QFile::WriteOwner))
            continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

QString ScannerFolder(const QString& programFolder) {
    return WritableScannerFolder(programFolder);
}

void ClearScannerFolder(const QString& programFolder) {
    DeleteFilesInFolder(ScannerFolder(programFolder), QStringLiteral("*.*"));
}
