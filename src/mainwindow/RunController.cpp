#include "mainwindow/RunController.h"

#include "engine/MagickImage.h"
#include "mainwindow/BusyFlag.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/ReportForm.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/Prompts.h"
#include "platform/ScreenSaverFolder.h"
#include "platform/ShellOpen.h"
#include "processing/OutputNaming.h"
#include "processing/RunJob.h"
#include "processing/RunSetup.h"
#include "settings/Settings.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolButton>

TRunController::TRunController(TRunWindow window, QObject* parent)
    : QObject(parent)
    , FWindow(std::move(window)) {}

TRunController::~TRunController() {
    // The job's signals reach nobody from here on; its destructor stops and waits for it.
    if (FJob)
        FJob->disconnect(this);
}

std::unique_ptr<TMagickImage> TRunController::LoadWatermark() {
    std::unique_ptr<TMagickImage> watermark = LoadWatermarkImage(FWindow.Settings.WATERMARK_FILE);
    if (!watermark)
        MessageDlg(FWindow.Prompts, QStringLiteral("Invalid watermark image."), TPromptIcon::Error,
                   pbOk);
    return watermark;
}

void TRunController::ProcessFiles(quint8 flags, const std::function<void()>& after) {
    // What follows a run that never started comes at once.
    auto notStarted = qScopeGuard([&] {
        if (after)
            after();
    });
    // One run at a time, and none while entries are added or a list operation goes.
    if (FRunning || !FWindow.Busy.StopProcessing())
        return;
    const TEntryListModel& items = FWindow.List.Items();
    if (items.Count() == 0) {
        MessageDlg(FWindow.Prompts, QStringLiteral("There are no image files loaded"),
                   TPromptIcon::Warning, pbOk);
        return;
    }
    FWindow.Options.CollectOptionsPanel(FWindow.Settings);
    // A name the settings file cut would put the outputs into another folder, and saving it
    // would lose the one the user wrote.
    if (!OutputFolderUsable(FWindow.Settings)) {
        MessageDlg(FWindow.Prompts, QStringLiteral("The output folder's name is too long."),
                   TPromptIcon::Error, pbOk);
        return;
    }
    SaveSettings(FWindow.Settings, FWindow.IniPath);
    std::unique_ptr<TMagickImage> watermark;
    if (flags & RunWatermark) {
        watermark = LoadWatermark();
        if (!watermark)
            return;
    }
    QStringList paths;
    QStringList subFolders;
    paths.reserve(items.Count());
    subFolders.reserve(items.Count());
    for (const TListEntry& entry : items.Entries()) {
        paths << GetEntryPath(entry);
        subFolders << OutputSubFolder(entry.AddedFolder, paths.last());
    }
    // The job copies the settings: what the options panel changes during the run reaches the
    // next run, and the run's own choices (the screen saver's folder) never reach the record.
    auto job = std::make_unique<TRunJob>(flags, FWindow.Settings, paths, std::move(watermark));
    job->SetScreenSaverFolder(::ScreenSaverFolder(FWindow.ProgramFolder));
    job->SetSubFolders(subFolders);
    connect(job.get(), &TRunJob::ImageDone, this, &TRunController::ImageDone, Qt::QueuedConnection);
    connect(job.get(), &TRunJob::Finished, this, &TRunController::RunFinished,
            Qt::QueuedConnection);
    emit RunStarting();
    EnterRunningState(static_cast<int>(paths.size()));
    try {
        job->Start();
    } catch (...) {
        // Without the image library no run starts; the window goes back to idle all the same.
        LeaveRunningState();
        FRunning = false;
        throw;
    }
    FJob = std::move(job);
    notStarted.dismiss();
    FAfter = after;
}

void TRunController::StopRun() {
    if (!FJob)
        return;
    FJob->RequestStop();
    FWindow.Busy.AskStop();
}

void TRunController::CloseAfterRun() {
    FCloseAfterRun = true;
    StopRun();
}

void TRunController::EnterRunningState(int entryCount) {
    FRunning = true;
    FWindow.Status.StartProgress(entryCount);
    FWindow.ToolBar.setCursor(Qt::WaitCursor);
    FWindow.List.setCursor(Qt::WaitCursor);
    if (auto* stop =
            FWindow.ToolBar.findChild<QToolButton*>(QStringLiteral("PauseProcessingButton")))
        stop->setCursor(Qt::ArrowCursor);
    FWindow.List.SelectRow(0);
    FWindow.Busy.SetRunning(true);
}

void TRunController::LeaveRunningState() {
    FWindow.Status.HideProgressBar();
    FWindow.ToolBar.unsetCursor();
    FWindow.List.unsetCursor();
    FWindow.Busy.SetRunning(false);
}

void TRunController::ImageDone(int index, int processed, int total, const TFailure& failure) {
    Q_UNUSED(failure);
    QProgressBar* progress = FWindow.Status.ProgressBar();
    progress->setValue(progress->value() + 1);
    FWindow.Status.ShowFileCount(processed, total);
    // The list is not changed by anything else while the run goes; the entry is still looked
    // up by its path so that the wrong one never goes.
    TEntryListModel& items = FWindow.List.Items();
    const QString path = FJob ? FJob->Paths().value(index) : QString();
    for (int row = 0; row < items.Count(); ++row)
        if (GetEntryPath(items.Entry(row)) == path) {
            items.RemoveAt(row);
            break;
        }
    if (items.Count() > 0)
        FWindow.List.SelectRow(0);
    emit ImageHandled(processed, total);
}

void TRunController::RunFinished(const TRunResult& result) {
    if (!FJob)
        return;
    FJob->Wait();
    const std::unique_ptr<TRunJob> job = std::move(FJob);
    const auto over = qScopeGuard([this] {
        FRunning = false;
        const std::function<void()> after = std::move(FAfter);
        FAfter = nullptr;
        emit RunOver();
        if (after)
            after();
    });
    LeaveRunningState();
    if (!result.Failures.isEmpty())
        ShowReport(result.Failures);
    if (!result.Error.isEmpty())
        MessageDlg(FWindow.Prompts, result.Error, TPromptIcon::Error, pbOk);
    // Mailed also after a stopped run, or one that produced nothing. The compose window may
    // stay open for long while the window goes on drawing: until it is closed the run counts
    // as going, so that a close or a file-list message waits for it.
    if ((job->Flags() & RunEmail) && FMailer)
        FMailer(QString::fromLatin1(EmailSubject), result.Attachments);
    if (FWindow.List.Items().Count() == 0)
        FWindow.List.ResetThumbnails();
    if (FCloseAfterRun) {
        FCloseAfterRun = false;
        FRunning = false;
        FWindow.Window.close();
        return;
    }
    emit RunEnded();
    const TSettings& used = job->Settings();
    // A run that wrote nothing has nothing to show in the folder.
    if (!(job->Flags() & (RunEmail | RunScreenSaver)) && used.OPEN_AFTER_PROC &&
        FWindow.List.Items().Count() == 0 && result.Written > 0)
        FWindow.ShellOpen.Open(used.OUTPUT_FOLDER + QLatin1String(ResizedImagesFolder));
}

void TRunController::ShowReport(const TFailures& failures) {
    if (FReportPresenter) {
        FReportPresenter(failures);
        return;
    }
    TReportForm report(failures, &FWindow.Window);
    report.exec();
}
