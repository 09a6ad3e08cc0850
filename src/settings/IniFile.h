#pragma once

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Raised when an INI file or its folder cannot be written.
class EIniFileException : public EZVError {
public:
    using EZVError::EZVError;
};

// An integer as the INI file holds it: decimal, or hexadecimal after "$", "0x" or "0X", each
// with an optional sign. Anything else (empty, letters, out of range) is no integer.
std::optional<int> ParseIniInteger(const QString& text);

// A file in Windows INI syntax, held as its lines so that whatever a save does not touch
// (other sections, comments, key order, blank lines) is written back as it was found.
// Section and key names match without regard to case.
class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TIniFile(const QString& fileName);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    // The section names, in file order, each once as the file first spells it.
    QStringList Sections() const;
    // False when the file exists but could not be read; it then reads as empty and is never
    // written.
    bool Readable() const { return !FUnreadable; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Changes the held lines only; UpdateFile writes them.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Takes the section out with every line it holds (each time the file gives it); false when
    // there was none.
    bool EraseSection(const QString& section);

    // Writes the file whole: a temporary file beside it, then a rename, so a refused write
    // leaves the old file as it was. Raises EIniFileException "Unable to write to %s".
    void UpdateFile() const;

    // Strings longer than this are cut when read back.
    static constexpr int MaxStringLength = 2047;

    // How many lines have been parsed so far: the file once when read, then only the lines a
    // call touches (never a pass over the file per key).
    qint64 LinesParsed() const { return FLinesParsed; }

private:
    struct TLine {
        QString Section; // the name when the line opens a section
        QString Key;     // the name when the line holds a key
        QString Value;
        bool IsSection = false;
        bool IsKey = false;
    };
    // A section's lines as the file holds them, its opening line first; the lines before the
    // first section form a block without one. Keys are indexed by their folded names.
    struct TBlock {
        QStringList Lines;
        QHash<QString, qsizetype> Keys;
    };
    struct TPlace {
        qsizetype Block = -1;
        qsizetype Line = -1;
    };
    static TLine ParseLine(const QString& text);
    TLine Parse(const QString& text) const;
    static QString Folded(const QString& name) { return name.toCaseFolded(); }
    // The first block of the section (a section given twice is read from its first), or -1.
    qsizetype FindSection(const QString& section) const;
    // Where the key's first line within the section is; Block -1 when there is none.
    TPlace FindKey(const QString& section, const QString& key) const;

    QString FFileName;
    std::vector<TBlock> FBlocks;
    QHash<QString, qsizetype> FSections;
    mutable qint64 FLinesParsed = 0;
    QByteArray FLineBreak = "\n";
    // An existing file that could not be read is never overwritten with what little is known.
    bool FUnreadable = false;
};
