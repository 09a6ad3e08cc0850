// Times the image job against the ImageMagick and GraphicsMagick command lines doing the same
// three outputs per photo, in both resize modes, over the photos as they are and over
// progressive copies of them, and against the floor of decoding alone. Each tool runs as a
// child process so that wall time and peak memory are measured the same way for all of them.

#include "Measures.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "platform/ImageMemory.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QMap>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

// The current environment, passed to posix_spawn so that each child inherits it.
extern char** environ;

namespace {

// posix_spawn does not search PATH, so every program run as a child is named by its full path,
// including this program through applicationFilePath.
const char* const ConvertPath = "/usr/bin/convert";
const char* const GmPath = "/usr/bin/gm";
const char* const PhotoFolder = "/usr/share/backgrounds/mate";

// Ok holds only for a normal exit with status 0; Output is the child's standard output, while its
// standard error goes to this process's stderr.
struct TChildResult {
    bool Ok = false;
    double Milliseconds = 0;
    double PeakMiB = 0;
    QByteArray Output;
};

// Starts a program, waits for it, and reads its peak resident size from the kernel. The
// parent stays small: a child's peak starts from the parent's size at the spawn.
TChildResult RunChild(const QStringList& arguments) {
    // The byte arrays must outlive the spawn, because argv points into their data.
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);

