#include "processing/OutputNaming.h"

#include "platform/FileAccess.h"
#include "processing/RunFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class TEntry { Missing, OwnFolder, Link, ForeignFolder, Other };

// What stands at a path, the path itself (a link is not followed).
TEntry EntryAt(const QString& path) {
    QString name = path;
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    struct stat info {};
    if (::lstat(QFile::encodeName(name).constData(), &info) != 0)
        return TEntry::Missing;
    if (S_ISLNK(info.st_mode))
        return TEntry::Link;
    if (S_ISDIR(info.st_mode))
        return info.st_uid == ::geteuid() ? TEntry::OwnFolder : TEntry::ForeignFolder;
    return TEntry::Other;
}

// A folder the program makes under the output folder is used only as a real folder of the
// user's: in a shared output folder another user could plant a link or a folder of theirs.
void CheckOwnFolder(const QString& folder) {
    const TEntry entry = EntryAt(folder);
    if (entry == TEntry::Link || entry == TEntry::ForeignFolder)
        throw EOutputRefused(ForeignFolderReason());
}

// Makes the folder when missing, one level only: its parent must exist.
bool ForceFolder(const QString& folder, bool ours) {
    if (ours)
        CheckOwnFolder(folder);
    if (QFileInfo(folder).isDir())
        return true;
    // Another process writing into the same folder may make it between the look and here.
    if (QDir().mkdir(folder) || QFileInfo(folder).isDir()) {
        if (ours)
            CheckOwnFolder(folder);
        return true;
    }
    return false;
}

// An output is never written where a link stands, nor over its own source.
void CheckOutputFile(const QString& path, const QString& sourcePath) {
    const TEntry entry = EntryAt(path);
    if (entry == TEntry::Link)
        throw EOutputRefused(LinkedOutputReason());
    if (entry == TEntry::Missing)
        return;
    const QString source = QFileInfo(sourcePath).canonicalFilePath();
    if (!source.isEmpty() && QFileInfo(path).canonicalFilePath() == source)
        throw EOutputRefused(ReplacesSourceReason());
}

QString NameKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The path with " (n)" before the extension of its file name.
QString NumberedName(const QString& path, int number) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        dot = path.size();
    return path.left(dot) + QStringLiteral(" (%1)").arg(number) + path.mid(dot);
}

// The names of a sub-folder's levels; none when one of them is not a plain name, so that an
// output never leaves its size folder.
QStringList SubFolderLevels(const QString& subFolder) {
    if (subFolder.isEmpty())
        return {};
    QString way = subFolder;
    if (way.endsWith(QLatin1Char('/')))
        way.chop(1);
    const QStringList levels = way.split(QLatin1Char('/'));
    for (const QString& level : levels)
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String(".."))
            return {};
    return levels;
}

} // namespace

QString OutputSubFolder(const QString& addedFolder, const QString& sourcePath) {
    if (addedFolder.isEmpty() || !addedFolder.endsWith(QLatin1Char('/')) ||
        !sourcePath.startsWith(addedFolder))
        return {};
    const QString below = sourcePath.mid(addedFolder.size());
    const qsizetype slash = below.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString subFolder = below.left(slash + 1);
    return SubFolderLevels(subFolder).isEmpty() ? QString() : subFolder;
}

QString TRunOutputNames::FreeName(const QString& path) const {
    QString name = path;
    for (int number = 2; Contains(name); ++number)
        name = NumberedName(path, number);
    return name;
}

void TRunOutputNames::Add(const QString& path) {
    FWritten.insert(NameKey(path));
}

bool TRunOutputNames::Contains(const QString& path) const {
    return FWritten.contains(NameKey(path));
}

QString SizeFolderName(int sizeIndex) {
    switch (sizeIndex) {
    case SizeThumbnail:
        return QStringLiteral("Thumbnail");
    case SizeMedium:
        return QStringLiteral("Medium");
    case SizeLarge:
        return QStringLiteral("Large");
    default:
        return {};
    }
}

