#pragma once

#include "processing/ImageThread.h"
#include "processing/RunFailure.h"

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
class TRunJob;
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

// Runs over the image list: starts a run job with the list's paths and its watermark, shows
// how it goes, takes the handled entries out of the list and, once it has ended, shows the
// report, mails and opens the output folder. The window is never held while the job goes.
class TRunController : public QObject {
    Q_OBJECT
public:
    explicit TRunController(TRunWindow window, QObject* parent = nullptr);
    // A run still going is stopped after its image in hand and waited for.
    ~TRunController() override;

    // Starts one whole run over the list with the given run flags; nothing while the window
    // is busy or a run goes. `after` is called once the run and what follows it are over, or
    // at once when no run started.
    void ProcessFiles(quint8 flags, const std::function<void()>& after = {});
    // From the start of a run until its report, mail and folder are done.
    bool Running() const { return FRunning; }
    // Stop: the run ends after the image in hand.
    void StopRun();
    // Stops the run after the current image, then closes the window.
    void CloseAfterRun();

    // Hands the e-mail size's outputs to the mail client after a run in e-mail mode.
    using TMailer = std::function<void(const QString& subject, const QStringList& files)>;
    void SetMailer(TMailer mailer) { FMailer = std::move(mailer); }
    // Replaces the report dialog (tests).
    void SetReportPresenter(std::function<void(const TFailures&)> presenter) {
        FReportPresenter = std::move(presenter);
    }

signals:
    // Before a run's first image, and once it has ended (not when the window closes after it).
    void RunStarting();
    // An image of the run is done: its entry has left the list and the progress shows it.
    void ImageHandled(int processed, int total);
    void RunEnded();
    // The run and everything after it are over (also when the window closes after it): what
    // waited for the run may come in.
    void RunOver();

private:
    // The run's watermark, or none after telling the user it is invalid.
    std::unique_ptr<TMagickImage> LoadWatermark();
    void EnterRunningState(int entryCount);
    void LeaveRunningState();
    void ImageDone(int index, int processed, int total, const TFailure& failure);
    void RunFinished(const TRunResult& result);
    void ShowReport(const TFailures& failures);

    TRunWindow FWindow;
    std::unique_ptr<TRunJob> FJob;
    std::function<void()> FAfter;
    bool FRunning = false;
    bool FCloseAfterRun = false;
    TMailer FMailer;
    std::function<void(const TFailures&)> FReportPresenter;
};
