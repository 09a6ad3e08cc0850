/*
 * Plain helpers for the screen saver: which folders and JPEGs to show, where a picture stands and
 * how it fades, how the command line picks the mode, and when mouse movement counts.
 */
#include "saver/SlideShow.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

QStringList SaverPictures(const QString& folder) {
    QDir dir(folder);
    QStringList pictures;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString lower = name.toLower();
        // Tested on the lowered name, so "A.JPG" counts; only readable files, sorted by name.
        if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
            pictures << dir.filePath(name);
    }
    return pictures;
}

QStringList SaverFolders(const QString& ownFolder) {
    auto slashed = [](const QString& folder) {
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    };
    QStringList folders{slashed(ownFolder)};
    const QString user =
        slashed(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        QStringLiteral("zoravel/screensaver/");
    // The user folder is left out when it resolves to the same place as the own folder;
    // removeDuplicates still drops an identical spelling.
    const bool same = QFileInfo::exists(user) && QFileInfo(user).canonicalFilePath() ==
                                                     QFileInfo(folders[0]).canonicalFilePath();
    if (!same)
        folders << user;
    folders.removeDuplicates();
    return folders;
}

QRect FittedRect(const QSize& picture, const QRect& area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    // For a 4000x3000 picture in a 1920x1080 area: fitted 1440x1080, top left (240, 0); small
    // pictures are enlarged too.
    const QPoint topLeft(area.x() + (area.width() - fitted.width()) / 2,
                         area.y() + (area.height() - fitted.height()) / 2);
    return {topLeft, fitted};
}

double FadeOpacity(int elapsed) {
    const double t = std::clamp(double(elapsed) / FadeMs, 0.0, 1.0);
    // Smoothstep: elapsed 375 gives t 0.25 and opacity 0.15625, 750 gives 0.5; below 0 or past
    // FadeMs it stays at 0 or 1.
    return t * t * (3 - 2 * t);
}

std::optional<quintptr> ParseWindowId(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qulonglong id = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                              ? trimmed.mid(2).toULongLong(&ok, 16)
                              : trimmed.toULongLong(&ok, 10);
    // Zero and numbers above 32 bits count as no window.
    if (!ok || id == 0 || id > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quintptr(id);
}

std::optional<TSaverStart> ParseSaverStart(const QStringList& arguments,
                                           const QString& environmentWindow) {
    const QString first = arguments.value(0).toLower();
    if (first == QLatin1String("/c"))
        return TSaverStart{TSaverStart::Settings, 0};
    QString window;
    // "/p" and the window-id forms read the next argument even when the environment names a
    // window, and a missing one fails to parse; otherwise "/s" or an empty environment means full
    // screen.
    if (first == QLatin1String("/p") || first == QLatin1String("-window-id") ||
        first == QLatin1String("--window-id"))
        window = arguments.value(1);
    else if (first == QLatin1String("/s") || environmentWindow.isEmpty())
        return TSaverStart{TSaverStart::FullScreen, 0};
    else
        window = environmentWindow;
    const std::optional<quintptr> id = ParseWindowId(window);
    if (!id)
        return std::nullopt;
    return TSaverStart{TSaverStart::InWindow, *id};
}

bool MovedEnough(const QPoint& first, const QPoint& now) {
    // Manhattan distance: a move of (5, 4) is 9 and ends the saver, (4, 4) is 8 and does not.
    return (now - first).manhattanLength() > 8;
}
