#include "TestSupport.h"
#include "extras/about/ElfSection.h"
#include "extras/about/VersionBlock.h"
#include "extras/about/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

using namespace ZVTest;

namespace {

void PutNumber(QByteArray& bytes, qsizetype at, int size, quint64 value, bool bigEndian) {
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes[at + i] = char((value >> shift) & 0xFF);
    }
}

// A small ELF file of our own: the header, the sections' bytes, the section names and the
// section header table (a null section, the given ones, then the names).
struct TElfFile {
    bool Wide = true;
    bool BigEndian = false;
    quint16 Type = 3; // a shared object, as a position-independent program is
    QList<std::pair<QByteArray, QByteArray>> Sections;
};

struct TElfLayoutOf {
    QByteArray Bytes;
    qsizetype TableOffset = 0;
    int EntrySize = 0;
    QList<qsizetype> DataOffsets; // of each given section
};

TElfLayoutOf MakeElf(const TElfFile& spec) {
    const int headerSize = spec.Wide ? 64 : 52;
    const int entrySize = spec.Wide ? 64 : 40;
    const int addressSize = spec.Wide ? 8 : 4;
    const bool be = spec.BigEndian;
    TElfLayoutOf out;
    out.EntrySize = entrySize;
    QByteArray bytes(headerSize, '\0');
    bytes.replace(0, 4,
                  QByteArray("\x7F"
                             "ELF",
                             4));
    bytes[4] = char(spec.Wide ? 2 : 1);
    bytes[5] = char(be ? 2 : 1);
    bytes[6] = 1;
    PutNumber(bytes, 16, 2, spec.Type, be);
    PutNumber(bytes, 18, 2, 62, be);

    QByteArray names(1, '\0');
    QList<quint64> nameOffsets;
    for (const auto& [name, data] : spec.Sections) {
        while (bytes.size() % 4)
            bytes.append('\0');
        out.DataOffsets.append(bytes.size());
        bytes.append(data);
        nameOffsets.append(quint64(names.size()));
        names.append(name).append('\0');
    }
    const quint64 namesName = quint64(names.size());
    names.append(".shstrtab").append('\0');
    const qsizetype namesOffset = bytes.size();
    bytes.append(names);
    while (bytes.size() % 8)
        bytes.append('\0');
    out.TableOffset = bytes.size();
    const int count = int(spec.Sections.size()) + 2;
    const auto entry = [&](quint64 name, quint32 type, quint64 offset, quint64 size) {
        QByteArray e(entrySize, '\0');
        PutNumber(e, 0, 4, name, be);
        PutNumber(e, 4, 4, type, be);
        PutNumber(e, spec.Wide ? 0x18 : 0x10, addressSize, offset, be);
        PutNumber(e, spec.Wide ? 0x20 : 0x14, addressSize, size, be);
        bytes.append(e);
    };
    entry(0, 0, 0, 0);
    for (int i = 0; i < spec.Sections.size(); ++i)
        entry(nameOffsets[i], 1, quint64(out.DataOffsets[i]),
              quint64(spec.Sections[i].second.size()));
    entry(namesName, 3, quint64(namesOffset), quint64(names.size()));

    PutNumber(bytes, spec.Wide ? 0x28 : 0x20, addressSize, quint64(out.TableOffset), be);
    PutNumber(bytes, spec.Wide ? 0x34 : 0x28, 2, quint64(headerSize), be);
    PutNumber(bytes, spec.Wide ? 0x3A : 0x2E, 2, quint64(entrySize), be);
    PutNumber(bytes, spec.Wide ? 0x3C : 0x30, 2, quint64(count), be);
    PutNumber(bytes, spec.Wide ? 0x3E : 0x32, 2, quint64(count - 1), be);
    out.Bytes = bytes;
    return out;
}

