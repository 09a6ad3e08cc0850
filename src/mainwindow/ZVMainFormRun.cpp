// Runs: ProcessFiles and the window's side of the run loop.
#include "mainwindow/ZVMainForm.h"

#include "engine/MagickImage.h"
#include "mainwindow/EntryListModel.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/ReportForm.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "processing/ImageThread.h"
#include "processing/OutputNaming.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// Each action's trigger runs its handler through Guarded. Process and Email add the flags of the
// active decoration sheets to RunFit.
void TZVMainForm::ConnectActions() {
    using A = TActionId;
    const auto on = [this](A id, std::function<void()> handler) {
        connect(Action(id), &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
    };
    on(A::AddFile, [this] { AddFileExecute(); });
    on(A::AddFolderAct, [this] { AddFolderActExecute(); });
    on(A::EditPaste, [this] { EditPasteExecute(); });
    on(A::EditSelectAll, [this] { FListView->CurrentView()->selectAll(); });
    on(A::RemoveFile, [this] { FListView->RemoveFile(); });
    on(A::ClearAll, [this] { FListView->ClearAll(); });
    on(A::ImagePreview, [this] { FListView->ImagePreview(); });
    on(A::ImageRotateLeft, [this] { FListView->RotateSelected(TRotateDirection::Left); });
    on(A::ImageRotateRight, [this] { FListView->RotateSelected(TRotateDirection::Right); });
    on(A::ProcessImages, [this] { ProcessFiles(FFastOptions->AddDecorationFlags(RunFit)); });
    on(A::EmailImages,
       [this] { ProcessFiles(FFastOptions->AddDecorationFlags(RunFit | RunEmail)); });
    on(A::PauseProcessing, [this] { PauseProcessingExecute(); });
    on(A::ShowHideOptions, [this] { ShowHideOptionsExecute(); });
    on(A::Help, [this] { HelpExecute(); });
    on(A::HelpSupport, [this] { HelpSupportExecute(); });
    on(A::HelpContactUs, [this] { HelpContactUsExecute(); });
}

// Returns the watermark image, or null after an error message when the file is missing, fails to
// load with a std::exception, or loads empty.
std::unique_ptr<TMagickImage> TZVMainForm::LoadWatermark() {
    std::unique_ptr<TMagickImage> watermark;
    if (QFileInfo(FSettings.WATERMARK_FILE).isFile()) {
        try {
            watermark = std::make_unique<TMagickImage>();
            watermark->LoadFromFile(FSettings.WATERMARK_FILE);
            if (watermark->GetEmpty())
                watermark.reset();
        } catch (const std::exception&) {
            watermark.reset();
        }
    }
    if (!watermark)
        MessageDlg(FPrompts, QStringLiteral("Invalid watermark image."), TPromptIcon::Error, pbOk);
    return watermark;
}

// Before the run, the panel's values go into the settings record and the settings file, so the run
// uses what is shown. A run that needs a watermark which fails to load never starts.
void TZVMainForm::ProcessFiles(quint8 flags) {
    if (EntryCount() == 0) {
        MessageDlg(FPrompts, QStringLiteral("There are no image files loaded"),
                   TPromptIcon::Warning, pbOk);
        return;
    }
    FFastOptions->CollectOptionsPanel(FSettings);
    SaveSettings(FSettings, FIniPath);
    // The run's watermark lives as long as the run.
    std::unique_ptr<TMagickImage> watermark;
    if (flags & RunWatermark) {
        watermark = LoadWatermark();
        if (!watermark)
            return;
    }
    {
        // The job holds the watermark only by raw pointer, so this scope ends the job before the
        // image is released.
        TImageThread job(flags, FSettings, nullptr, watermark.get(), FEmailList);
        FRunning = true;
        try {
            job.Run(*this);
        } catch (...) {
            FRunning = false;
            if (FCloseAfterRun)
                close();
            throw;
        }
        FRunning = false;
        job.AfterRun(*this);
    }
    watermark.reset();
    // An emptied list means every entry was processed and removed.
    if (EntryCount() == 0)
        FListView->ResetThumbnails();
    if (FCloseAfterRun) {
        close();
        return;
    }
    // The output folder opens only after a plain run that emptied the list with OPEN_AFTER_PROC
    // set; email and screen saver runs never open it.
    if (!(flags & (RunEmail | RunScreenSaver)) && FSettings.OPEN_AFTER_PROC && EntryCount() == 0)
        ShellOpen().Open(FSettings.OUTPUT_FOLDER + QLatin1String(ResizedImagesFolder));
}

void TZVMainForm::SelectFirstEntry() {
    FListView->SelectRow(0);
}

// The run always works on entry 0, which DeleteFirstEntry then removes, so the next entry becomes
// entry 0.
QString TZVMainForm::FirstEntryPath() const {
    return GetEntryPath(FListView->Items().Entry(0));
}

QString TZVMainForm::NextEntryPath() const {
    // Empty when entry 0 is the last entry.
    return FListView->Items().Count() > 1 ? GetEntryPath(FListView->Items().Entry(1)) : QString();
}

void TZVMainForm::DeleteFirstEntry() {
    FListView->Items().RemoveAt(0);
    // The window handles its messages once per image, and would draw the list before its
    // delayed layout: a gap where the entries were for the whole of the next image.
    FListView->CurrentView()->doItemsLayout();
}

void TZVMainForm::EnterRunningState(int entryCount) {
    FProgressBar->setMinimum(0);
    FProgressBar->setValue(0);
    FProgressBar->setMaximum(entryCount);
    ShowProgressBar();
    // The tool bar and the list show a wait cursor while the stop button keeps the arrow.
    FToolBar->setCursor(Qt::WaitCursor);
    FListView->setCursor(Qt::WaitCursor);
    if (auto* stop = findChild<QToolButton*>(QStringLiteral("PauseProcessingButton")))
        stop->setCursor(Qt::ArrowCursor);
    // Clearing the flag marks the window busy and re-evaluates every action.
    SetStopProcessing(false);
}

void TZVMainForm::ShowRunProgress(int processed, int total) {
    // The bar steps by one per call whatever processed is; processed and total go only to the file
    // count.
    FProgressBar->setValue(FProgressBar->value() + 1);
    ShowFileCount(processed, total);
}

void TZVMainForm::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void TZVMainForm::LeaveRunningState() {
    FProgressBar->hide();
    FProgressBar->setValue(0);
    FToolBar->unsetCursor();
    FListView->unsetCursor();
    SetStopProcessing(true);
}

QString TZVMainForm::ScreenSaverFolder() const {
    // FProgramFolder ends with "/", so the result is a folder path that also ends with a slash.
    return FProgramFolder + QStringLiteral("screensaver/");
}

void TZVMainForm::ShowReport(const QStringList& failures) {
    // A plugged-in presenter takes the place of the modal report form.
    if (FReportPresenter) {
        FReportPresenter(failures);
        return;
    }
    TReportForm report(failures, this);
    report.exec();
}

void TZVMainForm::MailProcessedImages(const QString& subject, const QStringList& files) {
    // Sending mail is not part of the program yet; the processed files stay where they are.
    Q_UNUSED(subject);
    Q_UNUSED(files);
}
