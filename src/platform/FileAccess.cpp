/*
 * File helpers for Qt types: a write check honouring read-only marks, slash-ended folder names,
 * and a whole-file write.
 */
#include "platform/FileAccess.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

bool MayWrite(const QFileInfo& info) {
    if (!info.isWritable())
        return false;
    // An owner whose write bit is clear is refused even where isWritable said yes.
    return !(info.ownerId() == static_cast<uint>(::geteuid()) &&
             !(info.permissions() & QFileDevice::WriteOwner));
}

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool WriteWholeFile(const QString& path, const QByteArray& content) {
    return WriteWholeFile(QFile::encodeName(path).toStdString(), content.constData(),
                          static_cast<std::size_t>(content.size()));
}
