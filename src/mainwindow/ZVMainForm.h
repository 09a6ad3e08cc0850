#pragma once

#include "mainwindow/ActionTable.h"
#include "mainwindow/EntryListModel.h"
#include "mainwindow/ImageList.h"
#include "processing/RunFailure.h"
#include "settings/options/DefaultsForm.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

struct TSettings;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class TBusyFlag;
class TExBar;
class TExGroup;
class TFastOptionsPanel;
class TFileListServer;
class TImageAdder;
class TImageListView;
class TIniFile;
class TLinkLabel;
class TMainActions;
class TPresetStore;
class TPreview;
class TPreviewHost;
class TPreviewLink;
class TPrompts;
class TRunController;
class TSelectionDetails;
class TScanAdder;
class TAcquisition;
class TShellOpen;
class TStatusPanels;

// The host of the maker's support and contact pages.
inline constexpr const char* MakerSite = "https://www.zoravel.com";

// The program's main window: lays out the image list, the tool bar and menus, the status bar
// and the fast options panel, and wires the parts that do the work to the actions.
class TZVMainForm : public QMainWindow, public TOptionsHost {
    Q_OBJECT
    Q_PROPERTY(bool StopProcessing READ StopProcessing WRITE SetStopProcessing)

public:
    // The settings record is the application's; iniPath is its file; programFolder (ending
    // with "/") holds the icon files, the help and the scanner folder.
    // arguments: the command line after the program's name; its paths are added at creation.
    // fileListSocket: where the window takes file-list messages; empty for none.
    TZVMainForm(TSettings& settings, const QString& iniPath, TPrompts& prompts,
                const QString& programFolder, const QStringList& arguments = {},
                const QString& fileListSocket = {}, QWidget* parent = nullptr);
    ~TZVMainForm() override;

    // True while idle; false while entries are added or a run goes.
    bool StopProcessing() const;
    // Stores the flag and re-evaluates every action's rule at once, in list order.
    void SetStopProcessing(bool value);

    // The system draws true-colour icons with alpha.
    static bool IsXPOrLater();
    // The side bar's theme number for the running style (3 without true colour).
    int DetectTheme() const;
    // The theme the side bar wears: the detected one, or the plain look under a dark scheme.
    int SideBarTheme() const;

    // The side bar and its Details group while there is a side bar (XP_BAR); null otherwise.
    TExBar* SideBar() const { return FSideBar; }
    TExGroup* DetailsGroup() const { return FDetailsGroup; }
    // Replaces the Details group's items with those `fill` adds (none for an empty `fill`)
    // and draws the side bar again; nothing while there is no side bar.
    void SetDetails(const std::function<void(TExGroup& details)>& fill);
    // Plugs in the preview window: Preview (and a double click on the list) opens it, and it
    // follows the selection while shown. Preview is offered only once there is one.
    void SetPreview(TPreview* preview);
    // The list and the rotate actions as the preview steps through them.
    TPreviewHost& PreviewHost() const;
    // A side bar task: 1 Preview, 2 Remove, 3 Clear all, 5 and 6 the rotations, each through
    // its action (nothing while the action is disabled); 4 opens the Add menu at the mouse.
    void XPBarItemClick(int id);

    // The parts the window is made of.
    TMainActions& Actions() const { return *FActions; }
    TStatusPanels& Status() const { return *FStatus; }
    TImageAdder& Adder() const { return *FAdder; }
    TRunController& Runs() const { return *FRuns; }
    TScanAdder& Scans() const { return *FScans; }
    TBusyFlag& Busy() const { return *FBusy; }
    TShellOpen& ShellOpen() const { return *FShellOpen; }
    TImageListView* ListView() const { return FListView; }
    TFastOptionsPanel* FastOptions() const { return FFastOptions; }

    QAction* Action(TActionId id) const;
    void UpdateActions();

