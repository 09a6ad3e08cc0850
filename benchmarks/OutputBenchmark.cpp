// What each output format and the size budgets cost: the image job over Debian's wallpaper
// photos in high quality with the default boxes, at quality 70, as JPG, WEBP and AVIF (those
// the image library can write), and as JPG and WEBP with a size budget for every size.
//
//   zv_output_benchmark [--runs N] [--photos FOLDER] [--work DIR]

#include "Measures.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "platform/ImageMemory.h"
#include "platform/OutputEncoders.h"
#include "processing/ImageThread.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// A run's cost for one photo and how big its three outputs came out.
struct TOutcome {
    // The median of the runs' times, in milliseconds.
    double Milliseconds = 0;
    // Byte sizes in the order Large, Medium, Thumbnail; an output that does not exist reads as 0,
    // because QFileInfo::size returns 0 for it.
    qint64 Bytes[3] = {0, 0, 0};
    // Ok turns false if any of the three outputs is missing after the last run.
    bool Ok = true;
};

// Name heads the table column; Format feeds both OUTPUT_FORMAT and the output extension; Budgets
// applies the three KiB limits below.
struct TSetup {
    const char* Name;
    const char* Format;
    bool Budgets;
};

// Size budgets (KiB) that most photos' outputs at quality 70 exceed, so that most runs search.
constexpr int LargeBudget = 12;
// These limits are KiB; an output counts as over its limit when its size exceeds the limit times
// 1024 bytes.
constexpr int MediumBudget = 5;
constexpr int ThumbBudget = 1;