TVersionBlockContent SampleContent() {
    TVersionBlockContent content;
    content.Fixed.FlagsMask = 0x3F;
    content.Fixed.Type = 1;
    const TVersionTranslation english{0x0409, 0x04E4};
    content.Translations = {english};
    TVersionStringTable table;
    table.Key = TranslationKey(english);
    table.Values = {{"CompanyName", "Sample Company"},  {"FileDescription", "Sample description"},
                    {"FileVersion", "2.1.0.3"},         {"InternalName", "sample"},
                    {"LegalCopyright", "(C) Sample"},   {"LegalTrademarks", "Sample TM"},
                    {"OriginalFilename", "sample.bin"}, {"ProductName", "Sample"},
                    {"ProductVersion", "Pro"},          {"Comments", "Some comments"},
                    {"SpecialBuild", "special"},        {"PrivateBuild", "private"}};
    content.Tables = {table};
    return content;
}

QByteArray VersionSection() {
    return QByteArray(VersionSectionName);
}

QString TypeNameOf(const QString& path) {
    return QMimeDatabase().mimeTypeForFile(path).comment().left(80);
}

// Every field that comes from the block.
QStringList BlockTexts(const TFileVersionInfo& i) {
    return {i.CompanyName,    i.FileDescription, i.FileVersion,      i.InternalName,
            i.LegalCopyright, i.LegalTrademarks, i.OriginalFileName, i.ProductName,
            i.ProductVersion, i.Comments,        i.SpecialBuildText, i.PrivateBuildText};
}

bool NoFlags(const TFileVersionInfo& i) {
    return !i.Debug && !i.PreRelease && !i.SpecialBuild && !i.PrivateBuild && !i.Patched &&
           !i.InfoInferred;
}

bool NothingFromBlock(const TFileVersionInfo& i) {
    for (const QString& text : BlockTexts(i))
        if (!text.isEmpty())
            return false;
    return i.Category.isEmpty() && NoFlags(i);
}

TEST(VersionInfoTest, TheRunningProgramsBlock) {
    // The test program carries the program's block as the program does.
    for (const QString& path :
         {QCoreApplication::applicationFilePath(), QStringLiteral(ZV_PROGRAM)}) {
        SCOPED_TRACE(path.toStdString());
        const TFileVersionInfo info = ReadVersionInfo(path);
        const QStringList lines = ProductDetailLines(info);
        ASSERT_EQ(lines.size(), 7);
        EXPECT_EQ(lines[4], QStringLiteral("File Version: 2.1.0.3"));
        EXPECT_EQ(lines[3], QStringLiteral("Product Version: Pro"));
        EXPECT_EQ(info.ProductName, QStringLiteral("Zoravel"));
        // Stored as "LegalCopyright" and "OriginalFilename", asked for in other cases.
        EXPECT_TRUE(info.LegalCopyright.startsWith(QStringLiteral("Copyright")));
        EXPECT_EQ(info.OriginalFileName, QStringLiteral("Zoravel"));
        EXPECT_EQ(info.Category, QStringLiteral("Application"));
        EXPECT_TRUE(NoFlags(info));
        EXPECT_FALSE(info.TypeName.isEmpty());
        EXPECT_EQ(info.TypeName, TypeNameOf(path));
    }
}

TEST(VersionInfoTest, EveryWidthAndByteOrder) {
    for (const bool wide : {false, true})
        for (const bool bigEndian : {false, true})
            for (const quint16 type : {quint16(2), quint16(3)}) {
                SCOPED_TRACE(testing::Message() << wide << bigEndian << type);
                TSandBox box;
                const QByteArray block = BuildVersionBlock(SampleContent());
                const TElfLayoutOf elf = MakeElf(
                    {wide, bigEndian, type, {{".text", "code"}, {VersionSection(), block}}});
                const QString path = box.WriteText(QStringLiteral("program"), elf.Bytes);
                const TFileVersionInfo info = ReadVersionInfo(path);
                EXPECT_EQ(BlockTexts(info),
                          QStringList({"Sample Company", "Sample description", "2.1.0.3", "sample",
                                       "(C) Sample", "Sample TM", "sample.bin", "Sample", "Pro",
                                       "Some comments", "special", "private"}));
                EXPECT_EQ(info.Category, QStringLiteral("Application"));
            }
}