    int pipeFds[2];
    TChildResult result;
    if (pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard output and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    QElapsedTimer timer;
    // The timer starts before the spawn, so the wall time includes starting the process.
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end right away; otherwise read below would never see end of file
    // and would block after the child exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n = 0;
    // The whole output is read before waiting, so a child writing more than the pipe holds does
    // not block forever.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.Output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    // wait4 returns the resource use of this child only; on Linux ru_maxrss is in kilobytes, so
    // 204800 becomes 200 MiB.
    wait4(pid, &status, 0, &usage);
    result.Milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    result.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child killed by a signal, or exiting with a status other than 0, counts as failed.
    result.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Notes the time from one finished image of a run to the next.
class TRunTimes : public TRunObserver {
public:
    // The timer starts when the observer is made, so the first recorded time includes everything
    // up to the first finished image, including the first decode.
    TRunTimes() { FTimer.start(); }
    bool StopRequested() const override { return false; }
    // Each call records the gap since the previous call, or since construction for the first one,
    // and keeps the path of any failed image.
    void ImageDone(int, const TFailure* failure) override {
        const double now = static_cast<double>(FTimer.nsecsElapsed()) / 1e6;
        Times.push_back(now - FLast);
        FLast = now;
        if (failure)
            Failures << failure->Path;
    }

    std::vector<double> Times;
    QStringList Failures;

private:
    QElapsedTimer FTimer;
    double FLast = 0;
};

// Child mode: the real image job over one photo, as a run with the default boxes and JPG 70
// does it, with high quality or fast sampling. "run" modes process a list of `runs` copies as
// the window's run does (the next images decoded while the current one is written) and print
// the time from one finished image to the next; "--alone" processes the photo by itself each
// time.
int RunJob(const QString& photo, const QString& outputFolder, const QByteArray& mode, int runs,
           const QString& format, bool high) {
    // Exit status 2 separates a missing library from a failed image, which returns 1; both make
    // the parent see Ok as false.
    TPictureFormats formats;
    TImageModule module(formats);
    if (!MagickLibraryLoaded())
        return 2;
    TSettings settings;
    settings.OUTPUT_FOLDER = outputFolder + QLatin1Char('/');
    settings.RQ_HIGH = high;
    settings.JPG_QUALITY = 70;
    // An empty format keeps the settings' default output format.
    if (!format.isEmpty())
        settings.OUTPUT_FORMAT = format;
    // "--alone" reuses one job and one source, clearing the source after each photo so every run
    // decodes anew, and prints each run's own time in milliseconds.
    if (mode == "--alone") {
        TMagickImage source;
        TImageThread job(RunFit, settings, &source, nullptr);
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            try {
                job.ProcessImage(photo);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }
            source.Clear();
            std::printf("%.3f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        return 0;
    }
    TImageThread job(RunFit, settings, nullptr, nullptr);
    // Reduced decoding is on for every mode except "--full", so both "--reduced" and any other
    // mode use it.
    job.ReducedDecoding = mode != "--full";
    TRunTimes host;
    // The list holds the same path `runs` times, and the observer gets one ImageDone per entry.
    job.Run(QStringList(runs, photo), host);
    if (!host.Failures.isEmpty()) {
        std::fprintf(stderr, "%s failed\n", qPrintable(photo));
        return 1;
    }
    for (double t : host.Times)
        std::printf("%.3f\n", t);
    return 0;
}

// The command line's equivalent of a run: Lanczos for high quality, an area average for fast.
QStringList CommandLine(const char* program, bool gm, bool high, const QString& photo,
                        const QString& out) {
    // GraphicsMagick needs the "convert" subcommand after its program name, while ImageMagick's
    // convert takes the photo directly.
    QStringList args{QString::fromLatin1(program)};
    if (gm)
        args << QStringLiteral("convert");
    args << photo;
    const QString resize = high ? QStringLiteral("-resize") : QStringLiteral("-scale");
    if (high)
        args << QStringLiteral("-filter") << QStringLiteral("Lanczos");
    // The photo is read once and each resize acts on the previous result: 600x600 is written as L,
    // then shrunk to 350x325 and written as M, then to 100x95 as the final T; quality 70 applies
    // to all three writes.
    args << resize << QStringLiteral("600x600") << QStringLiteral("-quality")
         << QStringLiteral("70") << QStringLiteral("-write") << out + QStringLiteral("/L.jpg")
         << resize << QStringLiteral("350x325") << QStringLiteral("-write")
         << out + QStringLiteral("/M.jpg") << resize << QStringLiteral("100x95")
         << out + QStringLiteral("/T.jpg");
    return args;
}

// Child mode: the eighths libjpeg decodes the photo at in a run of the given mode, as the
// image library reports the decoded size (8 for a whole decode).
int PrintDecodeScale(const QString& photo, bool high) {
    TPictureFormats formats;
    TImageModule module(formats);
    if (!MagickLibraryLoaded())
        return 2;
    // When no JPEG size can be read, 8 is printed, meaning a whole decode.
    const QSize file = TMagickImage::JpegFileSize(photo);
    if (!file.isValid()) {
        std::printf("8\n");
        return 0;
    }
    const QSize hint = SourceDecodeSize(file, 0, {{600, 600}, {350, 325}, {100, 95}}, high);
    TMagickImage image;
    image.SetDecodeSizeHint(hint);
    image.LoadFromFile(photo);
    int eighths = 8;
    // The decoded width is matched against ceil(width * n / 8): a 6000-pixel width decoded to 1500
    // gives n = 2, since (12000 + 7) / 8 = 1500; with no match the answer stays 8.
    for (int n = 1; n <= 8; ++n)
        if ((file.width() * n + 7) / 8 == static_cast<int>(image.GetWidth())) {
            eighths = n;
            break;
        }
    std::printf("%d\n", eighths);
    return 0;
}

// Photos of the wallpaper package, and two made from them: a 24-megapixel enlargement and a
// JPEG beyond the library's size limits.
QStringList PreparePhotos(const QString& workFolder) {
    QStringList photos;
    QDirIterator it(QString::fromLatin1(PhotoFolder), {QStringLiteral("*.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        photos << it.next();
    photos.sort();

    // The enlargement is made only if absent, so later runs with the same work folder reuse it.
    const QString big = workFolder + QStringLiteral("/photo-24mp.jpg");
    if (!QFileInfo::exists(big) && !photos.isEmpty()) {
        // indexOf returns -1 when no Dune.jpg is found, and value then falls back to the first
        // photo.
        QImage source(photos.value(photos.indexOf(QRegularExpression(QStringLiteral(".*Dune.jpg"))),
                                   photos.first()));
        source.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(big, "JPEG", 92);
    }
    // The enlargement is listed only if it exists, for example when there were photos and the save
    // succeeded.
    if (QFileInfo::exists(big))
        photos << big;

    const QString huge = workFolder + QStringLiteral("/beyond-limits-20000x15000.jpg");
    if (!QFileInfo::exists(huge)) {
        // 20000 x 15000 is 300 million grey pixels; the formula alternates 40x30 blocks, so pixel
        // (0,0) is 190 - 0 = 190 and pixel (40,0) is 60 + 0 = 60.
        QImage image(20000, 15000, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = static_cast<uchar>((x / 40 + y / 30) % 2 ? 60 + y % 97 : 190 - x % 83);
        }
        image.save(huge, "JPEG", 85);
    }
    // The large JPEG is listed even when its save failed; its job then fails and shows as
    // "failed".
    photos << huge;
    return photos;
}

} // namespace

int main(int argc, char* argv[]) {
    // Job mode needs the photo, the folder, the mode, the count and the format after "--job"; the
    // seventh argument is optional, and anything but "fast" means high quality.
    if (argc >= 7 && QByteArray(argv[1]) == "--job") {
        // The job starts as the program does.
        SetUpImageMemory();
        QCoreApplication app(argc, argv);
        return RunJob(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      QByteArray(argv[4]), QByteArray(argv[5]).toInt(),
                      QString::fromLatin1(argv[6]), argc < 8 || QByteArray(argv[7]) != "fast");
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--scale") {
        QCoreApplication app(argc, argv);
        return PrintDecodeScale(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) != "fast");
    }
    // The photos are prepared in a child, so that decoding and the 300-million-pixel image never
    // raise this parent's size, which every later child's peak starts from.
    if (argc >= 3 && QByteArray(argv[1]) == "--prepare") {
        QCoreApplication app(argc, argv);
        const QStringList photos = PreparePhotos(QString::fromLocal8Bit(argv[2]));
        for (const QString& photo : photos)
            std::printf("%s\n", QFile::encodeName(photo).constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString workFolder = QDir::tempPath() + QStringLiteral("/zv-benchmark");
    QByteArray only;
    // Options are read in pairs; a last option with no value is ignored, and --runs is clamped to
    // at least 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        if (QByteArray(argv[i]) == "--work")
            workFolder = QString::fromLocal8Bit(argv[i + 1]);
        if (QByteArray(argv[i]) == "--only")
            only = argv[i + 1];
    }
    QDir().mkpath(workFolder);
    const QString self = QCoreApplication::applicationFilePath();
    const TChildResult prepared = RunChild({self, QStringLiteral("--prepare"), workFolder});
    const QStringList photos =
        QString::fromLocal8Bit(prepared.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The prepare child always lists the large JPEG, so fewer than two paths means no wallpaper
    // photos were found or the child failed.
    if (photos.size() < 2) {
        std::fprintf(stderr, "No photos under %s: run scripts/setup.sh\n", PhotoFolder);
        return 1;
    }
    // Progressive copies, made losslessly: the same pictures stored in passes. The JPEG beyond
    // the library's limits is left out: stored in passes its coefficients alone would take
    // 600 MB, which the program refuses by design.
    const QString progressiveFolder = workFolder + QStringLiteral("/progressive");
    QDir().mkpath(progressiveFolder);
    QStringList progressive;
    for (const QString& photo : photos) {
        if (photo.contains(QLatin1String("beyond-limits")))
            continue;
        const QString copy = progressiveFolder + QLatin1Char('/') + QFileInfo(photo).fileName();
        // jpegtran runs only when the copy is missing; "-copy all" keeps the metadata, so the
        // copies differ from the photos only in how they are stored.
        if (!QFileInfo::exists(copy) &&
            !RunChild({QStringLiteral("/usr/bin/jpegtran"), QStringLiteral("-progressive"),
                       QStringLiteral("-copy"), QStringLiteral("all"), QStringLiteral("-outfile"),
                       copy, photo})
                 .Ok) {
            std::fprintf(stderr, "jpegtran failed on %s: run scripts/setup.sh\n",
                         qPrintable(photo));
            return 1;
        }
        progressive << copy;
    }
    // The run decodes up to two images at once besides the one it writes.
    const int cores = std::clamp(QThread::idealThreadCount(), 1, 2);

    QTextStream out(stdout);
    out << "Wall time per image (ms), and peak memory (MiB). zoravel: a run over a list of the "
           "photo "
        << runs + 1
        << " times, from the first\nfinished image to the last, per image; convert, gm: one "
           "command per image, median of "
        << runs << ";\nfloor: djpeg at the run's decode scale (eighths), median of " << runs
        << ", divided by " << cores << " cores.\n";

    struct TMeasure {
        std::vector<double> Times;
        double Peak = 0;
        bool Ok = true;
    };
    // Runs the job in a child with "--job" and parses each line of its output as one time in
    // milliseconds; by default it runs runs + 1 images, as the table header states.
    auto inProcess = [&](const QString& photo, const QString& folder, const char* mode, bool high,
                         int times = 0, const QString& format = QStringLiteral("JPG")) {
        TMeasure m;
        const TChildResult r =
            RunChild({self, QStringLiteral("--job"), photo, folder, QString::fromLatin1(mode),
                      QString::number(times > 0 ? times : runs + 1), format,
                      high ? QStringLiteral("high") : QStringLiteral("fast")});
        m.Ok = r.Ok;
        m.Peak = r.PeakMiB;
        for (const QByteArray& line : r.Output.split('\n'))
            if (!line.isEmpty())
                m.Times.push_back(line.toDouble());
        return m;
    };
    // Times a command by spawning it up to `runs` times; Ok needs every spawn to succeed, and Peak
    // is the largest child peak.
    auto perCommand = [&](const QStringList& args) {
        TMeasure m;
        for (int r = 0; r < runs; ++r) {
            const TChildResult result = RunChild(args);
            m.Ok = m.Ok && result.Ok;
            m.Times.push_back(result.Milliseconds);
            m.Peak = std::max(m.Peak, result.PeakMiB);
            // A command that takes seconds is timed three times, not `runs`.
            if (r >= 2 && Median(m.Times) > 5000)
                break;
        }
        return m;
    };
    auto worst = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    auto lowest = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    };

    struct TSet {
        const char* Name;
        QStringList Photos;
    };
    const TSet sets[] = {{"as stored", photos}, {"progressive copies", progressive}};
    double worstPeak = 0;
    for (const TSet& set : sets) {
        for (bool high : {true, false}) {
            const char* modeName = high ? "high quality" : "fast";
            // --only keeps the sections whose "set mode" text contains it: "progressive" selects
            // both modes of the copies, and "fast" selects both sets' fast sections.
            if (!only.isEmpty() && !(QByteArray(set.Name) + " " + modeName).contains(only))
                continue;
            out << "\n### " << set.Name << ", " << modeName << " (" << (high ? "-resize" : "-scale")
                << ")\n\n";
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |\n")
                       .arg(QStringLiteral("photo"), QStringLiteral("size"),
                            QStringLiteral("scale"), QStringLiteral("zoravel"),
                            QStringLiteral("floor"), QStringLiteral("convert"),
                            QStringLiteral("gm"), QStringLiteral("zv/IM"), QStringLiteral("zv/GM"),
                            QStringLiteral("zv/floor"))
                       .arg(QStringLiteral("peak MiB zv/IM/GM"));
            out << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
            out.flush();
            std::vector<double> ratiosIM, ratiosGM, ratiosFloor;
            for (const QString& photo : set.Photos) {
                const QString name = QFileInfo(photo).fileName();
                // QImageReader reads the size from the file's header without decoding the picture.
                const QSize size = QImageReader(photo).size();
                const QString zvOut = workFolder + QStringLiteral("/zv");
                const QString imOut = workFolder + QStringLiteral("/im");
                const QString gmOut = workFolder + QStringLiteral("/gm");
                for (const QString& f : {zvOut, imOut, gmOut})
                    QDir().mkpath(f);
                const TMeasure zv = inProcess(photo, zvOut, "--reduced", high);
                const TMeasure im = perCommand(CommandLine(ConvertPath, false, high, photo, imOut));
                const TMeasure gm = perCommand(CommandLine(GmPath, true, high, photo, gmOut));
                // The scale child's output becomes 0 if it fails, and std::max below turns that
                // into a 1/8 decode.
                const int eighths =
                    RunChild({self, QStringLiteral("--scale"), photo,
                              high ? QStringLiteral("high") : QStringLiteral("fast")})
                        .Output.trimmed()
                        .toInt();
                const TMeasure djpeg =
                    perCommand({QStringLiteral("/usr/bin/djpeg"), QStringLiteral("-scale"),
                                QStringLiteral("%1/8").arg(std::max(1, eighths)),
                                QStringLiteral("-outfile"), QStringLiteral("/dev/null"), photo});
                // djpeg's median is divided by the cores the run decodes on, giving the lowest
                // time per image that decoding alone allows.
                const double floor = Median(djpeg.Times) / cores;

                auto cell = [](const TMeasure& m) {
                    return m.Ok ? QString::number(Median(m.Times), 'f', 0)
                                : QStringLiteral("failed");
                };
                // Images finish in pairs, so the run's time per image is its throughput:
                // from the first finished image to the last, per image.
                double zvTime = 0;
                // Times[0] includes start-up and the first decode, so it is left out: times {900,
                // 120, 130, 110, 140, 100} give (120 + 130 + 110 + 140 + 100) / 5 = 120.
                if (zv.Times.size() > 1) {
                    for (size_t i = 1; i < zv.Times.size(); ++i)
                        zvTime += zv.Times[i];
                    zvTime /= static_cast<double>(zv.Times.size() - 1);
                } else if (!zv.Times.empty()) {
                    zvTime = zv.Times.front();
                }
                // A ratio below 1 means zoravel was faster; a failure on either side, or a time
                // that is not positive, prints "-" and is left out of the summary.
                auto ratio = [&](bool ok, double other, std::vector<double>& all) {
                    if (!zv.Ok || !ok || other <= 0)
                        return QStringLiteral("-");
                    const double r = zvTime / other;
                    all.push_back(r);
                    return QString::number(r, 'f', 2);
                };
                // Only successful jobs count toward the peak reported at the end.
                if (zv.Ok)
                    worstPeak = std::max(worstPeak, zv.Peak);
                out << QStringLiteral(
                           "| %1 | %2 | %3/8 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |\n")
                           .arg(name.left(30),
                                QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
                           .arg(eighths)
                           .arg(zv.Ok ? QString::number(zvTime, 'f', 0) : QStringLiteral("failed"),
                                djpeg.Ok ? QString::number(floor, 'f', 0)
                                         : QStringLiteral("failed"),
                                cell(im), cell(gm), ratio(im.Ok, Median(im.Times), ratiosIM),
                                ratio(gm.Ok, Median(gm.Times), ratiosGM),
                                ratio(djpeg.Ok, floor, ratiosFloor))
                           .arg(QStringLiteral("%1/%2/%3")
                                    .arg(zv.Peak, 0, 'f', 0)
                                    .arg(im.Peak, 0, 'f', 0)
                                    .arg(gm.Peak, 0, 'f', 0));
                out.flush();
            }
            out << "\n"
                << set.Name << ", " << modeName << ": zv/IM median "
                << QString::number(Median(ratiosIM), 'f', 2) << ", worst "
                << QString::number(worst(ratiosIM), 'f', 2) << "; zv/GM median "
                << QString::number(Median(ratiosGM), 'f', 2) << ", worst "
                << QString::number(worst(ratiosGM), 'f', 2) << "; zv/floor median "
                << QString::number(Median(ratiosFloor), 'f', 2) << ", worst "
                << QString::number(worst(ratiosFloor), 'f', 2) << "\n";
            out.flush();
        }
    }
    out << "\nPeak memory of the image job: " << QString::number(worstPeak, 'f', 0) << " MiB\n";
    // With --only set, this section runs only when the filter is contained in "psnr", for example
    // "psnr" or "ps".
    if (!only.isEmpty() && !QByteArray("psnr").contains(only))
        return 0;

    // What the reduced decodes change in high quality, on lossless outputs (PNG) and on the
    // JPEG 70 outputs: reduced against full decoding. And how far the fast outputs are from the
    // high quality ones, both as a run makes them (reduced decodes), JPEG 70 and lossless.
    std::vector<double> psnrs, jpegPsnrs, encoderLosses;
    std::map<QString, std::vector<double>> fastJpeg, fastLossless;
    out << "\nPer output (Large, Medium, Thumbnail): high quality, PSNR of the reduced against the "
           "full decode\n(lossless) / dB its JPEG 70 output loses; fast, PSNR of the fast "
           "against the high quality output,\nJPEG 70 / lossless.\n\n"
           "| photo | L high | L fast | M high | M fast | T high | T fast |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const TSet& set : sets) {
        for (const QString& photo : set.Photos) {
            const QString base = QFileInfo(photo).completeBaseName();
            // Loads the three outputs in the order Large, Medium, Thumbnail; a file that cannot be
            // read gives a null QImage.
            auto outputs = [&](const QString& folder, const QString& extension) {
                QList<QImage> images;
                for (const auto& [size, prefix] :
                     {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}})
                    images << QImage(folder + QStringLiteral("/Resized Images/") +
                                     QLatin1String(size) + QLatin1Char('/') +
                                     QLatin1String(prefix) + base + extension);
                return images;
            };
            const QString jpg = QStringLiteral(".jpg");
            const QString png = QStringLiteral(".png");
            const QString lossless = QStringLiteral("PNG");
            QMap<QString, QList<QImage>> made;
            bool ok = true;
            // Six single-image jobs per photo, each in its own emptied folder, cover reduced and
            // full decodes in high quality, both as JPG and as PNG, and fast sampling in both
            // formats.
            for (const auto& [key, mode, high, format] :
                 {std::tuple{"reduced-jpg", "--reduced", true, "JPG"},
                  {"full-jpg", "--full", true, "JPG"},
                  {"reduced-png", "--reduced", true, "PNG"},
                  {"full-png", "--full", true, "PNG"},
                  {"fast-jpg", "--reduced", false, "JPG"},
                  {"fast-png", "--reduced", false, "PNG"}}) {
                const QString folder = workFolder + QStringLiteral("/psnr-") + QLatin1String(key);
                QDir(folder).removeRecursively();
                QDir().mkpath(folder);
                ok = ok && inProcess(photo, folder, mode, high, 1, QLatin1String(format)).Ok;
                made[QLatin1String(key)] =
                    outputs(folder, QLatin1String(format) == lossless ? png : jpg);
            }
            if (!ok)
                continue; // the beyond-limits JPEG has no full decode
            out << "| " << QFileInfo(photo).fileName()
                << (set.Photos == progressive ? " (progressive)" : "");
            for (int i = 0; i < 3; ++i) {
                // The full decode's PNG output is the reference that both the reduced decode and
                // the JPEG losses are measured against.
                const QImage& reference = made[QStringLiteral("full-png")][i];
                psnrs.push_back(Psnr(made[QStringLiteral("reduced-png")][i], reference));
                jpegPsnrs.push_back(Psnr(made[QStringLiteral("reduced-jpg")][i],
                                         made[QStringLiteral("full-jpg")][i]));
                // The encoder loss is how many dB closer to the reference the full decode's JPEG
                // is than the reduced decode's; a positive value means the reduced decode lost
                // quality.
                encoderLosses.push_back(Psnr(made[QStringLiteral("full-jpg")][i], reference) -
                                        Psnr(made[QStringLiteral("reduced-jpg")][i], reference));
                const double jpegFast = Psnr(made[QStringLiteral("fast-jpg")][i],
                                             made[QStringLiteral("reduced-jpg")][i]);
                const double losslessFast = Psnr(made[QStringLiteral("fast-png")][i],
                                                 made[QStringLiteral("reduced-png")][i]);
                // "LMT".mid(i, 1) keys the fast results by output: L, M or T.
                const QString output = QString::fromLatin1("LMT").mid(i, 1);
                fastJpeg[output].push_back(jpegFast);
                fastLossless[output].push_back(losslessFast);
                out << " | " << QString::number(psnrs.back(), 'f', 1) << " / "
                    << QString::number(encoderLosses.back(), 'f', 2) << " | "
                    << QString::number(jpegFast, 'f', 1) << " / "
                    << QString::number(losslessFast, 'f', 1);
            }
            out << " |\n";
            out.flush();
        }
    }
    // The lowest PSNR is the largest difference that reduced decoding made to any output, and the
    // worst encoder loss is the most it cost any JPEG 70 output.
    out << "\nHigh quality, reduced against full decoding: lowest PSNR "
        << QString::number(lowest(psnrs), 'f', 1) << " dB on lossless outputs, "
        << QString::number(lowest(jpegPsnrs), 'f', 1)
        << " dB on JPEG 70 outputs; against the full decode's lossless picture a reduced "
           "decode's JPEG 70 output loses at most "
        << QString::number(worst(encoderLosses), 'f', 2) << " dB\n";
    out << "Fast against high quality (both sets):";
    for (const QString& output : {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("T")})
        out << " " << output << " JPEG 70 median "
            << QString::number(Median(fastJpeg[output]), 'f', 1) << " dB, lowest "
            << QString::number(lowest(fastJpeg[output]), 'f', 1) << "; lossless median "
            << QString::number(Median(fastLossless[output]), 'f', 1) << ", lowest "
            << QString::number(lowest(fastLossless[output]), 'f', 1) << ".";
    out << "\n";
    return 0;
}
