/*
 * Holds an INI file in memory as blocks of raw lines: block 0 has what comes before the first
 * section, each later block starts with its section's line. FSections maps the Folded section name
 * to its block, and each block's Keys maps the Folded key to its line; both keep only the first
 * occurrence. Lines stay as text, so comments and order are written back unchanged, and reads
 * parse a line again. Writes edit lines and indexes in place; UpdateFile writes every block back.
 */
#include "settings/IniFile.h"

#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace {

// A value is one line: a line break inside it would end it early and could plant keys of
// its own in the file.
QString OneLine(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

std::optional<int> ParseIniInteger(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // An optional sign, then "$" or "0x"/"0X" for hexadecimal; nothing but digits may follow, and
    // a lone "0" stays decimal.
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, is no number.
    if (i >= s.size())
        return std::nullopt;
    // Hexadecimal spans the full 32 bits ("$FFFFFFFF" is -1); decimal must fit as it is.
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the magnitude stays small enough for qint64; decimal
        // "2147483648" fails, "-2147483648" passes.
        if (magnitude > limit)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // The cast through quint32 wraps hexadecimal above int's range: "$FFFFFFFF" is 4294967295,
    // which becomes -1.
    return static_cast<int>(static_cast<quint32>(value));
}

TIniFile::TIniFile(const QString& fileName)
    : FFileName(fileName) {
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // The file is there but cannot be opened: UpdateFile then refuses, so the file is not
        // overwritten with an empty text.
        FUnreadable = true;
        return;
    }
    QByteArray content = file.readAll();
    // A UTF-8 byte order mark is dropped and not written back.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (content.contains("\r\n"))
        FLineBreak = "\r\n";
    QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    // The empty piece after a final line break is dropped; UpdateFile ends each line with a break,
    // so the final one comes back.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Each line is parsed once, here; reads and writes then go by the index.
    FBlocks.emplace_back();
    for (QString& text : lines) {
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const TLine line = Parse(text);
        if (line.IsSection) {
            // A repeated section opens a block of its own, but the name keeps pointing at the
            // first, so FindKey never reaches the later block's keys.
            if (!FSections.contains(Folded(line.Section)))
                FSections.insert(Folded(line.Section), qsizetype(FBlocks.size()));
            FBlocks.emplace_back();
        } else if (line.IsKey && FBlocks.size() > 1) {
            if (!FBlocks.back().Keys.contains(Folded(line.Key)))
                FBlocks.back().Keys.insert(Folded(line.Key), FBlocks.back().Lines.size());
        }
        FBlocks.back().Lines.append(std::move(text));
    }
}

TIniFile::TLine TIniFile::Parse(const QString& text) const {
    ++FLinesParsed;
    return ParseLine(text);
}

TIniFile::TLine TIniFile::ParseLine(const QString& text) {
    TLine line;
    const QString s = text.trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1Char(';')) || s.startsWith(QLatin1Char('#')))
        return line;
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        line.IsSection = true;
        // "[ A ]x" gives "A", dropping what follows the "]"; without a "]" the rest of the line is
        // the name.
        line.Section = s.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const qsizetype equals = s.indexOf(QLatin1Char('='));
    // No "=", or an "=" first, makes no key; the value is what follows the first "=", so "a = b=c"
    // gives key "a" and value "b=c".
    if (equals <= 0)
        return line;
    line.Key = s.left(equals).trimmed();
    line.Value = s.mid(equals + 1).trimmed();
    line.IsKey = !line.Key.isEmpty();
    return line;
}

qsizetype TIniFile::FindSection(const QString& section) const {
    return FSections.value(Folded(section), -1);
}

TIniFile::TPlace TIniFile::FindKey(const QString& section, const QString& key) const {
    const qsizetype block = FindSection(section);
    if (block < 0)
        return {};
    const qsizetype line = FBlocks[block].Keys.value(Folded(key), -1);
    return line < 0 ? TPlace{} : TPlace{block, line};
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return FindKey(section, key).Block >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const qsizetype block = FindSection(section);
    if (block < 0)
        return keys;
    QSet<QString> seen;
    const QStringList& lines = FBlocks[block].Lines;
    // From 1, past the section's own line; each key once, in file order, spelled as first seen.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const TLine line = Parse(lines[i]);
        if (line.IsKey && !seen.contains(Folded(line.Key))) {
            seen.insert(Folded(line.Key));
            keys << line.Key;
        }
    }
    return keys;
}

