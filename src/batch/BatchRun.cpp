/*
 * Carries out the batch program. RunBatch parses the arguments, builds the settings, checks the
 * image library and watermark, expands the paths into files, and hands them to a TRunJob. The
 * job's ImageDone signal redraws a progress line on standard error. Every check that fails before
 * the job starts exits through one helper with the usage-error status.
 */
#include "batch/BatchRun.h"

#include "batch/BatchProgress.h"
#include "engine/MagickImage.h"
#include "platform/Exceptions.h"
#include "platform/FileAccess.h"
#include "platform/FolderFiles.h"
#include "platform/UserFolders.h"
#include "processing/ImageThread.h"
#include "processing/OutputNaming.h"
#include "processing/RunJob.h"
#include "processing/RunSetup.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <exception>
#include <memory>

namespace {

const QString ProgramName = QStringLiteral("zoravel-batch");

QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The progress line, drawn again in place after each image; a failure line goes above it.
class TProgressLine {
public:
    TProgressLine(QTextStream& err, bool shown, int total)
        : FErr(err)
        , FShown(shown)
        , FTotal(total) {
        FClock.start();
    }

    void Draw(int done) {
        if (!FShown)
            return;
        const QString line = BatchProgressLine(done, FTotal, FClock.elapsed());
        // '\r' returns to the line's start, and the trailing spaces cover what is left of a longer
        // previous line. For example, a 16-character "10 of 120 images" drawn after a 43-character
        // line gets 27 spaces.
        FErr << '\r' << line << QString(std::max<qsizetype>(FWidth - line.size(), 0), ' ');
        FErr.flush();
        FWidth = line.size();
    }

    void Print(const QString& text) {
        // Blanks the progress line first so that the text starts at column 0; the next Draw then
        // puts the progress line below it.
        Clear();
        FErr << text << '\n';
        FErr.flush();
    }

    void End() {
        // Ends a drawn line with a newline so that later output starts on its own line.
        if (FShown && FWidth > 0) {
            FErr << '\n';
            FErr.flush();
        }
        FWidth = 0;
    }

private:
    void Clear() {
        if (FShown && FWidth > 0)
            FErr << '\r' << QString(FWidth, ' ') << '\r';
        FWidth = 0;
    }

    QTextStream& FErr;
    bool FShown;
    int FTotal;
    // The number of characters now on screen; 0 means nothing is drawn, and then Clear and End do
    // nothing.
    qsizetype FWidth = 0;
    QElapsedTimer FClock;
};

// The size folders of the run, made before it. Another process writing into the same output
// folder may make one between the run's look for it and its own making of it, which the run
// takes for a folder it cannot make; made here with their parents, they are all there.
void MakeSizeFolders(const TSettings& settings) {
    for (const int size : {SizeLarge, SizeMedium, SizeThumbnail})
        if (SizeEnabled(settings, size))
            QDir().mkpath(settings.OUTPUT_FOLDER + QLatin1String(ResizedImagesFolder) +
                          QLatin1Char('/') + SizeFolderName(size));
}

} // namespace

QString BatchSettingsFile(const TBatchOptions& options, const QString& programFolder) {
    // A named file is made absolute against the current folder; otherwise the lookup starts from
    // the program's folder.
    if (!options.SettingsFile.isEmpty())
        return Absolute(options.SettingsFile);
    return ReadableSettingsFile(programFolder, BatchSettingsFileName);
}

std::optional<TSettings> BatchSettings(const TBatchOptions& options, const QString& programFolder,
                                       QString& error) {
    const QString file = BatchSettingsFile(options, programFolder);
    // The window's own file may be missing (all defaults); one asked for by name may not.
    const bool named = !options.SettingsFile.isEmpty();
    // A named file must be a regular file. The default file may be absent, but if something with
    // its name exists, it must be a file.
    if ((named && !QFileInfo(file).isFile()) ||
        (QFileInfo::exists(file) && !QFileInfo(file).isFile())) {
        error = QStringLiteral("cannot read the settings file %1").arg(file);
        return std::nullopt;
    }
    const TIniFile ini(file);
    if (!ini.Readable()) {
        error = QStringLiteral("cannot read the settings file %1").arg(file);
        return std::nullopt;
    }
    TSettings settings;
    if (options.Preset) {
        // A preset is loaded from the same file in place of the plain settings, and a false return
        // is reported as a missing preset.
        if (!LoadPresetSettings(settings, ini, *options.Preset)) {
            error = QStringLiteral("no preset \"%1\" in %2").arg(*options.Preset, file);
            return std::nullopt;
        }
    } else {
        LoadSettings(settings, ini);
    }
    if (!options.OutputFolder.isEmpty())
        settings.OUTPUT_FOLDER = WithTrailingSlash(Absolute(options.OutputFolder));
    if (!OutputFolderUsable(settings)) {
        error = QStringLiteral("the output folder's name is too long");
        return std::nullopt;
    }
    // The output folder must already exist; only the size folders below it are made later.
    if (!QFileInfo(settings.OUTPUT_FOLDER).isDir()) {
        error = QStringLiteral("the output folder %1 does not exist").arg(settings.OUTPUT_FOLDER);
        return std::nullopt;
    }
    return settings;
}

