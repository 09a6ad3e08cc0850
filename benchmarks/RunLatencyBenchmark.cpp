// Runs the main window's Process over 24-megapixel progressive photos in high quality and
// measures what a user feels of it: how late a posted event and a 5 ms timer are handled by the
// window's event loop while the run goes, against the same window idle. Then zoravel-batch
// runs over the same files with the same settings file, for its time against the window's and
// to check that it wrote the same bytes.
//
//   zv_run_latency_benchmark [--count N] [--photos FOLDER] [--stored] [--fast]
//
// --stored takes the folder's photos (and those of its sub-folders) as they are, each once,
// instead of making N photos of 24 megapixels; --fast runs in fast mode.

#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "mainwindow/ImageAdder.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/RunController.h"
#include "mainwindow/ZVMainForm.h"
#include "platform/ImageMemory.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Asks nothing; every question is answered No.
class TQuietPrompts : public TPrompts {
public:
    TPromptButton Message(const TMessageRequest&) override { return pbNo; }
    QStringList OpenFiles(const TOpenFileRequest&) override { return {}; }
    std::optional<QString> PickFolder(const TFolderRequest&) override { return {}; }
    std::optional<QColor> PickColour(const QColor&) override { return {}; }
    std::optional<TFontDialogChoice> PickFont(const TFontDialogChoice&) override { return {}; }
    std::optional<QString> QueryText(const TTextQuery&) override { return {}; }
    bool SetUpPrinter(QPrinter&) override { return false; }
};

// How late the event loop handles what is due: a 5 ms timer against its due time, and an event
// posted every 5 ms against the time it was posted.
class TLatencyWatch : public QObject {
public:
    TLatencyWatch() {
        FClock.start();
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(Interval);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            const qint64 now = FClock.nsecsElapsed();
            if (FLastTick > 0)
                FTimerLate.push_back(static_cast<double>(now - FLastTick) / 1e6 - Interval);
            FLastTick = now;
            const qint64 posted = now;
            QMetaObject::invokeMethod(
                this,
                [this, posted] {
                    FPostedLate.push_back(static_cast<double>(FClock.nsecsElapsed() - posted) /
                                          1e6);
                },
                Qt::QueuedConnection);
        });
        FTimer.start();
    }
    static double Percentile(std::vector<double> values, double p) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
        return values[at];
    }
    QString Summary() const {
        return QStringLiteral(
                   "posted event late: median %1 ms, 99th percentile %2 ms, longest %3 ms; "
                   "5 ms timer late: 99th percentile %4 ms, longest %5 ms")
            .arg(Percentile(FPostedLate, 0.5), 0, 'f', 1)
            .arg(Percentile(FPostedLate, 0.99), 0, 'f', 1)
            .arg(Percentile(FPostedLate, 1.0), 0, 'f', 1)
            .arg(Percentile(FTimerLate, 0.99), 0, 'f', 1)
            .arg(Percentile(FTimerLate, 1.0), 0, 'f', 1);
    }

