/*
 * Reads a file's version details for the about box. ReadVersionInfo takes the MIME type comment
 * for any existing path, then hands the bytes of the version section of a regular file to
 * ReadVersionBlock. That function queries the block by path through QueryVersionValue: first the
 * translation list, to pick a string table, then each known text, then the fixed part for the
 * flags and the category. Little-endian words are read with U32At and UTF-16 text with Utf16Text;
 * neither checks bounds, so every caller checks sizes first.
 */
#include "extras/about/VersionInfo.h"

#include "extras/about/ElfSection.h"
#include "extras/about/VersionBlock.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

constexpr qsizetype MaxTypeName = 80;

// Assembles four bytes starting at `at`, lowest byte first; the caller must make sure at + 4 does
// not pass the end.
quint32 U32At(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[at + i])) << (8 * i);
    return value;
}

// Each pair of bytes becomes one character, low byte first. An odd last byte is dropped, and an
// empty array gives an empty string.
QString Utf16Text(const QByteArray& bytes) {
    QString text;
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
        text.append(QChar(quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8))));
    return text;
}

} // namespace

// Types 0, 1, 2 and 7 have fixed names, and drivers and fonts look their subtype up in a table.
// Type 5 shows the subtype in hex. Any other type, or a subtype past its table, gives an empty
// string: type 3 with subtype 2 gives "Keyboard Driver", type 4 with subtype 9 gives "".
QString VersionCategory(quint32 fileType, quint32 subtype) {
    static const char* const Drivers[] = {
        "Unknown Driver",    "Printer Driver", "Keyboard Driver",      "Language Driver",
        "Display Driver",    "Mouse Driver",   "Network Driver",       "System Driver",
        "InstallableDriver", "Sound Driver",   "Communications Driver"};
    static const char* const Fonts[] = {"Unknown Font", "Raster Font", "Vector Font",
                                        "Truetype Font"};
    switch (fileType) {
    case 0:
        return QStringLiteral("Unknown");
    case 1:
        return QStringLiteral("Application");
    case 2:
        return QStringLiteral("DLL");
    case 3:
        return subtype < std::size(Drivers) ? QString::fromLatin1(Drivers[subtype]) : QString();
    case 4:
        return subtype < std::size(Fonts) ? QString::fromLatin1(Fonts[subtype]) : QString();
    // The subtype is padded to eight upper-case hex digits, so 0x1A reads "0000001A".
    case 5:
        return QStringLiteral("Virtual Defice Identifier = ") +
               QStringLiteral("%1").arg(subtype, 8, 16, QLatin1Char('0')).toUpper();
    case 7:
        return QStringLiteral("Static-link Library");
    default:
        return {};
    }
}

void ReadVersionBlock(const QByteArray& block, TFileVersionInfo& info) {
    const std::pair<const char*, QString TFileVersionInfo::*> texts[] = {
        {"CompanyName", &TFileVersionInfo::CompanyName},
        {"FileDescription", &TFileVersionInfo::FileDescription},
        {"FileVersion", &TFileVersionInfo::FileVersion},
        {"InternalName", &TFileVersionInfo::InternalName},
        {"LegalCopyRight", &TFileVersionInfo::LegalCopyright},
        {"LegalTradeMarks", &TFileVersionInfo::LegalTrademarks},
        {"OriginalFileName", &TFileVersionInfo::OriginalFileName},
        {"ProductName", &TFileVersionInfo::ProductName},
        {"ProductVersion", &TFileVersionInfo::ProductVersion},
        {"Comments", &TFileVersionInfo::Comments},
        {"SpecialBuild", &TFileVersionInfo::SpecialBuildText},
        {"PrivateBuild", &TFileVersionInfo::PrivateBuildText},
    };
    // Only the first translation is used. Its word holds the language in the low half and the code
    // page in the high half, so 0x04E40409 gives the table key "040904E4".
    const std::optional<TVersionValue> translations =
        QueryVersionValue(block, QStringLiteral("\\VarFileInfo\\Translation"));
    if (translations && !translations->Text && translations->Bytes.size() >= 4) {
        const quint32 first = U32At(translations->Bytes, 0);
        const QString table =
            TranslationKey({.Language = quint16(first & 0xFFFF), .CodePage = quint16(first >> 16)});
        for (const auto& [name, field] : texts) {
            const std::optional<TVersionValue> value = QueryVersionValue(
                block, QStringLiteral("\\StringFileInfo\\%1\\%2").arg(table, QLatin1String(name)));
            // A text the table lacks, or a binary value under that name, leaves the field as it
            // was.
            if (value && value->Text)
                info.*field = Utf16Text(value->Bytes);
        }
    }

    // The fixed part is read after the texts, so a missing or damaged fixed part still leaves the
    // texts filled.
    const std::optional<TVersionValue> fixed = QueryVersionValue(block, QStringLiteral("\\"));
    if (!fixed || fixed->Text || fixed->Bytes.size() < FixedVersionSize ||
        U32At(fixed->Bytes, 0) != FixedVersionSignature)
        return;
    const quint32 mask = U32At(fixed->Bytes, 24);
    // Only the bits the mask marks as valid count. Flags 0x21 with mask 0x3F set Debug and
    // SpecialBuild; the same flags with mask 0x01 set Debug alone.
    const quint32 flags = U32At(fixed->Bytes, 28) & mask;
    info.Debug = flags & 0x01;
    info.PreRelease = flags & 0x02;
    info.Patched = flags & 0x04;
    info.PrivateBuild = flags & 0x08;
    info.InfoInferred = flags & 0x10;
    info.SpecialBuild = flags & 0x20;
    info.Category = VersionCategory(U32At(fixed->Bytes, 36), U32At(fixed->Bytes, 40));
}

TFileVersionInfo ReadVersionInfo(const QString& path) {
    TFileVersionInfo info;
    const QFileInfo file(path);
    if (!file.exists())
        return info;
    // Set for any existing path, directories included, before the regular-file check; for anything
    // that is not a regular file this is the only field filled.
    info.TypeName = QMimeDatabase().mimeTypeForFile(file).comment().left(MaxTypeName);
    if (!file.isFile())
        return info;
    const TElfSection section =
        ReadElfSection(path, QByteArray(VersionSectionName), MaxVersionSection);
    // Unless the section reports an executable with non-empty bytes, the type name is the only
    // value returned.
    if (!section.Executable || !section.Bytes || section.Bytes->isEmpty())
        return info;
    ReadVersionBlock(*section.Bytes, info);
    return info;
}

// An empty field still gives its line, as the label alone.
QStringList ProductDetailLines(const TFileVersionInfo& info) {
    return {
        QStringLiteral("Copyright: ") + info.LegalCopyright,
        QStringLiteral("Company: ") + info.CompanyName,
        QStringLiteral("Product Name: ") + info.ProductName,
        QStringLiteral("Product Version: ") + info.ProductVersion,
        QStringLiteral("File Version: ") + info.FileVersion,
        QStringLiteral("Comments: ") + info.Comments,
        QStringLiteral("Description: ") + info.FileDescription,
    };
}
