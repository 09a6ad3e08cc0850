/*
 * Reads one named section out of an ELF file without trusting any number the file states.
 * TFileBytes owns the descriptor and hands out only byte ranges that lie wholly inside the file.
 * TElfLayout decodes numbers in the width and byte order given by the identification bytes.
 * ReadElfSection reads the identification, then the file header, then section headers one at a
 * time through a bounded helper, then the section-name table, and finally scans the headers for a
 * matching name. A failed step returns the result as filled so far.
 */
#include "extras/about/ElfSection.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr quint16 ElfExecutable = 2;   // ET_EXEC
constexpr quint16 ElfSharedObject = 3; // ET_DYN
constexpr quint32 SectionNoBits = 8;   // SHT_NOBITS: no bytes in the file
constexpr quint16 ExtendedIndex = 0xFFFF;
// Section headers read at most: far more than any real file has, few enough to stay cheap.
constexpr quint64 MaxSections = 65536;
// The largest section-name table that is read; a larger one yields no section.
constexpr quint64 MaxNameTable = 16 * 1024 * 1024;

// The file, read only at checked places.
class TFileBytes {
public:
    explicit TFileBytes(const QString& path) {
        // Opening without blocking keeps a FIFO or device path from hanging the open;
        // close-on-exec keeps the descriptor out of child processes.
        FFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        // Anything but a regular file is closed again, so IsOpen is false and every Read fails.
        if (FFd >= 0 && ::fstat(FFd, &info) == 0 && S_ISREG(info.st_mode))
            FSize = quint64(info.st_size);
        else
            Close();
    }
    ~TFileBytes() { Close(); }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    quint64 Size() const { return FSize; }
    // Exactly `size` bytes at `offset`, or nothing when they are not all inside the file.
    std::optional<QByteArray> Read(quint64 offset, quint64 size) const {
        // The check is done in two steps so that offset plus size cannot wrap. Offset 100 and size
        // 20 in a 110-byte file gives 20 > 10, so no bytes are returned.
        if (FFd < 0 || offset > FSize || size > FSize - offset)
            return std::nullopt;
        QByteArray bytes(qsizetype(size), '\0');
        quint64 done = 0;
        // pread may return fewer bytes than asked; the loop continues from where it stopped and
        // retries a call interrupted by a signal.
        while (done < size) {
            const ssize_t got =
                ::pread(FFd, bytes.data() + done, size - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the file ended early, for instance because it shrank after fstat, so a
            // partial result is refused.
            if (got <= 0)
                return std::nullopt;
            done += quint64(got);
        }
        return bytes;
    }

private:
    void Close() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

    int FFd = -1;
    quint64 FSize = 0;
};

// Reads numbers of the file's width and byte order from a buffer whose length the caller
// has checked.
struct TElfLayout {
    bool Wide = false;
    bool BigEndian = false;

    // Reads `size` bytes starting at `at`: bytes 01 02 read as 0x0102 big-endian and as 0x0201
    // little-endian. There is no bounds check here.
    quint64 Number(const QByteArray& bytes, int at, int size) const {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint64 byte = quint8(bytes[at + i]);
            value |= BigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        return value;
    }
    quint64 U16(const QByteArray& b, int at) const { return Number(b, at, 2); }
    quint64 U32(const QByteArray& b, int at) const { return Number(b, at, 4); }
    quint64 Address(const QByteArray& b, int at) const { return Number(b, at, Wide ? 8 : 4); }

    // These are the header and section header sizes of the 64- and 32-bit forms. Buffers read at
    // these sizes cover every field offset used below.
    int HeaderSize() const { return Wide ? 64 : 52; }
    int SectionHeaderSize() const { return Wide ? 64 : 40; }
};

struct TSectionHeader {
    quint64 Name = 0;
    quint64 Type = 0;
    quint64 Offset = 0;
    quint64 Size = 0;
    quint64 Link = 0;
};

// Takes only the fields the reader needs: name offset, type, file offset, size and link. Their
// offsets differ between the two widths.
TSectionHeader ParseSectionHeader(const TElfLayout& elf, const QByteArray& h) {
    TSectionHeader s;
    s.Name = elf.U32(h, 0);
    s.Type = elf.U32(h, 4);
    s.Offset = elf.Address(h, elf.Wide ? 0x18 : 0x10);
    s.Size = elf.Address(h, elf.Wide ? 0x20 : 0x14);
    s.Link = elf.U32(h, elf.Wide ? 0x28 : 0x18);
    return s;
}

} // namespace

