/*
 * Writes and reads a tree-shaped version block. Each node is three little-endian 16-bit fields
 * (total length, value length, text flag), a zero-terminated UTF-16 key, padding to four bytes,
 * the value, and then its children, each starting on a four-byte boundary. EncodeVersionNode
 * writes a node recursively, and BuildVersionBlock turns a content description into such a tree.
 * QueryVersionValue walks a block by a backslash path using ReadNode and FindChild, which check
 * every offset against the bounds of the enclosing node.
 */
#include "extras/about/VersionBlock.h"

#include <QStringList>

namespace {

void PutU16(QByteArray& bytes, int at, quint16 value) {
    bytes[at] = char(value & 0xFF);
    // The low byte comes first.
    bytes[at + 1] = char(value >> 8);
}

void AppendU32(QByteArray& bytes, quint32 value) {
    // Little-endian: 0x12345678 is appended as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

void AppendUtf16(QByteArray& bytes, const QString& text) {
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // Two zero bytes, one zero UTF-16 unit, end the string.
    bytes.append(2, '\0');
}

void PadTo4(QByteArray& bytes) {
    // Pads relative to the start of this buffer. That matches the block's alignment because each
    // child buffer is appended at a four-aligned position of its parent.
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

quint16 U16At(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

qsizetype AlignUp4(qsizetype at) {
    // 13 rounds up to 16; 16 stays 16.
    return (at + 3) & ~qsizetype(3);
}

// One node as found in the block: every offset lies inside [Begin, End), and End inside the
// part of the block its parent allows.
struct TNodeView {
    qsizetype Begin = 0;
    qsizetype End = 0;
    QString Key;
    bool Text = false;
    bool ValueFits = false;
    qsizetype ValueBegin = 0;
    qsizetype ValueSize = 0;
    qsizetype ChildrenBegin = 0;
};

std::optional<TNodeView> ReadNode(const QByteArray& block, qsizetype begin, qsizetype limit) {
    // The six header bytes must fit between begin and limit, and limit itself may not pass the
    // block's end.
    if (begin < 0 || limit > block.size() || begin > limit - 6)
        return std::nullopt;
    TNodeView node;
    node.Begin = begin;
    const quint16 length = U16At(block, begin);
    // The stated length must hold at least the header and stay within limit, which keeps a child
    // inside its parent.
    if (length < 6 || length > limit - begin)
        return std::nullopt;
    node.End = begin + length;
    const quint16 valueLength = U16At(block, begin + 2);
    node.Text = U16At(block, begin + 4) == 1;
    qsizetype at = begin + 6;
    bool terminated = false;
    // Stops two bytes short of End so each unit read lies inside the node; a key without a
    // terminator rejects the node.
    while (at <= node.End - 2) {
        const quint16 c = U16At(block, at);
        at += 2;
        if (c == 0) {
            terminated = true;
            break;
        }
        node.Key.append(QChar(c));
    }
    if (!terminated)
        return std::nullopt;
    node.ValueBegin = AlignUp4(at);
    // A text value's length counts 16-bit units and a binary one counts bytes: "1.0" with its
    // terminator counts 4 and takes 8 bytes.
    node.ValueSize = node.Text ? qsizetype(valueLength) * 2 : qsizetype(valueLength);
    node.ValueFits = node.ValueBegin <= node.End && node.ValueSize <= node.End - node.ValueBegin;
    // Children follow a value that fits; after one that does not, nothing can be trusted.
    node.ChildrenBegin = node.ValueFits ? AlignUp4(node.ValueBegin + node.ValueSize) : node.End;
    return node;
}

std::optional<TNodeView> FindChild(const QByteArray& block, const TNodeView& parent,
                                   const QString& key) {
    qsizetype at = parent.ChildrenBegin;
    // Each child needs room for at least its header; siblings start at the next four-byte boundary
    // after the previous sibling's end.
    while (at <= parent.End - 6) {
        const std::optional<TNodeView> child = ReadNode(block, at, parent.End);
        // A malformed child ends the search rather than being skipped, since the next sibling's
        // position depends on its length.
        if (!child)
            return std::nullopt;
        // Keys match regardless of case, and the first match wins.
        if (child->Key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        at = AlignUp4(child->End);
    }
    return std::nullopt;
}

} // namespace

QByteArray EncodeVersionNode(const TVersionNode& node) {
    // Space for the three header fields is reserved here; they are filled once the size is known.
    QByteArray bytes(6, '\0');
    AppendUtf16(bytes, node.Key);
    PadTo4(bytes);
    quint16 valueLength = 0;
    if (node.Text) {
        AppendUtf16(bytes, node.TextValue);
        // The count includes the terminator and is in 16-bit units.
        valueLength = quint16(node.TextValue.size() + 1);
    } else {
        bytes.append(node.Value);
        valueLength = quint16(node.Value.size());
    }
    for (const TVersionNode& child : node.Children) {
        PadTo4(bytes);
        bytes.append(EncodeVersionNode(child));
    }
    // The length includes the children but no padding after the last one.
    PutU16(bytes, 0, quint16(bytes.size()));
    PutU16(bytes, 2, valueLength);
    PutU16(bytes, 4, node.Text ? 1 : 0);
    return bytes;
}

QByteArray EncodeFixedVersion(const TFixedVersion& fixed) {
    QByteArray bytes;
    // Thirteen 32-bit values, 52 bytes in all.
    AppendU32(bytes, FixedVersionSignature);
    AppendU32(bytes, 0x00010000); // structure version 1.0
    AppendU32(bytes, fixed.FileVersionMS);
    AppendU32(bytes, fixed.FileVersionLS);
    AppendU32(bytes, fixed.ProductVersionMS);
    AppendU32(bytes, fixed.ProductVersionLS);
    AppendU32(bytes, fixed.FlagsMask);
    AppendU32(bytes, fixed.Flags);
    AppendU32(bytes, fixed.OS);
    AppendU32(bytes, fixed.Type);
    AppendU32(bytes, fixed.Subtype);
    AppendU32(bytes, 0); // no file date
    AppendU32(bytes, 0);
    return bytes;
}

QString TranslationKey(const TVersionTranslation& translation) {
    // Language 0x1A with code page 0x2B gives "001A002B"; hex digits are upper-cased.
    return QStringLiteral("%1%2")
        .arg(translation.Language, 4, 16, QLatin1Char('0'))
        .arg(translation.CodePage, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QByteArray BuildVersionBlock(const TVersionBlockContent& content) {
    TVersionNode strings;
    strings.Key = QStringLiteral("StringFileInfo");
    for (const TVersionStringTable& table : content.Tables) {
        TVersionNode node;
        node.Key = table.Key;
        for (const auto& [name, value] : table.Values) {
            TVersionNode text;
            text.Key = name;
            text.Text = true;
            text.TextValue = value;
            node.Children.append(text);
        }
        strings.Children.append(node);
    }
    TVersionNode translations;
    translations.Key = QStringLiteral("Translation");
    for (const TVersionTranslation& translation : content.Translations)
        AppendU32(translations.Value, translation.Language | (quint32(translation.CodePage) << 16));
    TVersionNode vars;
    vars.Key = QStringLiteral("VarFileInfo");
    vars.Children.append(translations);
    TVersionNode root;
    root.Key = QStringLiteral("VS_VERSION_INFO");
    root.Value = EncodeFixedVersion(content.Fixed);
    // The root's value is the fixed version, and the string tables come before the translation
    // list.
    root.Children = {strings, vars};
    return EncodeVersionNode(root);
}

std::optional<TVersionValue> QueryVersionValue(const QByteArray& block, const QString& path) {
    std::optional<TNodeView> node = ReadNode(block, 0, block.size());
    // Empty parts are dropped, so an empty path or a lone backslash gives the root's own value,
    // the fixed version.
    const QStringList keys = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& key : keys) {
        if (!node)
            return std::nullopt;
        node = FindChild(block, *node, key);
    }
    // A node whose value does not fit within its length gives no value rather than a truncated
    // one.
    if (!node || !node->ValueFits)
        return std::nullopt;
    TVersionValue value;
    value.Text = node->Text;
    if (!node->Text) {
        value.Bytes = block.mid(node->ValueBegin, node->ValueSize);
        return value;
    }
    // Copies UTF-16 units up to the first zero or the value's end; the terminator is not included.
    for (qsizetype at = node->ValueBegin; at <= node->ValueBegin + node->ValueSize - 2; at += 2) {
        if (U16At(block, at) == 0)
            break;
        value.Bytes.append(block.mid(at, 2));
    }
    return value;
}
