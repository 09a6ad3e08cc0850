#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The section of the executable that holds its version block.
inline constexpr const char* VersionSectionName = ".zv_version";
// The block is at most 64 KiB (its root's length is 16 bits); a section may hold some padding
// after it, but a larger one is not read.
inline constexpr qint64 MaxVersionSection = 1024 * 1024;

// What a file tells of its version; every text empty and every flag false until filled.
struct TFileVersionInfo {
    QString TypeName;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString SpecialBuildText;
    QString PrivateBuildText;
    QString Category;
    bool Debug = false;
    bool PreRelease = false;
    bool SpecialBuild = false;
    bool PrivateBuild = false;
    bool Patched = false;
    bool InfoInferred = false;
};

// The file's type name from the shared MIME database (at most 80 characters), and, for an
// executable or shared object carrying the version section, the values of its block.
TFileVersionInfo ReadVersionInfo(const QString& path);

// Fills the block's part of `info`: the twelve texts of the first translation, the flags and
// the category. A value the block does not hold, or holds out of bounds, stays empty.
void ReadVersionBlock(const QByteArray& block, TFileVersionInfo& info);

// The category text of a file type and subtype.
QString VersionCategory(quint32 fileType, quint32 subtype);

// The about box's product details: seven lines, each a label and its field.
QStringList ProductDetailLines(const TFileVersionInfo& info);
