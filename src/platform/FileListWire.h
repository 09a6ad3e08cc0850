#pragma once

// The file-list message between the file managers' "Send to" item and the main window, in one
// place for both ends. Header only, on Qt Core alone, so the sender links nothing else.
//
// A message is 8 bytes of zero, a 4-byte little-endian length, then that many bytes of UTF-8
// text with every path followed by ">". The receiver answers with 4 bytes of zero once it has
// handled the message.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

inline constexpr int FileListHeaderSize = 12;
inline constexpr int FileListAnswerSize = 4;
// The largest text one message may carry, 64 MiB; longer lists go in several messages.
inline constexpr qint64 MaxFileListMessage = qint64(64) * 1024 * 1024;
// The name of the window's socket in the user's runtime folder.
inline constexpr const char* FileListSocketName = "TZVMainForm";

inline QByteArray EncodeFileListMessage(const QStringList& paths) {
    QByteArray text;
    for (const QString& path : paths)
        text += path.toUtf8() + '>';
    QByteArray message(FileListHeaderSize, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), message.data() + 8);
    return message + text;
}

// The text length a message header announces.
inline qint64 FileListTextLength(const QByteArray& header) {
    return header.size() < FileListHeaderSize ? -1
                                              : qFromLittleEndian<quint32>(header.constData() + 8);
}

// Whether a header's first 8 bytes hold zero, as every message's do.
inline bool FileListHeaderMarked(const QByteArray& header) {
    return header.size() >= FileListHeaderSize && header.left(8) == QByteArray(8, '\0');
}

// The paths of a message's text: each ends at its ">"; the text ends at its first zero byte,
// and what follows the last ">" is no path.
inline QStringList ParseFileListText(const QByteArray& text) {
    const qsizetype zero = text.indexOf('\0');
    const QString list = QString::fromUtf8(zero < 0 ? text : text.left(zero));
    QStringList paths;
    QString current;
    for (const QChar c : list) {
        if (c == QLatin1Char('>')) {
            paths.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    return paths;
}
