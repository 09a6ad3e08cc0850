#pragma once

#include "processing/ImageThread.h"
#include "processing/RunHost.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

struct TSettings;
class QWidget;
class TBusyFlag;
class TFastOptionsPanel;
class TImageListView;
class TMagickImage;
class TPrompts;
class TShellOpen;
class TStatusPanels;

// What a run needs of the window around it.
struct TRunWindow {
    TSettings& Settings;
    QString IniPath;
    // Ends with "/"; the screen saver's pictures go to its "screensaver/".
    QString ProgramFolder;
    TPrompts& Prompts;
    TShellOpen& ShellOpen;
    TBusyFlag& Busy;
    TImageListView& List;
    TFastOptionsPanel& Options;
    TStatusPanels& Status;
    // The window itself (the report's parent, closed after a run when asked) and the tool bar,
    // which shows the busy cursor during a run.
    QWidget& Window;
    QWidget& ToolBar;
};

// Runs over the image list: ProcessFiles with its watermark, the running state and the
// report. Holds the e-mail attachment list of the last run.
class TRunController : public QObject, private TRunHost {
    Q_OBJECT
public:
    explicit TRunController(TRunWindow window, QObject* parent = nullptr);
    ~TRunController() override;

    // One whole run over the list with the given run flags.
    void ProcessFiles(quint8 flags);
    bool Running() const { return FRunning; }
    // Stops the run after the current image, then closes the window.
    void CloseAfterRun();

    QStringList& EmailList() { return FEmailList; }
    // Hands the e-mail size's outputs to the mail client after a run in e-mail mode.
    using TMailer = std::function<void(const QString& subject, const QStringList& files)>;
    void SetMailer(TMailer mailer) { FMailer = std::move(mailer); }
    // Replaces the report dialog, for tests.
    void SetReportPresenter(std::function<void(const TFailures&)> presenter) {
        FReportPresenter = std::move(presenter);
    }

signals:
    // Before a run's first image, and once it has ended (not when the window closes after it).
    void RunStarting();
    void RunEnded();

private:
    // The run's watermark, or none after telling the user it is invalid.
    std::unique_ptr<TMagickImage> LoadWatermark();

    int EntryCount() const override;
    void SelectFirstEntry() override;
    QString FirstEntryPath() const override;
    QString EntryPath(int index) const override;
    void DeleteFirstEntry() override;
    void EnterRunningState(int entryCount) override;
    void ShowRunProgress(int processed, int total) override;
    void ProcessPendingEvents() override;
    bool StopRequested() const override;
    void LeaveRunningState() override;
    QString ScreenSaverFolder() const override;
    void ShowReport(const TFailures& failures) override;

    TRunWindow FWindow;
    bool FRunning = false;
    bool FCloseAfterRun = false;
    QStringList FEmailList;
    TMailer FMailer;
    std::function<void(const TFailures&)> FReportPresenter;
};