TElfSection ReadElfSection(const QString& path, const QByteArray& name, qint64 maxSize) {
    TElfSection result;
    const TFileBytes file(path);
    // The 16 identification bytes: the magic, then the width at byte 4 and the byte order at byte
    // 5.
    const std::optional<QByteArray> ident = file.Read(0, 16);
    static const QByteArray magic("\x7F"
                                  "ELF",
                                  4);
    if (!ident || !ident->startsWith(magic))
        return result;
    TElfLayout elf;
    const char elfClass = ident->at(4);
    const char data = ident->at(5);
    // Only the two known values of each are accepted; the value 2 means 64-bit in one and
    // big-endian in the other.
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
        return result;
    elf.Wide = elfClass == 2;
    elf.BigEndian = data == 2;
    const std::optional<QByteArray> header = file.Read(0, quint64(elf.HeaderSize()));
    if (!header)
        return result;
    // IsElf is set only once the whole header for the stated width is in the file.
    result.IsElf = true;
    const quint64 type = elf.U16(*header, 16);
    result.Executable = type == ElfExecutable || type == ElfSharedObject;

    const quint64 tableOffset = elf.Address(*header, elf.Wide ? 0x28 : 0x20);
    const quint64 entrySize = elf.U16(*header, elf.Wide ? 0x3A : 0x2E);
    quint64 count = elf.U16(*header, elf.Wide ? 0x3C : 0x30);
    quint64 namesIndex = elf.U16(*header, elf.Wide ? 0x3E : 0x32);
    // A zero table offset means there are no section headers. The entry size must cover a whole
    // header, which also keeps it non-zero for the division below.
    if (tableOffset == 0 || entrySize < quint64(elf.SectionHeaderSize()))
        return result;
    const auto sectionHeader = [&](quint64 index) -> std::optional<TSectionHeader> {
        if (index >= MaxSections)
            return std::nullopt;
        // The index stays under 65536, and entrySize is a 16-bit field, so the product fits. Only
        // the addition can wrap, and the next check catches that.
        const quint64 offset = tableOffset + index * entrySize;
        if (offset < tableOffset)
            return std::nullopt;
        const std::optional<QByteArray> bytes = file.Read(offset, quint64(elf.SectionHeaderSize()));
        if (!bytes)
            return std::nullopt;
        return ParseSectionHeader(elf, *bytes);
    };
    // Many sections: the real count and the names' index stand in the first header.
    if (count == 0 || namesIndex == ExtendedIndex) {
        const std::optional<TSectionHeader> first = sectionHeader(0);
        if (!first)
            return result;
        if (count == 0)
            count = first->Size;
        if (namesIndex == ExtendedIndex)
            namesIndex = first->Link;
    }
    // The whole table must be able to fit in the file at its stated entry size, and the name table
    // must be one of its entries.
    if (count > MaxSections || count > file.Size() / entrySize || namesIndex >= count)
        return result;
    const std::optional<TSectionHeader> namesHeader = sectionHeader(namesIndex);
    // A name table with no file bytes, or one over MaxNameTable, gives no section.
    if (!namesHeader || namesHeader->Type == SectionNoBits || namesHeader->Size > MaxNameTable)
        return result;
    const std::optional<QByteArray> names = file.Read(namesHeader->Offset, namesHeader->Size);
    if (!names)
        return result;
    for (quint64 index = 0; index < count; ++index) {
        const std::optional<TSectionHeader> section = sectionHeader(index);
        if (!section)
            return result;
        // A name offset past the end of the table is skipped rather than treated as fatal.
        if (section->Name >= quint64(names->size()))
            continue;
        const char* start = names->constData() + section->Name;
        const qsizetype room = names->size() - qsizetype(section->Name);
        const qsizetype length = qstrnlen(start, size_t(room));
        // A length equal to room means there is no terminator before the table ends, so the name
        // is treated as unreadable.
        if (length == room || QByteArray::fromRawData(start, length) != name)
            continue;
        // The first section with a matching name decides the result. If it has no file bytes or
        // exceeds maxSize, the result has no Bytes and no later section is tried.
        if (section->Type == SectionNoBits || section->Size > quint64(maxSize))
            return result;
        // Read can still fail when the stated range leaves the file, in which case Bytes stays
        // empty.
        result.Bytes = file.Read(section->Offset, section->Size);
        return result;
    }
    return result;
}
