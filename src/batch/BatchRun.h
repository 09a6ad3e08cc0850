#pragma once

#include "batch/BatchCommandLine.h"
#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// The exit status of a run without a window.
enum TBatchStatus : int {
    BatchAllWritten = 0,
    BatchSomeFailed = 1,
    BatchUsageError = 2,
};

// The name of the settings file beside the program.
inline const QString BatchSettingsFileName = QStringLiteral("Zoravel.ini");

// The settings file a batch reads: the one asked for, else the one the window uses (found
// without making or copying anything).
QString BatchSettingsFile(const TBatchOptions& options, const QString& programFolder);

// The settings of the run: the file, then the preset over it, then the output folder over
// that. nullopt, with `error` set, for a file that cannot be read, an unknown preset or an
// output folder that is not there. Nothing is written.
std::optional<TSettings> BatchSettings(const TBatchOptions& options, const QString& programFolder,
                                       QString& error);

// The files of the paths, each absolute: folders walked as "Add folder" walks them, and
// anything else kept, so that the run reports what is missing or not a file. With `folders`,
// it gets for each file the folder (absolute, with its "/") whose walk found it, or an empty
// text for a path given itself.
QStringList BatchFiles(const QStringList& paths, QStringList* folders = nullptr);

// The whole program after its image library is bound: parses, checks, runs and reports.
// `err` gets the failures (path and reason, one a line) and errors; the progress line only
// when `terminal` and not --quiet. `out` gets --help.
int RunBatch(const QStringList& arguments, const QString& programFolder, QTextStream& out,
             QTextStream& err, bool terminal);
