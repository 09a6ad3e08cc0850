// The bytes of the outputs of the benchmark photos with metadata kept and removed: a run with
// the default settings (JPG 70, boxes 600x600, 350x325, 100x95, high quality) per photo, once
// with each value of STRIP_METADATA.
//
//   zv_metadata_sizes [--photos FOLDER]   (every *.jpg under it; default: mate-backgrounds)

#include "engine/MagickGeneral.h"
#include "engine/MagickImage.h"
#include "engine/Picture.h"
#include "platform/ImageMemory.h"
#include "processing/ImageThread.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>

namespace {

// The bytes of the photo's output of each size (Large, Medium, Thumbnail) written with the
// settings; -1 for a size that was not written.
std::array<qint64, 3> OutputBytes(const QString& photo, const TSettings& settings) {
    TMagickImage source;
    TImageThread sourced(RunFit, settings, &source, nullptr);
    sourced.ProcessImage(photo);
    const QString name = QFileInfo(photo).completeBaseName() + QStringLiteral(".jpg");
    const QString folder = settings.OUTPUT_FOLDER + QStringLiteral("Resized Images/");
    return {QFileInfo(folder + QStringLiteral("Large/Large_") + name).size(),
            QFileInfo(folder + QStringLiteral("Medium/Medium_") + name).size(),
            QFileInfo(folder + QStringLiteral("Thumbnail/Thumb_") + name).size()};
}

} // namespace

int main(int argc, char* argv[]) {
    SetUpImageMemory();
    QCoreApplication app(argc, argv);
    QString photoFolder = QStringLiteral("/usr/share/backgrounds/mate");
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--photos")
            photoFolder = QString::fromLocal8Bit(argv[i + 1]);
    QTextStream out(stdout);
    QStringList photos;
    for (QDirIterator it(photoFolder, {QStringLiteral("*.jpg")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        photos.append(it.next());
    std::sort(photos.begin(), photos.end());
    if (photos.isEmpty()) {
        out << "No photos in " << photoFolder << ": run scripts/setup.sh\n";
        return 1;
    }
    TPictureFormats formats;
    TImageModule module(formats);
    if (!MagickLibraryLoaded()) {
        out << "The image library is not loaded\n";
        return 1;
    }
    out << "| photo | metadata | Thumbnail kept | removed | Medium kept | removed | Large kept | "
           "removed |\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
    qint64 totals[2][3] = {};
    for (const QString& photo : photos) {
        std::array<qint64, 3> bytes[2];
        for (int strip = 0; strip < 2; ++strip) {
            QTemporaryDir work;
            TSettings settings;
            settings.RQ_HIGH = true;
            settings.OUTPUT_FOLDER = work.path() + QLatin1Char('/');
            settings.STRIP_METADATA = strip;
            bytes[strip] = OutputBytes(photo, settings);
            for (int size = 0; size < 3; ++size)
                totals[strip][size] += bytes[strip][size];
        }
        TMagickImage image;
        image.LoadFromFile(photo);
        qint64 metadata = 0;
        for (const QString& profile : image.ProfileNames())
            metadata += image.Profile(profile).size();
        out << "| " << QFileInfo(photo).fileName() << " | " << metadata << " | " << bytes[0][2]
            << " | " << bytes[1][2] << " | " << bytes[0][1] << " | " << bytes[1][1] << " | "
            << bytes[0][0] << " | " << bytes[1][0] << " |\n";
    }
    out << "| all " << photos.size() << " | | " << totals[0][2] << " | " << totals[1][2] << " | "
        << totals[0][1] << " | " << totals[1][1] << " | " << totals[0][0] << " | " << totals[1][0]
        << " |\n";
    return 0;
}