TEST(VersionInfoTest, ManySectionsCountedInTheFirstHeader) {
    // A file with too many sections for the header's fields keeps its count in the first
    // section header's size and the names' index in its link.
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TElfLayoutOf elf =
            MakeElf({wide,
                     false,
                     3,
                     {{".text", "code"}, {VersionSection(), BuildVersionBlock(SampleContent())}}});
        const int addressSize = wide ? 8 : 4;
        PutNumber(elf.Bytes, wide ? 0x3C : 0x30, 2, 0, false);
        PutNumber(elf.Bytes, wide ? 0x3E : 0x32, 2, 0xFFFF, false);
        PutNumber(elf.Bytes, elf.TableOffset + (wide ? 0x20 : 0x14), addressSize, 4, false);
        PutNumber(elf.Bytes, elf.TableOffset + (wide ? 0x28 : 0x18), 4, 3, false);
        TSandBox box;
        const QString path = box.WriteText(QStringLiteral("program"), elf.Bytes);
        EXPECT_EQ(ReadVersionInfo(path).ProductName, QStringLiteral("Sample"));
        // A first header that counts more sections than the file holds gives nothing.
        PutNumber(elf.Bytes, elf.TableOffset + (wide ? 0x20 : 0x14), addressSize, 0xFFFFFF, false);
        box.WriteText(QStringLiteral("program"), elf.Bytes);
        EXPECT_TRUE(NothingFromBlock(ReadVersionInfo(path)));
    }
}

TEST(VersionInfoTest, TheFirstTranslationNamesTheTable) {
    TVersionBlockContent content = SampleContent();
    const TVersionTranslation german{0x0407, 0x04B0};
    EXPECT_EQ(TranslationKey(german), QStringLiteral("040704B0"));
    content.Translations.prepend(german);
    TVersionStringTable table;
    table.Key = QStringLiteral("040704B0");
    table.Values = {{"FileVersion", "2.1.0.3 de"}, {"ProductName", "Beispiel"}};
    content.Tables.append(table);
    const QByteArray block = BuildVersionBlock(content);
    const std::optional<TVersionValue> value =
        QueryVersionValue(block, QStringLiteral("\\StringFileInfo\\040704B0\\FileVersion"));
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->Text);

    TFileVersionInfo info;
    ReadVersionBlock(block, info);
    EXPECT_EQ(info.FileVersion, QStringLiteral("2.1.0.3 de"));
    EXPECT_EQ(info.ProductName, QStringLiteral("Beispiel"));
    // The English table is not consulted for what the German one lacks.
    EXPECT_TRUE(info.CompanyName.isEmpty());
}