QString SizePrefix(int sizeIndex) {
    switch (sizeIndex) {
    case SizeThumbnail:
        return QStringLiteral("Thumb_");
    case SizeMedium:
        return QStringLiteral("Medium_");
    case SizeLarge:
        return QStringLiteral("Large_");
    default:
        return {};
    }
}

QString OutputFileName(const TSettings& settings, const QString& sourcePath, int sizeIndex) {
    QString name = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    name += QLatin1Char('.') + settings.OUTPUT_FORMAT.toLower();
    // A hand-edited prefix must not lead the file out of its size folder.
    QString prefix = settings.PREFIX_INCLUDED ? SizePrefix(sizeIndex) : settings.CUSTOM_PREFIX;
    prefix.remove(QLatin1Char('/'));
    return prefix + name;
}

namespace {

// The folder an output of the size goes into, and whether the program makes it (a folder of
// ours) or the user gave it.
struct TOutputFolder {
    QString Path;
    bool Ours = false;
};

QList<TOutputFolder> OutputFolders(const TSettings& settings, int sizeIndex, bool screenSaverMode,
                                   const QString& subFolder) {
    // The output folder is a text prefix, used as typed. The screen saver's pictures lie in
    // one folder.
    if (screenSaverMode)
        return {{settings.OUTPUT_FOLDER, false}};
    const QString resized =
        settings.OUTPUT_FOLDER + QLatin1String(ResizedImagesFolder) + QLatin1Char('/');
    QList<TOutputFolder> folders = {{resized, true},
                                    {resized + SizeFolderName(sizeIndex) + QLatin1Char('/'), true}};
    // The source's sub-folders are ours as much as the size folder: each level is made and
    // checked the same way.
    if (settings.KEEP_FOLDERS)
        for (const QString& level : SubFolderLevels(subFolder))
            folders.append({folders.last().Path + level + QLatin1Char('/'), true});
    return folders;
}

// The path an output of the size goes to, its folders made; empty when one could not be.
QString OutputPath(const TSettings& settings, const QString& sourcePath, int sizeIndex,
                   bool screenSaverMode, const QString& subFolder) {
    const QList<TOutputFolder> folders =
        OutputFolders(settings, sizeIndex, screenSaverMode, subFolder);
    for (const TOutputFolder& folder : folders)
        if (!ForceFolder(folder.Path, folder.Ours))
            return {};
    return folders.last().Path + OutputFileName(settings, sourcePath, sizeIndex);
}

} // namespace

void CheckOutputs(const TSettings& settings, const QString& sourcePath,
                  const QList<int>& sizeIndexes, bool screenSaverMode, const TRunOutputNames* names,
                  const QString& subFolder) {
    for (int sizeIndex : sizeIndexes) {
        const QList<TOutputFolder> folders =
            OutputFolders(settings, sizeIndex, screenSaverMode, subFolder);
        for (const TOutputFolder& folder : folders)
            if (folder.Ours)
                CheckOwnFolder(folder.Path);
        const QString path = folders.last().Path + OutputFileName(settings, sourcePath, sizeIndex);
        CheckOutputFile(names ? names->FreeName(path) : path, sourcePath);
    }
}

QString SaveOutputFile(const QByteArray& bytes, const TSettings& settings,
                       const QString& sourcePath, int sizeIndex, bool screenSaverMode,
                       TRunOutputNames* names, bool* written, const QString& subFolder) {
    if (written)
        *written = false;
    QString result = OutputPath(settings, sourcePath, sizeIndex, screenSaverMode, subFolder);
    if (result.isEmpty())
        return {};
    if (names)
        result = names->FreeName(result);
    CheckOutputFile(result, sourcePath);
    if (bytes.isEmpty())
        return result;
    const bool saved = WriteWholeFile(result, bytes);
    if (saved && names)
        names->Add(result);
    if (written)
        *written = saved;
    return result;
}
