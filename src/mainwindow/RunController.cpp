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
#include "settings/Settings.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsStore.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QToolButton>

TRunController::TRunController(TRunWindow window, QObject* parent)
    : QObject(parent)
    , FWindow(std::move(window)) {}

TRunController::~TRunController() = default;

std::unique_ptr<TMagickImage> TRunController::LoadWatermark() {
    std::unique_ptr<TMagickImage> watermark;
    const QString& file = FWindow.Settings.WATERMARK_FILE;
    if (QFileInfo(file).isFile()) {
        try {
            watermark = std::make_unique<TMagickImage>();
            watermark->LoadFromFile(file);
            if (watermark->GetEmpty())
                watermark.reset();
        } catch (const std::exception&) {
            watermark.reset();
        }
    }
    if (!watermark)
        MessageDlg(FWindow.Prompts, QStringLiteral("Invalid watermark image."), TPromptIcon::Error,
                   pbOk);
    return watermark;
}

void TRunController::ProcessFiles(quint8 flags) {
    if (EntryCount() == 0) {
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
    // The run's watermark lives as long as the run.
    std::unique_ptr<TMagickImage> watermark;
    if (flags & RunWatermark) {
        watermark = LoadWatermark();
        if (!watermark)
            return;
    }
    FEmailList.clear();
    // The job copies the settings: what the options panel changes during the run reaches the
    // next run, and the run's own choices (the screen saver's folder) never reach the record.
    TImageThread job(flags, FWindow.Settings, nullptr, watermark.get());
    emit RunStarting();
    FRunning = true;
    TRunResult result;
    try {
        result = job.Run(*this);
    } catch (...) {
        FRunning = false;
        if (FCloseAfterRun)
            FWindow.Window.close();
        throw;
    }
    FRunning = false;
    watermark.reset();
    FEmailList = result.Attachments;
    // Mailed also after a stopped run, or one that produced nothing. The compose window may
    // stay open for long while the window goes on drawing: until it is closed the run counts
    // as going, so that a close or a file-list message waits for it.
    if ((flags & RunEmail) && FMailer) {
        FRunning = true;
        try {
            FMailer(QString::fromLatin1(EmailSubject), FEmailList);
        } catch (...) {
            FRunning = false;
            throw;
        }
        FRunning = false;
        // Whatever waited for the run comes in now.
        FWindow.Busy.SetStopProcessing(true);
    }
    if (EntryCount() == 0)
        FWindow.List.ResetThumbnails();
    if (FCloseAfterRun) {
        FWindow.Window.close();
        return;
    }
    emit RunEnded();
    const TSettings& used = job.Settings();
    // A run that wrote nothing has nothing to show in the folder.
    if (!(flags & (RunEmail | RunScreenSaver)) && used.OPEN_AFTER_PROC && EntryCount() == 0 &&
        result.Written > 0)
        FWindow.ShellOpen.Open(used.OUTPUT_FOLDER + QLatin1String(ResizedImagesFolder));
}

void TRunController::CloseAfterRun() {
    FCloseAfterRun = true;
    FWindow.Busy.SetStopProcessing(true);
}

int TRunController::EntryCount() const {
    return FWindow.List.Items().Count();
}

void TRunController::SelectFirstEntry() {
    FWindow.List.SelectRow(0);
}

QString TRunController::FirstEntryPath() const {
    return GetEntryPath(FWindow.List.Items().Entry(0));
}

QString TRunController::EntryPath(int index) const {
    const TEntryListModel& items = FWindow.List.Items();
    return index >= 0 && index < items.Count() ? GetEntryPath(items.Entry(index)) : QString();
}

void TRunController::DeleteFirstEntry() {
    FWindow.List.Items().RemoveAt(0);
    // The window handles its messages once per image, and would draw the list before its
    // delayed layout: a gap where the entries were for the whole of the next image.
    FWindow.List.CurrentView()->doItemsLayout();
}

void TRunController::EnterRunningState(int entryCount) {
    FWindow.Status.StartProgress(entryCount);
    FWindow.ToolBar.setCursor(Qt::WaitCursor);
    FWindow.List.setCursor(Qt::WaitCursor);
    if (auto* stop =
            FWindow.ToolBar.findChild<QToolButton*>(QStringLiteral("PauseProcessingButton")))
        stop->setCursor(Qt::ArrowCursor);
    FWindow.Busy.SetStopProcessing(false);
}

void TRunController::ShowRunProgress(int processed, int total) {
    QProgressBar* progress = FWindow.Status.ProgressBar();
    progress->setValue(progress->value() + 1);
    FWindow.Status.ShowFileCount(processed, total);
}

void TRunController::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

bool TRunController::StopRequested() const {
    return FWindow.Busy.StopProcessing();
}

void TRunController::LeaveRunningState() {
    FWindow.Status.HideProgressBar();
    FWindow.ToolBar.unsetCursor();
    FWindow.List.unsetCursor();
    FWindow.Busy.SetStopProcessing(true);
}

QString TRunController::ScreenSaverFolder() const {
    return ::ScreenSaverFolder(FWindow.ProgramFolder);
}

void TRunController::ShowReport(const TFailures& failures) {
    if (FReportPresenter) {
        FReportPresenter(failures);
        return;
    }
    TReportForm report(failures, &FWindow.Window);
    report.exec();
}
