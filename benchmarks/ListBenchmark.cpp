// Adds a list of photos to the main window in the thumbnail style, as the Add actions do, and
// measures how long until the last thumbnail is in its cell and the longest time the window
// went without handling its events. For comparison it also runs the former way, each thumbnail
// made in the adding loop itself (events handled at every 200th file).
//
//   zv_list_benchmark [--count N] [--photos FOLDER] [--workers-only]

#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "mainwindow/ImageAdder.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/ZVMainForm.h"
#include "platform/ImageMemory.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

namespace {

// Declines the simple icons, so every file gets its thumbnail; asks nothing else.
class TThumbnailPrompts : public TPrompts {
public:
    TPromptButton Message(const TMessageRequest&) override { return pbNo; }
    QStringList OpenFiles(const TOpenFileRequest&) override { return {}; }
    std::optional<QString> PickFolder(const TFolderRequest&) override { return {}; }
    std::optional<QColor> PickColour(const QColor&) override { return {}; }
    std::optional<TFontDialogChoice> PickFont(const TFontDialogChoice&) override { return {}; }
    std::optional<QString> QueryText(const TTextQuery&) override { return {}; }
    bool SetUpPrinter(QPrinter&) override { return false; }
};

// The longest gap between two turns of the window's event loop while it runs.
class TStallWatch {
public:
    TStallWatch() {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const qint64 gap = FSince.restart();
            if (gap > 60 && qEnvironmentVariableIsSet("ZV_STALLS"))
                QTextStream(stderr) << "stall " << gap << " ms\n";
            FLongest = std::max(FLongest, gap);
        });
        FSince.start();
        FTimer.start();
    }
    qint64 Longest() {
        FLongest = std::max(FLongest, FSince.restart());
        return FLongest;
    }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FLongest = 0;
};

struct TResult {
    qint64 AddMs = 0;
    qint64 LastThumbnailMs = 0;
    qint64 LongestStallMs = 0;
    int Entries = 0;
};

TResult AddInBackground(const QStringList& files, const QString& work) {
    TSettings settings;
    settings.LIST_ICONS = 0;
    TThumbnailPrompts prompts;
    TZVMainForm form(settings, work + QStringLiteral("/zoravel.ini"), prompts, work + '/');
    form.show();
    QApplication::processEvents();
    TResult result;
    TStallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    form.Adder().AddFiles(files);
    result.AddMs = timer.elapsed();
    while (form.ListView()->PendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    result.LastThumbnailMs = timer.elapsed();
    result.LongestStallMs = stalls.Longest();
    result.Entries = form.EntryCount();
    return result;
}

// The adding loop as it was: each thumbnail made before the next entry is added.
TResult AddInTheLoop(const QStringList& files) {
    TListPictures pictures;
    TResult result;
    TStallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files.size(); ++i) {
        const TListEntry entry = MakeListEntry(files[i]);
        pictures.GetEntryImageIndex(entry, ListStyleThumbnails, true, DocumentPicture);
        if (i % 200 == 0)
            QApplication::processEvents();
    }
    result.AddMs = result.LastThumbnailMs = timer.elapsed();
    result.LongestStallMs = stalls.Longest();
    result.Entries = static_cast<int>(files.size());
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    QApplication app(argc, argv);
    int count = 2000;
    // Without the former way, whose list holds every thumbnail, the peak memory is the
    // window's own.
    bool formerWay = true;
    QString photoFolder = QStringLiteral("/usr/share/backgrounds/mate/nature");
    for (int i = 1; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--workers-only")
            formerWay = false;
        if (i + 1 >= argc)
            break;
        if (option == "--count")
            count = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (option == "--photos")
            photoFolder = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTextStream out(stdout);
    const QStringList photos =
        QDir(photoFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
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
    // Hard links: a list of `count` distinct files without copying the photos that often.
    QTemporaryDir work;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString name =
            work.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        const QByteArray from = QDir(photoFolder).filePath(photos[i % photos.size()]).toLocal8Bit();
        if (::link(from.constData(), name.toLocal8Bit().constData()) != 0 &&
            !QFile::copy(QString::fromLocal8Bit(from), name)) {
            out << "Cannot make " << name << "\n";
            return 1;
        }
        files.append(name);
    }
    out << count << " photos (" << photos.size() << " distinct, from " << photoFolder << ")\n";
    const TResult now = AddInBackground(files, work.path());
    out << QStringLiteral("  thumbnails on workers: list filled %1 ms, last thumbnail %2 ms, "
                          "longest window stall %3 ms, %4 entries\n")
               .arg(now.AddMs)
               .arg(now.LastThumbnailMs)
               .arg(now.LongestStallMs)
               .arg(now.Entries);
    if (!formerWay)
        return 0;
    const TResult before = AddInTheLoop(files);
    out << QStringLiteral("  thumbnails in the loop: list filled %1 ms, last thumbnail %2 ms, "
                          "longest window stall %3 ms\n")
               .arg(before.AddMs)
               .arg(before.LastThumbnailMs)
               .arg(before.LongestStallMs);
    return 0;
}
