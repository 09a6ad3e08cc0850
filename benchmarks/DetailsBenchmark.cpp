// Times what selecting a large photo costs: the details of the side bar (picture, dimensions,
// size lines, level bar) for a 24-megapixel JPEG, and, for comparison, a whole decode of the
// same file as the picture.
//
//   zv_details_benchmark [--runs N] [--photo FILE]

#include "Measures.h"
#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/SelectionDetails.h"
#include "platform/ImageMemory.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"
#include "sidebar/ExBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

// Two numbered options are read: --runs sets the count, with a non-number or 0 clamped to 1
// because toInt returns 0 on failure, and --photo sets the source file; a last option with no
// value after it is ignored, since the loop stops at i + 1 < argc.
int main(int argc, char* argv[]) {
    // Starts as the program does.
    SetUpImageMemory();
    QApplication app(argc, argv);
    int runs = 9;
    QString source = QStringLiteral("/usr/share/backgrounds/mate/nature/Dune.jpg");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (option == "--photo")
            source = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTextStream out(stdout);
    // The source photo is decoded once here, only to be enlarged; a null image means the file is
    // missing or unreadable, and the program exits with 1.
    const QImage photo(source);
    if (photo.isNull()) {
        out << "No photo at " << source << ": run scripts/setup.sh\n";
        return 1;
    }
    // Two copies of a 24-megapixel enlargement: every selection is a new entry, loaded anew.
    QTemporaryDir work;
    QStringList files;
    // The enlargement ignores the source's aspect ratio, so any photo becomes exactly 6000x4000 =
    // 24,000,000 pixels; JPEG quality 92 is used for both saved copies.
    const QImage large = photo.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The two copies alternate by run % 2: run 0 selects a, run 1 selects b, run 2 selects a
    // again, so consecutive selections are always different entries.
    for (const char* name : {"photo-24mp-a.jpg", "photo-24mp-b.jpg"}) {
        files << work.filePath(QLatin1String(name));
        large.save(files.last(), "JPEG", 92);
    }

    TPictureFormats formats;
    TImageModule module(formats);
    // The library check comes after TImageModule is constructed with the formats, and the program
    // exits with 1 when the library is not loaded.
    if (!MagickLibraryLoaded()) {
        out << "The image library is not loaded\n";
        return 1;
    }

    TSettings settings;
    TQtPrompts prompts;
    TImageListView list(prompts);
    for (const QString& file : files)
        list.AppendEntry(file, settings.LIST_ICONS, false);
    TExBar bar;
    bar.resize(ExBarWidth, 600);
    TExGroup* group = bar.Groups().Add(QStringLiteral("Details"), true);
    // The fill callback empties the one "Details" group and refills it between BeginUpdate and
    // EndUpdate; it always returns true, and the group's item count printed at the end comes from
    // the last fill.
    TSelectionDetails details({settings, list, [&](const std::function<void(TExGroup&)>& fill) {
                                   bar.BeginUpdate();
                                   group->ClearItems();
                                   if (fill)
                                       fill(*group);
                                   bar.EndUpdate();
                                   return true;
                               }});

    std::vector<double> shown, whole;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The selection's time covers everything ShowDetails does for entry run % 2; nsecsElapsed
        // / 1e6 keeps fractions of a millisecond.
        details.ShowDetails(run % 2, false);
        shown.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        // A fresh TMagickImage each run means every whole decode starts from the file, with
        // nothing carried over from the previous run.
        TMagickImage image;
        image.LoadFromFile(files[run % 2]);
        TBitmap bitmap;
        image.AssignTo(bitmap);
        whole.push_back(timer.nsecsElapsed() / 1e6);
    }
    out << "A 24-megapixel JPEG (6000x4000, from " << QFileInfo(source).fileName()
        << ") selected, median of " << runs << " runs\n";
    out << QStringLiteral("  details shown (picture decoded reduced): %1 ms, %2 items\n")
               .arg(Median(shown), 0, 'f', 0)
               .arg(group->Items().size());
    out << QStringLiteral("  the same file decoded whole into a bitmap: %1 ms\n")
               .arg(Median(whole), 0, 'f', 0);
    return 0;
}
