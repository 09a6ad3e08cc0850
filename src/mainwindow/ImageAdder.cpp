#include "mainwindow/ImageAdder.h"

#include "mainwindow/BusyFlag.h"
#include "mainwindow/FolderFiles.h"
#include "platform/FileListWire.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>

#include <utility>

namespace {

// Milliseconds the adding loop may hold the window without a repaint.
constexpr qint64 PaintInterval = 50;

} // namespace

TImageAdder::TImageAdder(const TSettings& settings, TPrompts& prompts, TImageListView& list,
                         TStatusPanels& status, TBusyFlag& busy, QObject* parent)
    : QObject(parent)
    , FSettings(settings)
    , FPrompts(prompts)
    , FList(list)
    , FStatus(status)
    , FBusy(busy) {}

void TImageAdder::AddFiles(const QStringList& paths) {
    if (!FBusy.StopProcessing()) {
        FWaiting += paths;
        return;
    }
    const bool thumbnails = FList.ThumbnailDecision(static_cast<int>(paths.size()));
    FBusy.SetStopProcessing(false);
    const int count = static_cast<int>(paths.size());
    FStatus.StartProgress(count);
    QProgressBar* progress = FStatus.ProgressBar();
    QElapsedTimer sincePaint;
    sincePaint.start();
    for (int i = 0; i < count && !FBusy.StopAsked(); ++i) {
        FList.AppendEntry(paths.at(i), FSettings.LIST_ICONS, thumbnails);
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
    AddFiles(paths);
}

void TImageAdder::AddDroppedFiles(const QStringList& paths) {
    TWaitCursor wait;
    AddFiles(ExpandDroppedPaths(paths));
}

void TImageAdder::AddFileList(const QByteArray& text) {
    AddFiles(ExpandDroppedPaths(ParseFileListText(text)));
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
    AddFiles(paths);
}

void TImageAdder::EditPasteExecute() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QStringList paths = LocalFiles(clipboard->mimeData());
    AddDroppedFiles(paths);
    clipboard->clear();
}
