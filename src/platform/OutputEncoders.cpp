/*
 * Keeps the upper-cased names of the formats the image library reported it can write, behind one
 * mutex. Lookups from any thread therefore ignore case, and the extra formats' offer order is a
 * fixed list.
 */
#include "platform/OutputEncoders.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex EncodableLock;

QStringList& Encodable() {
    static QStringList names;
    return names;
}

} // namespace

const QStringList& ExtraOutputFormats() {
    static const QStringList formats = {QStringLiteral("WEBP"), QStringLiteral("AVIF")};
    return formats;
}

bool CanEncodeFormat(const QString& name) {
    const QMutexLocker lock(&EncodableLock);
    return Encodable().contains(name.toUpper());
}

void SetEncodableFormats(const QStringList& names) {
    QStringList upper;
    for (const QString& name : names)
        upper.append(name.toUpper());
    const QMutexLocker lock(&EncodableLock);
    Encodable() = upper;
}