TEST(VersionInfoTest, FlagsCountOnlyWhereTheMaskAllows) {
    const struct {
        quint32 Flags;
        quint32 Mask;
        std::array<bool, 6> Expected; // debug, pre-release, patched, private, inferred, special
    } cases[] = {
        {0x3F, 0x3F, {true, true, true, true, true, true}},
        {0x3F, 0x00, {false, false, false, false, false, false}},
        {0x01, 0x3F, {true, false, false, false, false, false}},
        {0x02, 0x3F, {false, true, false, false, false, false}},
        {0x04, 0x3F, {false, false, true, false, false, false}},
        {0x08, 0x3F, {false, false, false, true, false, false}},
        {0x10, 0x3F, {false, false, false, false, true, false}},
        {0x20, 0x3F, {false, false, false, false, false, true}},
        {0x3F, 0x21, {true, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flags << "/" << c.Mask);
        TVersionBlockContent content = SampleContent();
        content.Fixed.Flags = c.Flags;
        content.Fixed.FlagsMask = c.Mask;
        TFileVersionInfo info;
        ReadVersionBlock(BuildVersionBlock(content), info);
        const std::array<bool, 6> got = {info.Debug,        info.PreRelease,   info.Patched,
                                         info.PrivateBuild, info.InfoInferred, info.SpecialBuild};
        EXPECT_EQ(got, c.Expected);
    }
}

TEST(VersionInfoTest, CategoryTable) {
    const struct {
        quint32 Type;
        quint32 Subtype;
        const char* Category;
    } cases[] = {
        {0, 0, "Unknown"},
        {0, 77, "Unknown"},
        {1, 5, "Application"},
        {2, 0, "DLL"},
        {3, 0, "Unknown Driver"},
        {3, 1, "Printer Driver"},
        {3, 2, "Keyboard Driver"},
        {3, 3, "Language Driver"},
        {3, 4, "Display Driver"},
        {3, 5, "Mouse Driver"},
        {3, 6, "Network Driver"},
        {3, 7, "System Driver"},
        {3, 8, "InstallableDriver"},
        {3, 9, "Sound Driver"},
        {3, 10, "Communications Driver"},
        {3, 11, ""},
        {4, 0, "Unknown Font"},
        {4, 1, "Raster Font"},
        {4, 2, "Vector Font"},
        {4, 3, "Truetype Font"},
        {4, 4, ""},
        {5, 0x1A2b, "Virtual Defice Identifier = 00001A2B"},
        {5, 0xFFFFFFFF, "Virtual Defice Identifier = FFFFFFFF"},
        {6, 0, ""},
        {7, 3, "Static-link Library"},
        {8, 0, ""},
        {0xFFFFFFFF, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionCategory(c.Type, c.Subtype), QLatin1String(c.Category))
            << c.Type << "/" << c.Subtype;
        // And as read from a block's fixed part.
        TVersionBlockContent content = SampleContent();
        content.Fixed.Type = c.Type;
        content.Fixed.Subtype = c.Subtype;
        TFileVersionInfo info;
        ReadVersionBlock(BuildVersionBlock(content), info);
        EXPECT_EQ(info.Category, QLatin1String(c.Category));
    }
}

TEST(VersionInfoTest, FilesWithoutABlockGiveTheTypeNameAlone) {
    TSandBox box;
    const QByteArray block = BuildVersionBlock(SampleContent());
    const struct {
        const char* Name;
        QByteArray Content;
    } cases[] = {
        {"notes.txt", "Just some text.\n"},
        {"no-section", MakeElf({true, false, 3, {{".text", "code"}}}).Bytes},
        {"relocatable.o", MakeElf({true, false, 1, {{VersionSection(), block}}}).Bytes},
        {"core", MakeElf({false, true, 4, {{VersionSection(), block}}}).Bytes},
        {"other-name", MakeElf({true, false, 2, {{".zv_versions", block}}}).Bytes},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = box.WriteText(QLatin1String(c.Name), c.Content);
        const TFileVersionInfo info = ReadVersionInfo(path);
        EXPECT_EQ(info.TypeName, TypeNameOf(path));
        EXPECT_FALSE(info.TypeName.isEmpty());
        EXPECT_TRUE(NothingFromBlock(info));
        const QStringList lines = ProductDetailLines(info);
        EXPECT_EQ(lines,
                  QStringList({"Copyright: ", "Company: ", "Product Name: ", "Product Version: ",
                               "File Version: ", "Comments: ", "Description: "}));
    }
    // A system program has no such section either; a missing file gives nothing at all.
    EXPECT_TRUE(NothingFromBlock(ReadVersionInfo(QStringLiteral("/bin/sh"))));
    EXPECT_TRUE(ReadVersionInfo(box.File(QStringLiteral("missing"))).TypeName.isEmpty());
}

TEST(VersionInfoTest, AFifoIsNotOpened) {
    TSandBox box;
    const QString path = box.File(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening it for reading would wait for a writer for ever.
    const TFileVersionInfo info = ReadVersionInfo(path);
    EXPECT_TRUE(NothingFromBlock(info));
    EXPECT_FALSE(ReadElfSection(path, VersionSection(), MaxVersionSection).IsElf);
}

// Where the node with `key` starts in a block.
qsizetype NodeAt(const QByteArray& block, const QString& key) {
    QByteArray utf16;
    for (const QChar c : key)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const qsizetype at = block.indexOf(utf16);
    EXPECT_GE(at, 6) << key.toStdString();
    return at - 6;
}

TEST(VersionInfoTest, CorruptFilesAndBlocksGiveEmptyFields) {
    const QByteArray good = BuildVersionBlock(SampleContent());
    const bool be = false;
    using TEdit = std::function<void(TElfLayoutOf&, QByteArray & block)>;
    // Field offsets of a 64-bit header and section entry.
    const auto sectionEntry = [](const TElfLayoutOf& elf, int index) {
        return elf.TableOffset + qsizetype(index) * elf.EntrySize;
    };
    const struct {
        const char* Name;
        bool TextsKept; // the twelve texts still read
        bool FixedKept; // the flags and category still read
        TEdit Edit;
    } cases[] = {
        {"table offset past the end", false, false,
         [](TElfLayoutOf& e, QByteArray&) { PutNumber(e.Bytes, 0x28, 8, 1u << 30, be); }},
        {"table offset wraps around", false, false,
         [](TElfLayoutOf& e, QByteArray&) { PutNumber(e.Bytes, 0x28, 8, ~quint64(0) - 7, be); }},
        {"too many sections", false, false,
         [](TElfLayoutOf& e, QByteArray&) { PutNumber(e.Bytes, 0x3C, 2, 0xFFFE, be); }},
        {"entries too small", false, false,
         [](TElfLayoutOf& e, QByteArray&) { PutNumber(e.Bytes, 0x3A, 2, 8, be); }},
        {"names index out of range", false, false,
         [](TElfLayoutOf& e, QByteArray&) { PutNumber(e.Bytes, 0x3E, 2, 200, be); }},
        {"names past the end", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 3) + 0x18, 8, 1u << 30, be);
         }},
        {"names longer than the file", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 3) + 0x20, 8, ~quint64(0), be);
         }},
        {"section name past the names", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 2), 4, 0xFFFFFF, be);
         }},
        {"section past the end", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 2) + 0x18, 8, quint64(e.Bytes.size()) - 8, be);
         }},
        {"section size wraps around", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 2) + 0x18, 8, ~quint64(0) - 3, be);
             PutNumber(e.Bytes, sectionEntry(e, 2) + 0x20, 8, 16, be);
         }},
        {"section without bytes", false, false,
         [&](TElfLayoutOf& e, QByteArray&) {
             PutNumber(e.Bytes, sectionEntry(e, 2) + 4, 4, 8, be);
         }},
        {"file cut after the header", false, false,
         [](TElfLayoutOf& e, QByteArray&) { e.Bytes.truncate(64); }},
        {"file cut inside the section table", false, false,
         [](TElfLayoutOf& e, QByteArray&) { e.Bytes.truncate(e.TableOffset + 100); }},
        {"file cut inside the ident", false, false,
         [](TElfLayoutOf& e, QByteArray&) { e.Bytes.truncate(10); }},
        {"block longer than its section", false, false,
         [](TElfLayoutOf&, QByteArray& b) { PutNumber(b, 0, 2, quint64(b.size()) + 4, be); }},
        {"block shorter than a header", false, false,
         [](TElfLayoutOf&, QByteArray& b) { PutNumber(b, 0, 2, 4, be); }},
        {"root key without its end", false, false,
         [](TElfLayoutOf&, QByteArray& b) { PutNumber(b, 0, 2, 20, be); }},
        {"fixed part longer than the root", false, false,
         [](TElfLayoutOf&, QByteArray& b) { PutNumber(b, 2, 2, 0xFFFF, be); }},
        {"string table of length 0", false, true,
         [](TElfLayoutOf&, QByteArray& b) {
             PutNumber(b, NodeAt(b, QStringLiteral("StringFileInfo")), 2, 0, be);
         }},
        {"string table past its parent", false, true,
         [](TElfLayoutOf&, QByteArray& b) {
             PutNumber(b, NodeAt(b, QStringLiteral("StringFileInfo")), 2, 0xFFF0, be);
         }},
        {"translation of two bytes", false, true,
         [](TElfLayoutOf&, QByteArray& b) {
             PutNumber(b, NodeAt(b, QStringLiteral("Translation")) + 2, 2, 2, be);
         }},
        {"translation longer than its node", false, true,
         [](TElfLayoutOf&, QByteArray& b) {
             PutNumber(b, NodeAt(b, QStringLiteral("Translation")) + 2, 2, 0x7FFF, be);
         }},
        {"fixed part signature", true, false,
         [](TElfLayoutOf&, QByteArray& b) {
             b[NodeAt(b, QStringLiteral("VS_VERSION_INFO")) + 40] = 0;
         }},
        {"fixed part too short", false, false,
         [](TElfLayoutOf&, QByteArray& b) { PutNumber(b, 2, 2, 40, be); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray block = good;
        TElfLayoutOf probe =
            MakeElf({true, false, 3, {{".text", "code"}, {VersionSection(), block}}});
        QByteArray editedBlock = block;
        c.Edit(probe, editedBlock);
        // Block edits are built into a fresh file; file edits apply to the file made above.
        TElfLayoutOf elf =
            editedBlock == block
                ? probe
                : MakeElf({true, false, 3, {{".text", "code"}, {VersionSection(), editedBlock}}});
        TSandBox box;
        const QString path = box.WriteText(QStringLiteral("program"), elf.Bytes);
        const TFileVersionInfo info = ReadVersionInfo(path);
        EXPECT_EQ(info.TypeName, TypeNameOf(path));
        EXPECT_EQ(!info.CompanyName.isEmpty(), c.TextsKept);
        EXPECT_EQ(!info.Category.isEmpty(), c.FixedKept);
        if (!c.TextsKept) {
            for (const QString& text : BlockTexts(info))
                EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        }
    }
}

