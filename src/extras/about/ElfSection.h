#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What an ELF file tells of itself: whether it is one, whether it can be run or loaded (an
// executable or a shared object), and the bytes of one named section.
struct TElfSection {
    bool IsElf = false;
    bool Executable = false;
    // The section's bytes when the file has it with contents; empty otherwise.
    std::optional<QByteArray> Bytes;
};

// Reads the section `name` of the file at `path` (32 or 64 bits, either byte order). Only a
// regular file is read, opened without blocking. Every offset and size the file states is
// checked against the file's length before it is used, so a truncated or hostile file gives
// no section rather than bytes from outside it; a section larger than `maxSize` is refused.
TElfSection ReadElfSection(const QString& path, const QByteArray& name, qint64 maxSize);