    int EntryCount() const;
    void AddFiles(const QStringList& paths);
    // Handles the text of one file-list message: adds its files, then opens the wizard.
    void FileListMessage(const QByteArray& text);
    // Starts a run with the flags; `after` comes once it and what follows it are over (at once
    // when none started).
    void ProcessFiles(quint8 flags, const std::function<void()>& after = {});
    void SetReportPresenter(std::function<void(const TFailures&)> presenter);
    // Plugs in the mail client; Process && Email is offered only once there is one.
    void SetMailer(std::function<void(const QString& subject, const QStringList& files)> mailer);
    // Plugs in the processing wizard, which returns the run flags of its choices (0 for none);
    // the Wizard action is offered only once there is one.
    void SetWizard(std::function<quint8()> runWizard);
    bool WizardOpen() const { return FWizardOpen; }
    // Plugs in the scanner; Add Twain is offered only once there is one.
    void SetAcquisition(TAcquisition* source);
    // Plugs in the screen saver export, which calls `run` for its run in screen saver mode
    // with what to do once the run is over; Screen Saver is offered only once there is one.
    using TRunStarter = std::function<void(const std::function<void()>& after)>;
    using TScreenSaverExporter = std::function<void(const TRunStarter& run)>;
    void SetScreenSaver(TScreenSaverExporter exporter);
    bool FileListServing() const;
    // Plugs in the options dialog; Options is offered only once there is one.
    void SetOptionsDialog(TOptionsDialog* dialog);

    // What the options dialog asks of the window: the panel, the side bar, the list style.
    void CollectOptionsPanel(TSettings& settings) override;
    void FillOptionsPanel(const TSettings& settings) override;
    void RecreateSideBar() override;
    void SetListStyle(int style) override;
    // Whether the command line's paths have been added (once the event loop ran).
    bool CommandLineTaken() const { return FCommandLineTaken; }

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateMainPanel();
    void WireActions();
    void WireList();

    void FormCreate();
    void FitMinimumSize();
    void FormClose();
    void LoadActionIcons();
    void LoadWindowPlacement(const TIniFile& ini);
    void SaveWindowPlacement();

    // Dresses the side bar for the theme; nothing while there is no side bar.
    void ApplyTheme(int theme);
    // Builds the side bar at the left edge (again, when there is one).
    void CreateSideBar();
    void AddPictureTasks();
    // A task whose action has no part to carry it out is shown disabled, as the action is.
    void UpdatePictureTasks();
    void ThemeChanged();

    // The wizard, then a run with its flags and the settings read again after it.
    void ZVWizardExecute(const std::function<quint8()>& runWizard);
    void ShowHideOptionsExecute();
    void ShowHideOptionsUpdate();
    // The link strip, the preset row and the options panel.
    int ShownBottomHeight() const;

    TSettings& FSettings;
    QString FIniPath;
    TPrompts& FPrompts;
    QString FProgramFolder;
    QStringList FArguments;

    bool FXPFlag = false;
    bool FWizardOpen = false;
    bool FCommandLineTaken = false;
    TImageList FImageList32{32, 32};
    TImageList FImageList16{16, 16};

    // The side bar and its groups while it exists; its pictures, one per theme, and the group
    // icons, one per theme number.
    TExBar* FSideBar = nullptr;
    TExGroup* FPictureTasks = nullptr;
    TExGroup* FDetailsGroup = nullptr;
    QImage FBlueImg;
    QImage FOliveImg;
    QImage FSilverImg;
    QImage FBlueBgImg;
    QImage FOliveBgImg;
    QImage FSilverBgImg;
    TImageList FIcons32{32, 32};
    bool FShownOnce = false;

    TBusyFlag* FBusy = nullptr;
    TShellOpen* FShellOpen = nullptr;
    TMainActions* FActions = nullptr;
    std::unique_ptr<TStatusPanels> FStatus;
    TImageListView* FListView = nullptr;
    TFastOptionsPanel* FFastOptions = nullptr;
    std::unique_ptr<TPresetStore> FPresets;
    TImageAdder* FAdder = nullptr;
    TRunController* FRuns = nullptr;
    std::unique_ptr<TSelectionDetails> FDetails;
    std::unique_ptr<TPreviewLink> FPreviewLink;
    TScanAdder* FScans = nullptr;
    TFileListServer* FFileListServer = nullptr;

    QHBoxLayout* FClientLayout = nullptr;
    QWidget* FBottomPanel = nullptr;
    QLabel* FUpImage = nullptr;
    QLabel* FDownImage = nullptr;
    TLinkLabel* FShowHideLabel = nullptr;
    QTabWidget* FFastOptionsPC = nullptr;
};