TEST(VersionInfoTest, RandomDamageNeverReadsOutside) {
    const QByteArray block = BuildVersionBlock(SampleContent());
    std::mt19937 random(24);
    // The block alone, many times over: every byte may be hit.
    for (int round = 0; round < 20000; ++round) {
        QByteArray damaged = block;
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i)
            damaged[qsizetype(random() % quint32(damaged.size()))] = char(random());
        if (random() % 4 == 0)
            damaged.truncate(qsizetype(random() % quint32(damaged.size())));
        // A copy of exactly the damaged length: a read past it would be a read past the heap
        // block, which the sanitizer builds catch.
        const QByteArray exact(damaged.constData(), damaged.size());
        TFileVersionInfo info;
        ReadVersionBlock(exact, info);
        for (const QString& text : BlockTexts(info))
            ASSERT_LE(text.size() * 2, exact.size());
    }
    // Whole files, fewer times: the header, the table and the names.
    TSandBox box;
    const TElfLayoutOf elf =
        MakeElf({true, false, 3, {{".text", "code"}, {VersionSection(), block}}});
    for (int round = 0; round < 1500; ++round) {
        QByteArray damaged = elf.Bytes;
        const int hits = 1 + int(random() % 3);
        for (int i = 0; i < hits; ++i) {
            // Mostly the header and the section table, where the offsets are.
            const bool header = random() % 2 == 0;
            const quint32 from = header ? 0 : quint32(elf.TableOffset);
            const quint32 span = header ? 64 : quint32(damaged.size() - elf.TableOffset);
            damaged[qsizetype(from + random() % span)] = char(random());
        }
        if (random() % 5 == 0)
            damaged.truncate(qsizetype(random() % quint32(damaged.size())));
        const QString path = box.WriteText(QStringLiteral("program"), damaged);
        const TFileVersionInfo info = ReadVersionInfo(path);
        for (const QString& text : BlockTexts(info))
            ASSERT_LE(text.size() * 2, damaged.size());
    }
}

} // namespace