QStringList TIniFile::Sections() const {
    QStringList names;
    QSet<QString> seen;
    for (const TBlock& block : FBlocks) {
        // Erased sections leave empty blocks, skipped here; a repeated name is listed once.
        if (block.Lines.isEmpty())
            continue;
        const TLine line = Parse(block.Lines.first());
        if (line.IsSection && !seen.contains(Folded(line.Section))) {
            seen.insert(Folded(line.Section));
            names << line.Section;
        }
    }
    return names;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const TPlace place = FindKey(section, key);
    if (place.Block < 0)
        return def;
    return Parse(FBlocks[place.Block].Lines[place.Line]).Value.left(MaxStringLength);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    // A missing key reads as empty text, which does not parse, so def comes back; so does any
    // value that is no integer.
    return ParseIniInteger(ReadString(section, key, QString())).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero integer is true; text such as "true" is no integer and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString text = key + QLatin1Char('=') + OneLine(value);
    const TPlace existing = FindKey(section, key);
    if (existing.Block >= 0) {
        // The key keeps the spelling the file gave it.
        QString& line = FBlocks[existing.Block].Lines[existing.Line];
        // Spacing around "=" is not kept: "Name = x" becomes "Name=y".
        line = Parse(line).Key + QLatin1Char('=') + OneLine(value);
        return;
    }
    const qsizetype block = FindSection(section);
    if (block < 0) {
        // A new section goes at the end, after a blank line added to the last non-empty block
        // unless that block already ends blank.
        for (auto last = FBlocks.rbegin(); last != FBlocks.rend(); ++last) {
            if (last->Lines.isEmpty())
                continue;
            if (!last->Lines.last().trimmed().isEmpty())
                last->Lines << QString();
            break;
        }
        FSections.insert(Folded(section), qsizetype(FBlocks.size()));
        TBlock added;
        added.Lines << QLatin1Char('[') + section + QLatin1Char(']') << text;
        added.Keys.insert(Folded(key), 1);
        FBlocks.push_back(std::move(added));
        return;
    }
    // After the section's last non-blank line, so blank lines before the next section stay;
    // only blank lines follow it, so no indexed key moves.
    TBlock& target = FBlocks[block];
    qsizetype at = target.Lines.size();
    // For lines "[A]", "x=1", "", "" the stop is 2, and the new key goes there, before the blank
    // lines.
    while (at > 1 && target.Lines[at - 1].trimmed().isEmpty())
        --at;
    target.Lines.insert(at, text);
    target.Keys.insert(Folded(key), at);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::EraseSection(const QString& section) {
    if (FindSection(section) < 0)
        return false;
    // Every block after the first opens a section; an erased one keeps its place empty, so
    // the indexes of the others stay.
    for (qsizetype i = 1; i < qsizetype(FBlocks.size()); ++i) {
        TBlock& block = FBlocks[i];
        if (block.Lines.isEmpty())
            continue;
        const TLine line = Parse(block.Lines.first());
        // Every block under that name is emptied, repeated ones too, not only the indexed first.
        if (line.IsSection && Folded(line.Section) == Folded(section)) {
            block.Lines.clear();
            block.Keys.clear();
        }
    }
    FSections.remove(Folded(section));
    return true;
}

void TIniFile::UpdateFile() const {
    const QString message = QStringLiteral("Unable to write to %1").arg(FFileName);
    const QFileInfo target(FFileName);
    // Refused when the file could not be read, or when MayWrite says no to the existing file or to
    // its folder.
    if (FUnreadable || (target.exists() && !MayWrite(target)) ||
        !MayWrite(QFileInfo(target.absolutePath())))
        throw EIniFileException(message);

    QByteArray content;
    for (const TBlock& block : FBlocks)
        for (const QString& line : block.Lines)
            content += line.toUtf8() + FLineBreak;

    if (!WriteWholeFile(FFileName, content))
        throw EIniFileException(message);
}
