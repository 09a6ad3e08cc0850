#include "mainwindow/ScanAdder.h"

#include "mainwindow/BusyFlag.h"
#include "platform/Acquisition.h"
#include "platform/FileAccess.h"
#include "platform/FolderCleanup.h"
#include "platform/Prompts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTimer>

#include <limits>
#include <utility>

TScanAdder::TScanAdder(const QString& programFolder, TPrompts& prompts, TBusyFlag& busy,
                       std::function<bool()> idle, std::function<void(const QStringList&)> addFiles,
                       QObject* parent)
    : QObject(parent)
    , FProgramFolder(programFolder)
    , FPrompts(prompts)
    , FIdle(std::move(idle))
    , FAddFiles(std::move(addFiles)) {
    // Pages that waited come in as soon as the window is idle again.
    connect(&busy, &TBusyFlag::Changed, this, [this](bool idle) {
        if (idle && !FPending.isEmpty())
            QTimer::singleShot(0, this, &TScanAdder::AddPending);
    });
}

void TScanAdder::SetAcquisition(TAcquisition* source) {
    if (FSource)
        disconnect(FSource, nullptr, this, nullptr);
    FSource = source;
    if (!source)
        return;
    connect(source, &TAcquisition::Acquired, this, &TScanAdder::PageAcquired);
    connect(source, &TAcquisition::Failed, this, &TScanAdder::ScanFailed);
}

void TScanAdder::AddTwainFilesExecute() {
    if (!FSource || FClosed)
        return;
    FScanCounter = 1;
    if (FSource->Acquire() == TAcquireStart::NotInstalled)
        MessageDlg(FPrompts, QStringLiteral("Twain not installed"), TPromptIcon::Warning, pbOk);
}

void TScanAdder::PageAcquired(const QImage& page) {
    if (FClosed || page.isNull())
        return;
    const QString folder = ScannerFolder(FProgramFolder);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return;
    // A number whose file is still there belongs to an earlier scan, which may be listed.
    QString path;
    while (
        QFileInfo::exists(path = folder + QString::number(FScanCounter) + QStringLiteral(".bmp")) &&
        FScanCounter < std::numeric_limits<int>::max())
        ++FScanCounter;
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, "bmp");
    if (!writer.write(page) || !WriteWholeFile(path, bytes.data()))
        return;
    // The counter moves on before the list takes the page: adding lets the window handle its
    // events, and the next page may come in meanwhile.
    if (FScanCounter < std::numeric_limits<int>::max())
        ++FScanCounter;
    FPending << path;
    AddPending();
}

void TScanAdder::AddPending() {
    if (FPending.isEmpty() || FClosed || !FIdle())
        return;
    const QStringList paths = std::exchange(FPending, {});
    Guarded(FPrompts, [&] { FAddFiles(paths); });
}

void TScanAdder::ScanFailed(const QString& message) {
    if (!FClosed)
        MessageDlg(FPrompts, message, TPromptIcon::Error, pbOk);
}

void TScanAdder::Close() {
    FClosed = true;
    FPending.clear();
    if (FSource)
        FSource->Cancel();
}
