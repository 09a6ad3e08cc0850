#pragma once

#include "settings/Settings.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// The folder under the output folder that holds one sub-folder per size.
inline constexpr const char* ResizedImagesFolder = "Resized Images";

// The sub-folder and the fixed file-name prefix of each size index.
QString SizeFolderName(int sizeIndex);
QString SizePrefix(int sizeIndex);

// The output file name for a source: the prefix of the size (or the custom one) plus the
// source's name with the output format's extension.
QString OutputFileName(const TSettings& settings, const QString& sourcePath, int sizeIndex);

// The folder of `sourcePath` below `addedFolder` (the folder, with its "/", through which the
// source was added), as the walk spelled it: "Day2/evening/" for "trip/Day2/evening/a.jpg" added
// through "trip/". Empty when the source lies right in it or not below it, or when a part of the
// way is not a plain name ("", ".", ".."): such a source keeps its place in the size folder.
QString OutputSubFolder(const QString& addedFolder, const QString& sourcePath);

// The outputs one run has written. Within a run no output replaces another: the later of two
// images with one output name gets the first name this run has not written, with " (2)",
// " (3)", ... before the extension. Files left by earlier runs are replaced as always.
class TRunOutputNames {
public:
    // `path` itself when this run wrote nothing there, else its first numbered name that it
    // did not.
    QString FreeName(const QString& path) const;
    void Add(const QString& path);
    bool Contains(const QString& path) const;

private:
    QSet<QString> FWritten;
};

// Refuses an image before anything of it is written when one of its outputs of `sizeIndexes`
// would replace the source itself, would be written where a link stands, or would go into a
// folder of ours that is a link or another user's: throws EOutputRefused with the reason.
// `subFolder` (OutputSubFolder) is where below each size folder the outputs go with
// KEEP_FOLDERS; its folders count as ours.
void CheckOutputs(const TSettings& settings, const QString& sourcePath,
                  const QList<int>& sizeIndexes, bool screenSaverMode,
                  const TRunOutputNames* names = nullptr, const QString& subFolder = {});

// Writes an encoded output under the output folder of its size and returns the path it was
// written to; an empty text when a folder could not be made (nothing is written then). The
// path is returned even when there is nothing to write (empty bytes: the image library
// encoded nothing); `written` tells whether a file was. With `names` the output takes a name
// this run has not written yet, and is recorded there once written. Throws EOutputRefused as
// CheckOutputs does. The file is written whole or not at all: the old one stays otherwise.
// With KEEP_FOLDERS the output goes into `subFolder` below the size folder, made as the size
// folder is.
QString SaveOutputFile(const QByteArray& bytes, const TSettings& settings,
                       const QString& sourcePath, int sizeIndex, bool screenSaverMode,
                       TRunOutputNames* names = nullptr, bool* written = nullptr,
                       const QString& subFolder = {});
