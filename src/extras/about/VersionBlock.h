#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The version block: a tree of nodes, each a little-endian header (length of the whole node,
// length of its value, kind: 1 text, 0 binary), a zero-terminated UTF-16 key, its value and
// its children, every part starting on a 4-byte boundary of the block. The root "VS_VERSION_INFO"
// holds the fixed part; "StringFileInfo" holds one table of text values per translation
// (keyed by language and code page, e.g. "040904E4"), "VarFileInfo\Translation" the list of
// translations (language in the low word, code page in the high word).

struct TVersionNode {
    QString Key;
    // A text value is stored as zero-terminated UTF-16 and its length counted in characters.
    bool Text = false;
    QByteArray Value;
    QString TextValue;
    QList<TVersionNode> Children;
};

// The node's bytes, with `Value` or `TextValue` as its value as `Text` says.
QByteArray EncodeVersionNode(const TVersionNode& node);

// The fixed part as it lies in the block (52 bytes with its signature).
struct TFixedVersion {
    quint32 FileVersionMS = 0;
    quint32 FileVersionLS = 0;
    quint32 ProductVersionMS = 0;
    quint32 ProductVersionLS = 0;
    quint32 FlagsMask = 0;
    quint32 Flags = 0;
    quint32 OS = 0;
    quint32 Type = 0;
    quint32 Subtype = 0;
};
inline constexpr quint32 FixedVersionSignature = 0xFEEF04BD;
inline constexpr int FixedVersionSize = 52;

QByteArray EncodeFixedVersion(const TFixedVersion& fixed);

struct TVersionTranslation {
    quint16 Language = 0;
    quint16 CodePage = 0;
};

struct TVersionStringTable {
    // Language and code page as eight hexadecimal digits.
    QString Key;
    QList<std::pair<QString, QString>> Values;
};

// What a whole block is built from.
struct TVersionBlockContent {
    TFixedVersion Fixed;
    QList<TVersionTranslation> Translations;
    QList<TVersionStringTable> Tables;
};

QByteArray BuildVersionBlock(const TVersionBlockContent& content);

// "%.4X%.4X" of language and code page.
QString TranslationKey(const TVersionTranslation& translation);

// The value at `path` ("\" for the root's, "\VarFileInfo\Translation",
// "\StringFileInfo\040904E4\CompanyName"), keys compared without regard to case. Walks only
// inside `block` and inside each node's stated length; any node that does not fit, or a value
// that does not fit its node, gives nothing.
struct TVersionValue {
    bool Text = false;
    QByteArray Bytes; // a text value's characters up to its terminating zero, as UTF-16
};
std::optional<TVersionValue> QueryVersionValue(const QByteArray& block, const QString& path);
