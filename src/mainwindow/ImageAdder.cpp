#include "mainwindow/ImageAdder.h"

#include "engine/MagickImage.h"
#include "mainwindow/BusyFlag.h"
#include "mainwindow/FolderFiles.h"
#include "mainwindow/ListEntry.h"
#include "platform/FileAccess.h"
#include "platform/FileListWire.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>

#include <utility>

namespace {

// Milliseconds the adding loop may hold the window without a repaint.
constexpr qint64 PaintInterval = 50;

// Named as a picture: the list draws it as one and a run would try to read it. JPEG XL is
// named too, so that it is told why it is not taken.
bool NamedAsPicture(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    return IsImageExtension(QLatin1Char('.') + suffix) ||
           suffix.compare(QLatin1String("jxl"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString RefusedFilesText(const QStringList& refused) {
    // Long lists are cut: the box must still fit on the screen.
    constexpr int ShownNames = 20;
    QStringList lines = {
        refused.size() == 1 ? QStringLiteral("This file was not added:")
                            : QStringLiteral("These %1 files were not added:").arg(refused.size())};
    lines += refused.mid(0, ShownNames);
    if (refused.size() > ShownNames)
        lines += QStringLiteral("... and %1 more").arg(refused.size() - ShownNames);
    return lines.join(QLatin1Char('\n'));
}

QStringList TakeReadableFiles(const QStringList& paths, QStringList& refused,
                              QStringList* folders) {
    QStringList taken;
    QStringList takenFolders;
    taken.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        // Documents stay documents; only a file named as a picture must hold one.
        const QString reason =
            NamedAsPicture(path) ? TMagickImage::UnreadableReason(path) : QString();
        if (reason.isEmpty()) {
            taken.append(path);
            if (folders)
                takenFolders.append(folders->value(i));
        } else {
            refused.append(QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), reason));
        }
    }
    if (folders)
        *folders = std::move(takenFolders);
    return taken;
}

TImageAdder::TImageAdder(const TSettings& settings, TPrompts& prompts, TImageListView& list,
                         TStatusPanels& status, TBusyFlag& busy, QObject* parent)
    : QObject(parent)
    , FSettings(settings)
    , FPrompts(prompts)
    , FList(list)
    , FStatus(status)
    , FBusy(busy) {}

void TImageAdder::AddFiles(const QStringList& paths) {
    AddFoundFiles(paths, {});
}

void TImageAdder::AddFoundFiles(const QStringList& givenPaths, const QStringList& givenFolders) {
    QStringList folders = givenFolders;
    folders.resize(givenPaths.size());
    // Waiting files are looked at when they are added: a file can still change during a run,
    // and no box interrupts the run.
    if (!FBusy.StopProcessing()) {
        FWaiting += givenPaths;
        FWaitingFolders += folders;
        return;
    }
    // Files no listed format can read would only fail at the end of a run.
    QStringList refused;
    const QStringList paths = TakeReadableFiles(givenPaths, refused, &folders);
    if (!refused.isEmpty())
        MessageDlg(FPrompts, RefusedFilesText(refused), TPromptIcon::Warning, pbOk);
    const bool thumbnails = FList.ThumbnailDecision(static_cast<int>(paths.size()));
    FBusy.SetStopProcessing(false);
    const int count = static_cast<int>(paths.size());
    FStatus.StartProgress(count);
    QProgressBar* progress = FStatus.ProgressBar();
    QElapsedTimer sincePaint;
    sincePaint.start();
    for (int i = 0; i < count && !FBusy.StopAsked(); ++i) {
        FList.AppendEntry(paths.at(i), FSettings.LIST_ICONS, thumbnails, folders.at(i));
        if (i % 5 == 0 || i == count - 1) {
            progress->setValue(i);
            // The only point at which the user can stop the loop.
            if (i % 200 == 0) {
                QCoreApplication::processEvents();
                sincePaint.restart();
            }
        }
        // Slow folders (a network share) still leave the window painting and the thumbnails
        // arriving; the user's input waits for the next stop point.
        if (sincePaint.elapsed() >= PaintInterval) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint.restart();
        }
    }
    FStatus.ShowFileCount(0, FList.Items().Count());
    FStatus.HideProgressBar();
    FBusy.SetStopProcessing(true);
}

void TImageAdder::AddWaitingFiles() {
    if (FWaiting.isEmpty() || !FBusy.StopProcessing())
        return;
    const QStringList paths = std::exchange(FWaiting, {});
    const QStringList folders = std::exchange(FWaitingFolders, {});
    AddFoundFiles(paths, folders);
}

void TImageAdder::AddDroppedFiles(const QStringList& paths) {
    TWaitCursor wait;
    QStringList folders;
    const QStringList files = ExpandDroppedPaths(paths, &folders);
    AddFoundFiles(files, folders);
}

void TImageAdder::AddFileList(const QByteArray& text) {
    QStringList folders;
    const QStringList files = ExpandDroppedPaths(ParseFileListText(text), &folders);
    AddFoundFiles(files, folders);
}

bool TImageAdder::CanTake(const QMimeData* data) {
    return !LocalFiles(data).isEmpty();
}

void TImageAdder::AddFileExecute() {
    TOpenFileRequest request;
    request.Filter = PictureDialogFilter;
    request.Multiple = true;
    const QStringList files = FPrompts.OpenFiles(request);
    if (files.isEmpty())
        return;
    TWaitCursor wait;
    AddFiles(files);
}

void TImageAdder::AddFolderActExecute() {
    const std::optional<QString> folder =
        FPrompts.PickFolder({QStringLiteral("Add Folder"), QString(), false});
    if (!folder)
        return;
    TWaitCursor wait;
    QStringList paths;
    CollectFolderFiles(*folder, paths);
    AddFoundFiles(paths, QStringList(paths.size(), WithTrailingSlash(*folder)));
}

void TImageAdder::EditPasteExecute() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QStringList paths = LocalFiles(clipboard->mimeData());
    AddDroppedFiles(paths);
    clipboard->clear();
}