// Runs the job `runs` times on one photo and returns the median time, plus the sizes and existence
// of the outputs left by the last run only.
TOutcome Measure(const QString& photo, const QString& folder, const TSetup& setup, int runs) {
    TSettings settings;
    settings.OUTPUT_FOLDER = folder + QLatin1Char('/');
    settings.RQ_HIGH = true;
    settings.JPG_QUALITY = 70;
    settings.OUTPUT_FORMAT = QLatin1String(setup.Format);
    // Some of the photos carry 48 KB of EXIF and XMP, more than a thumbnail's budget.
    settings.STRIP_METADATA = true;
    if (setup.Budgets) {
        settings.LARGE_MAX_KB = LargeBudget;
        settings.MEDIUM_MAX_KB = MediumBudget;
        settings.THUMB_MAX_KB = ThumbBudget;
    }
    TOutcome outcome;
    std::vector<double> times;
    TMagickImage source;
    for (int r = 0; r < runs; ++r) {
        // The folder is emptied and recreated before every run, so the existence check after the
        // loop cannot pick up files left by an earlier run or setup.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // A new job is built each run but shares `source`; clearing it after the run makes the
        // next run decode the photo again rather than reuse the picture.
        TImageThread job(RunFit, settings, &source, nullptr);
        QElapsedTimer timer;
        timer.start();
        try {
            job.ProcessImage(photo);
        } catch (const std::exception&) {
            // A photo over its budget even at the lowest quality is written all the same.
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        source.Clear();
    }
    outcome.Milliseconds = Median(times);
    const QString base = QFileInfo(photo).completeBaseName();
    // The extension is the format lowercased, for example "WEBP" gives ".webp", matching the names
    // the outputs are looked up by.
    const QString extension = QLatin1Char('.') + QString::fromLatin1(setup.Format).toLower();
    int i = 0;
    // The order of this list fixes the Bytes index: 0 is Large, 1 is Medium and 2 is Thumbnail.
    for (const auto& [size, prefix] :
         {std::pair{"Large", "Large_"}, {"Medium", "Medium_"}, {"Thumbnail", "Thumb_"}}) {
        const QFileInfo output(folder + QStringLiteral("/Resized Images/") + QLatin1String(size) +
                               QLatin1Char('/') + QLatin1String(prefix) + base + extension);
        outcome.Ok = outcome.Ok && output.exists();
        outcome.Bytes[i++] = output.size();
    }
    return outcome;
}

} // namespace

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString photoFolder = QStringLiteral("/usr/share/backgrounds/mate");
    QString work = QDir::tempPath() + QStringLiteral("/zv-output-benchmark");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (option == "--photos")
            photoFolder = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == "--work")
            work = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTextStream out(stdout);
    TPictureFormats formats;
    TImageModule module(formats);
    if (!MagickLibraryLoaded()) {
        out << "The image library is not loaded\n";
        return 1;
    }
    QStringList photos;
    QDirIterator found(photoFolder, {QStringLiteral("*.jpg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        photos << found.next();
    photos.sort();
    if (photos.isEmpty()) {
        out << "No photos in " << photoFolder << ": run scripts/setup.sh\n";
        return 1;
    }

    // JPG is always measured; WEBP and AVIF appear only where CanEncodeFormat allows; the budget
    // setups are appended last so each photo's fixed-quality run of the same format is done before
    // them.
    std::vector<TSetup> setups = {{"JPG", "JPG", false}};
    for (const char* format : {"WEBP", "AVIF"})
        if (CanEncodeFormat(QLatin1String(format)))
            setups.push_back({format, format, false});
    setups.push_back({"JPG budget", "JPG", true});
    if (CanEncodeFormat(QStringLiteral("WEBP")))
        setups.push_back({"WEBP budget", "WEBP", true});

    out << "High quality, quality 70, metadata removed, boxes 600x600, 350x325, 100x95; budgets "
        << LargeBudget << "/" << MediumBudget << "/" << ThumbBudget
        << " KiB. Per photo: ms per image (median of " << runs
        << ", one image at a time) and KiB of the Large/Medium/Thumbnail outputs.\n\n| photo";
    for (const TSetup& setup : setups)
        out << " | " << setup.Name;
    // One separator column for the photo column plus one for each setup.
    out << " |\n|---";
    for (size_t i = 0; i < setups.size(); ++i)
        out << "|---";
    out << "|\n";
    out.flush();

    std::vector<std::vector<double>> times(setups.size());
    std::vector<std::vector<double>> totals(setups.size());
    // Index 0 holds the JPG budget ratios and index 1 the WEBP ones, chosen by the bool `webp`.
    std::vector<double> budgetCost[2];
    int overBudget = 0;
    for (const QString& photo : photos) {
        out << "| " << QFileInfo(photo).fileName();
        // Filled per photo by the fixed-quality JPG (index 0) and WEBP (index 1) setups, and read
        // by their budget counterparts later in the same photo's loop.
        TOutcome fixed[2];
        for (size_t s = 0; s < setups.size(); ++s) {
            const TSetup& setup = setups[s];
            const TOutcome outcome = Measure(photo, work, setup, runs);
            // A failed setup adds nothing to the medians; if the fixed run failed,
            // fixed[webp].Milliseconds stays 0 and the ratio below divides by the 0.001 floor
            // instead.
            if (!outcome.Ok) {
                out << " | failed";
                continue;
            }
            times[s].push_back(outcome.Milliseconds);
            totals[s].push_back(
                static_cast<double>(outcome.Bytes[0] + outcome.Bytes[1] + outcome.Bytes[2]) /
                1024.0);
            const bool webp = QLatin1String(setup.Format) == QLatin1String("WEBP");
            if (!setup.Budgets && (webp || QLatin1String(setup.Format) == QLatin1String("JPG")))
                fixed[webp] = outcome;
            if (setup.Budgets) {
                // The ratio is budget time over fixed-quality time: 300 ms with a budget against
                // 100 ms without gives 3.00x.
                budgetCost[webp].push_back(outcome.Milliseconds /
                                           std::max(fixed[webp].Milliseconds, 0.001));
                const int budgets[] = {LargeBudget, MediumBudget, ThumbBudget};
                for (int i = 0; i < 3; ++i)
                    overBudget += outcome.Bytes[i] > budgets[i] * 1024;
            }
            // Large is printed in whole KiB and Medium and Thumbnail with one decimal, since they
            // are a few KiB at most.
            out << " | " << QString::number(outcome.Milliseconds, 'f', 0) << " ms, "
                << QString::number(static_cast<double>(outcome.Bytes[0]) / 1024.0, 'f', 0) << "/"
                << QString::number(static_cast<double>(outcome.Bytes[1]) / 1024.0, 'f', 1) << "/"
                << QString::number(static_cast<double>(outcome.Bytes[2]) / 1024.0, 'f', 1);
        }
        out << " |\n";
        out.flush();
    }
    out << "\nMedian per image:";
    for (size_t s = 0; s < setups.size(); ++s)
        out << " " << setups[s].Name << " " << QString::number(Median(times[s]), 'f', 0) << " ms, "
            << QString::number(Median(totals[s]), 'f', 1) << " KiB;";
    // The worst ratio is printed as 0 when no budget run of that format succeeded, because
    // max_element on an empty vector cannot be dereferenced.
    out << "\nBudgets against the same format at fixed quality: JPG median "
        << QString::number(Median(budgetCost[0]), 'f', 2) << "x, worst "
        << QString::number(budgetCost[0].empty()
                               ? 0.0
                               : *std::max_element(budgetCost[0].begin(), budgetCost[0].end()),
                           'f', 2)
        << "x; WEBP median " << QString::number(Median(budgetCost[1]), 'f', 2) << "x, worst "
        << QString::number(budgetCost[1].empty()
                               ? 0.0
                               : *std::max_element(budgetCost[1].begin(), budgetCost[1].end()),
                           'f', 2)
        << "x; outputs over their budget: " << overBudget << "\n";
    return 0;
}