QStringList BatchFiles(const QStringList& paths, QStringList* folders) {
    QStringList files;
    for (const QString& path : paths) {
        const QString absolute = Absolute(path);
        const qsizetype before = files.size();
        const bool folder = QFileInfo(absolute).isDir();
        if (folder)
            CollectFolderFiles(absolute, files);
        else
            files << absolute;
        // One entry is added per file added in this pass, so `folders` stays index-aligned with
        // the result. A folder with three images gives three copies of that folder, while a plain
        // file gives one empty text.
        if (folders)
            for (qsizetype i = before; i < files.size(); ++i)
                folders->append(folder ? WithTrailingSlash(absolute) : QString());
    }
    return files;
}

int RunBatch(const QStringList& arguments, const QString& programFolder, QTextStream& out,
             QTextStream& err, bool terminal) {
    const auto fail = [&](const QString& message) {
        err << ProgramName << ": " << message << '\n';
        err.flush();
        return int(BatchUsageError);
    };
    QString error;
    const std::optional<TBatchOptions> options = ParseBatchArguments(arguments, error);
    // Only parse errors point to --help.
    if (!options)
        return fail(error + QStringLiteral(" (see --help)"));
    if (options->Help) {
        out << BatchUsage();
        out.flush();
        // --help prints and succeeds before any settings are read, whatever other options come
        // with it.
        return BatchAllWritten;
    }
    const std::optional<TSettings> settings = BatchSettings(*options, programFolder, error);
    if (!settings)
        return fail(error);
    try {
        // Making one image and dropping it at once shows whether the library can be used; its
        // EZVError message becomes the usage-error exit.
        TMagickImage probe;
    } catch (const EZVError& noLibrary) {
        return fail(noLibrary.Message());
    }
    // The flags the window's run gets from its ticked boxes, which hold these settings.
    const quint8 flags = SettingsRunFlags(RunFit, *settings);
    std::unique_ptr<TMagickImage> watermark;
    if (flags & RunWatermark) {
        watermark = LoadWatermarkImage(settings->WATERMARK_FILE);
        if (!watermark)
            return fail(QStringLiteral("Invalid watermark image."));
    }

    QStringList folders;
    const QStringList files = BatchFiles(options->Paths, &folders);
    if (!files.isEmpty())
        MakeSizeFolders(*settings);
    // A folder's images keep their way below it, as the window's entries added through it do.
    QStringList subFolders;
    // `folders` is index-aligned with `files`, so at(i) is the folder whose walk found file i, or
    // is empty for a file given directly.
    for (qsizetype i = 0; i < files.size(); ++i)
        subFolders << OutputSubFolder(folders.at(i), files.at(i));
    TRunJob job(flags, *settings, files, std::move(watermark));
    job.SetSubFolders(subFolders);
    // When the line is hidden, Draw and End do nothing, but Print still writes failures.
    TProgressLine progress(err, terminal && !options->Quiet, job.Total());
    progress.Draw(0);
    QObject::connect(&job, &TRunJob::ImageDone, &job,
                     [&](int, int processed, int, const TFailure& failure) {
                         // The failure is printed before the redraw with the processed count, so
                         // it sits above the progress line.
                         if (!failure.Path.isEmpty())
                             progress.Print(failure.Path + QStringLiteral(": ") + failure.Reason);
                         progress.Draw(processed);
                     });
    const TRunResult result = job.Execute();
    progress.End();
    // An error of the run as a whole is printed and gives the same status as failed images.
    if (!result.Error.isEmpty()) {
        err << ProgramName << ": " << result.Error << '\n';
        err.flush();
        return BatchSomeFailed;
    }
    return result.Failures.isEmpty() ? BatchAllWritten : BatchSomeFailed;
}