private:
    static constexpr int Interval = 5;
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLastTick = 0;
    std::vector<double> FPostedLate;
    std::vector<double> FTimerLate;
};

} // namespace

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    QApplication app(argc, argv);
    int count = 6;
    QString photoFolder = QStringLiteral("/usr/share/backgrounds/mate/nature");
    bool stored = false;
    bool high = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--count" && i + 1 < argc)
            count = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (option == "--photos" && i + 1 < argc)
            photoFolder = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == "--stored")
            stored = true;
        else if (option == "--fast")
            high = false;
    }
    QTextStream out(stdout);
    QStringList photos;
    QDirIterator found(photoFolder, {QStringLiteral("*.jpg")}, QDir::Files,
                       stored ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (found.hasNext())
        photos << QDir(photoFolder).relativeFilePath(found.next());
    photos.sort();
    if (photos.isEmpty()) {
        out << "No photos in " << photoFolder << ": run scripts/setup.sh\n";
        return 1;
    }
    TPictureFormats formats;
    RegisterToolkitFormats(formats);
    TImageModule module(formats);
    RegisterPlatformFormats(formats);
    if (!MagickLibraryLoaded()) {
        out << "The image library is not loaded\n";
        return 1;
    }
    // 24-megapixel photos stored in passes, each from another of the folder's photos.
    QTemporaryDir work;
    QStringList files;
    if (stored) {
        for (const QString& photo : photos)
            files << QDir(photoFolder).filePath(photo);
        count = static_cast<int>(files.size());
    }
    for (int i = 0; i < count && !stored; ++i) {
        const QImage photo(QDir(photoFolder).filePath(photos[i % photos.size()]));
        const QString name = work.filePath(QStringLiteral("photo%1.jpg").arg(i));
        QImageWriter writer(name, "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(true);
        if (photo.isNull() || !writer.write(photo.scaled(6000, 4000, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation))) {
            out << "Cannot make " << name << "\n";
            return 1;
        }
        files << name;
    }
    const QString ini = work.filePath(QStringLiteral("zoravel.ini"));
    TSettings settings;
    settings.OUTPUT_FOLDER = work.filePath(QStringLiteral("out/"));
    QDir().mkpath(settings.OUTPUT_FOLDER);
    settings.RQ_HIGH = high;
    settings.OPEN_AFTER_PROC = false;
    SaveSettings(settings, ini);
    TQuietPrompts prompts;
    TZVMainForm form(settings, ini, prompts, work.path() + QLatin1Char('/'));
    form.show();
    form.SetReportPresenter([&out](const TFailures& failures) {
        for (const TFailure& failure : failures)
            out << "failed: " << failure.Path << ": " << failure.Reason << "\n";
    });
    form.Adder().AddFiles(files);

    // The same window idle for a second, then a run.
    {
        TLatencyWatch idle;
        QElapsedTimer second;
        second.start();
        while (second.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        out << "idle:    " << idle.Summary() << "\n";
    }
    TLatencyWatch running;
    QElapsedTimer timer;
    timer.start();
    form.Action(TActionId::ProcessImages)->trigger();
    while (form.Runs().Running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 windowTime = timer.elapsed();
    out << "running: " << running.Summary() << "\n";
    const QString what = stored ? QStringLiteral("photos of %1").arg(photoFolder)
                                : QStringLiteral("photos of 6000x4000, progressive");
    const QString mode = high ? QStringLiteral("high quality") : QStringLiteral("fast");
    out << QStringLiteral("window: %1 %2, %3: %4 ms, %5 left\n")
               .arg(count)
               .arg(what, mode)
               .arg(windowTime)
               .arg(form.EntryCount());
    out.flush();

    // The same files and settings without a window.
    const QString batchOutput = work.filePath(QStringLiteral("batch/"));
    QDir().mkpath(batchOutput);
    QProcess batch;
    batch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    timer.restart();
    batch.start(QStringLiteral(ZV_BATCH_PROGRAM),
                QStringList{QStringLiteral("--settings"), ini, QStringLiteral("--output"),
                            batchOutput, QStringLiteral("--quiet")}
                    << files);
    if (!batch.waitForFinished(-1) || batch.exitCode() != 0) {
        out << "zoravel-batch failed: exit " << batch.exitCode() << "\n";
        return 1;
    }
    const qint64 batchTime = timer.elapsed();
    // Every output of the window's run, byte for byte in the batch's folder.
    int same = 0;
    int outputs = 0;
    QDirIterator written(settings.OUTPUT_FOLDER, QDir::Files, QDirIterator::Subdirectories);
    while (written.hasNext()) {
        const QString path = written.next();
        QFile mine(path);
        QFile theirs(batchOutput + QDir(settings.OUTPUT_FOLDER).relativeFilePath(path));
        ++outputs;
        if (mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly) &&
            mine.readAll() == theirs.readAll())
            ++same;
    }
    out << QStringLiteral("zoravel-batch: %1 ms (%2 of the window's time, the process's start "
                          "included); %3 of %4 outputs the same bytes\n")
               .arg(batchTime)
               .arg(static_cast<double>(batchTime) / std::max<qint64>(windowTime, 1), 0, 'f', 2)
               .arg(same)
               .arg(outputs);
    return 0;
}
