// Adding images to the list: AddFiles and every way that leads to it.
#include "mainwindow/ZVMainForm.h"

#include "mainwindow/FolderFiles.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/fastoptions/FastOptionsRules.h"
#include "platform/Prompts.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>

// Adds the paths in order, one entry each, and only while idle. Called while busy, it asks the
// thumbnail question and then does nothing more. The whole add counts as busy, so the actions
// follow the flag, and a stop request ends the loop early.
void TZVMainForm::AddFiles(const QStringList& paths) {
    // The question comes before the busy check, as it always did.
    const bool thumbnails = FListView->ThumbnailDecision(static_cast<int>(paths.size()));
    if (!FStopProcessing)
        return;
    SetStopProcessing(false);
    FProgressBar->setMaximum(static_cast<int>(paths.size()));
    FProgressBar->setValue(0);
    ShowProgressBar();
    const int count = static_cast<int>(paths.size());
    // A flag cleared during processEvents ends the loop; the entries added so far stay in the
    // list.
    for (int i = 0; i < count && !FStopProcessing; ++i) {
        FListView->AppendEntry(paths.at(i), FSettings.LIST_ICONS, thumbnails);
        // The bar moves every fifth entry and on the last one. With 1000 paths it shows 0, 5, …
        // 995 and then 999. Events are handled at 0, 200, 400, 600 and 800, each of which is also
        // a multiple of 5.
        if (i % 5 == 0 || i == count - 1) {
            FProgressBar->setValue(i);
            // The only point at which the user can stop the loop.
            if (i % 200 == 0)
                QCoreApplication::processEvents();
        }
    }
    // The count covers the whole list, including the entries that were there before this add.
    ShowFileCount(0, EntryCount());
    FProgressBar->setValue(0);
    FProgressBar->hide();
    SetStopProcessing(true);
}

void TZVMainForm::AddDroppedFiles(const QStringList& paths) {
    TWaitCursor wait;
    // Dropped and pasted paths go through ExpandDroppedPaths before the add, under a wait cursor.
    AddFiles(ExpandDroppedPaths(paths));
}

void TZVMainForm::FileListMessage(const QByteArray& text) {
    // The window comes to the front before the add and is restored first when minimized.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    AddFiles(ExpandDroppedPaths(ParseFileListText(text)));
    // A message that comes while the wizard is open only adds its files.
    if (!FWizardOpen)
        Action(TActionId::ZVWizard)->trigger();
}

void TZVMainForm::AddFileExecute() {
    TOpenFileRequest request;
    request.Filter = PictureDialogFilter;
    request.Multiple = true;
    const QStringList files = FPrompts.OpenFiles(request);
    if (files.isEmpty())
        return;
    TWaitCursor wait;
    AddFiles(files);
}

void TZVMainForm::AddFolderActExecute() {
    const std::optional<QString> folder =
        FPrompts.PickFolder({QStringLiteral("Add Folder"), QString(), false});
    if (!folder)
        return;
    TWaitCursor wait;
    QStringList paths;
    CollectFolderFiles(*folder, paths);
    AddFiles(paths);
}

void TZVMainForm::EditPasteExecute() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QStringList paths = LocalFiles(clipboard->mimeData());
    AddDroppedFiles(paths);
    // The clipboard is emptied after the add even when it held no local files, so a second paste
    // adds nothing.
    clipboard->clear();
}

void TZVMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag that carries local files is accepted; a drag of anything else is refused.
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TZVMainForm::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    Guarded([&] { AddDroppedFiles(paths); });
}
