#include "mainwindow/ZVMainForm.h"

#include "mainwindow/BusyFlag.h"
#include "mainwindow/FolderFiles.h"
#include "mainwindow/ImageAdder.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/LinkLabel.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/RunController.h"
#include "mainwindow/SelectionDetails.h"
#include "mainwindow/ScanAdder.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WindowBounds.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "platform/FileAccess.h"
#include "platform/FileListChannel.h"
#include "platform/FolderCleanup.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "platform/Theme.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "platform/Contrast.h"
#include "sidebar/ExBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int WindowWidth = 768;
constexpr int WindowHeight = 530;
constexpr int MinWindowWidth = 760;
constexpr int MinWindowHeight = 350;
constexpr int InnerBorder = 4;
constexpr int ShowHideStripHeight = 18;
constexpr int FastOptionsHeight = 151;

const char* const XPIcons32 = "xpzvicons32.png";
const char* const XPIcons16 = "xpzvicons16.png";
const char* const PlainIcons32 = "zvicons32.png";
const char* const PlainIcons16 = "zvicons16.png";

// The side bar's own pictures, built into the program.
QImage SideBarPicture(const char* name) {
    return QImage(QStringLiteral(":/sidebar/") + QLatin1String(name));
}

TExIconList SideBarIcons(const TImageList& list) {
    TExIconList icons{QSize(list.Width(), list.Height()), {}};
    for (int i = 0; i < list.Count(); ++i)
        icons.Images << list.Image(i);
    return icons;
}

// The Picture Tasks: each runs the action of the same number in XPBarItemClick.
struct TPictureTask {
    int Id;
    TActionId Action;
};
constexpr TPictureTask PictureTasks[] = {
    {4, TActionId::AddFile},      {2, TActionId::RemoveFile},      {3, TActionId::ClearAll},
    {1, TActionId::ImagePreview}, {5, TActionId::ImageRotateLeft}, {6, TActionId::ImageRotateRight},
};
constexpr int AddMenuTask = 4;

// A double chevron pointing up or down, in the link's colour.
QPixmap ChevronPixmap(bool up, const QColor& colour, qreal ratio) {
    const int side = 14;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const qreal y : {3.5, 8.0}) {
        QPainterPath path;
        if (up) {
            path.moveTo(3, y + 3);
            path.lineTo(7, y - 0.5);
            path.lineTo(11, y + 3);
        } else {
            path.moveTo(3, y - 0.5);
            path.lineTo(7, y + 3);
            path.lineTo(11, y - 0.5);
        }
        p.drawPath(path);
    }
    return pixmap;
}

} // namespace

TZVMainForm::TZVMainForm(TSettings& settings, const QString& iniPath, TPrompts& prompts,
                         const QString& programFolder, const QStringList& arguments,
                         const QString& fileListSocket, QWidget* parent)
    : QMainWindow(parent)
    , FSettings(settings)
    , FIniPath(iniPath)
    , FPrompts(prompts)
    , FProgramFolder(WithTrailingSlash(programFolder))
    , FArguments(arguments) {
    setObjectName(QStringLiteral("ZVMainForm"));
    setWindowTitle(QStringLiteral("Zoravel Pro"));
    setAttribute(Qt::WA_WindowPropagation);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setMinimumSize(MinWindowWidth, MinWindowHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect designed = DefaultWindowBounds(screen ? screen->size() : QSize());
    move(designed.topLeft());
    resize(WindowWidth, WindowHeight);
    setContentsMargins(InnerBorder, 0, InnerBorder, 0);

    FBusy = new TBusyFlag(this);
    FShellOpen = new TShellOpen(this);
    FActions = new TMainActions(*this, *FBusy, FPrompts);
    connect(FActions, &TMainActions::Updated, this, &TZVMainForm::ShowHideOptionsUpdate);
    CreateMainPanel();
    FStatus = std::make_unique<TStatusPanels>(statusBar());
    FAdder = new TImageAdder(FSettings, FPrompts, *FListView, *FStatus, *FBusy, this);
    FRuns = new TRunController({FSettings, FIniPath, FProgramFolder, FPrompts, *FShellOpen, *FBusy,
                                *FListView, *FFastOptions, *FStatus, *this, *FActions->ToolBar()},
                               this);
    FDetails = std::make_unique<TSelectionDetails>(
        TDetailsWindow{FSettings, *FListView, [this](const std::function<void(TExGroup&)>& fill) {
                           if (!FSideBar || !FDetailsGroup)
                               return false;
                           SetDetails(fill);
                           return true;
                       }});
    FPreviewLink = std::make_unique<TPreviewLink>(*FListView, *Action(TActionId::ImageRotateLeft),
                                                  *Action(TActionId::ImageRotateRight));
    FScans = new TScanAdder(
        FProgramFolder, FPrompts, *FBusy, [this] { return StopProcessing() && !FRuns->Running(); },
        [this](const QStringList& paths) { AddFiles(paths); }, this);
    WireList();
    WireActions();

    if (!fileListSocket.isEmpty()) {
        // A message waits while files are added or a run goes, and comes in once idle.
        FFileListServer = new TFileListServer(
            [this](const QByteArray& text) {
                if (!StopProcessing() || FRuns->Running())
                    return false;
                Guarded(FPrompts, [&] { FileListMessage(text); });
                return true;
            },
            this);
        connect(FBusy, &TBusyFlag::Changed, FFileListServer, [this](bool idle) {
            if (idle)
                QTimer::singleShot(0, FFileListServer, &TFileListServer::Resume);
        });
        connect(FRuns, &TRunController::RunOver, FFileListServer,
                [this] { QTimer::singleShot(0, FFileListServer, &TFileListServer::Resume); });
        FFileListServer->Listen(fileListSocket);
    }
    Guarded(FPrompts, [this] { FormCreate(); });
}

TZVMainForm::~TZVMainForm() = default;

void TZVMainForm::CreateMainPanel() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    FClientLayout = new QHBoxLayout(client);
    FClientLayout->setContentsMargins(0, 0, 0, 0);
    FClientLayout->setSpacing(0);

    auto* mainPanel = new QWidget(client);
    mainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* mainLayout = new QVBoxLayout(mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    FClientLayout->addWidget(mainPanel, 1);

    FListView = new TImageListView(FPrompts, mainPanel);
    FListView->setObjectName(QStringLiteral("ListView"));
    FListView->SetPopupMenu(FActions->PopupMenu());
    mainLayout->addWidget(FListView, 1);

    FBottomPanel = new QWidget(mainPanel);
    FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto* bottomLayout = new QVBoxLayout(FBottomPanel);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);

    auto* strip = new QWidget(FBottomPanel);
    strip->setObjectName(QStringLiteral("ShowHidePanel"));
    strip->setFixedHeight(ShowHideStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 2, 0);
    stripLayout->setSpacing(3);
    FShowHideLabel = new TLinkLabel(strip);
    FShowHideLabel->setObjectName(QStringLiteral("ShowHideLabel"));
    const QColor linkColour = palette().color(QPalette::Active, QPalette::Highlight);
    const qreal ratio = devicePixelRatioF();
    FUpImage = new QLabel(strip);
    FUpImage->setObjectName(QStringLiteral("UpImage"));
    FUpImage->setPixmap(ChevronPixmap(true, linkColour, ratio));
    FDownImage = new QLabel(strip);
    FDownImage->setObjectName(QStringLiteral("DownImage"));
    FDownImage->setPixmap(ChevronPixmap(false, linkColour, ratio));
    stripLayout->addWidget(FUpImage);
    stripLayout->addWidget(FDownImage);
    stripLayout->addWidget(FShowHideLabel);
    stripLayout->addStretch();
    connect(FShowHideLabel, &TLinkLabel::Clicked, Action(TActionId::ShowHideOptions),
            &QAction::trigger);
    bottomLayout->addWidget(strip);

    FFastOptions = new TFastOptionsPanel(FSettings, FPrompts, FBottomPanel);
    FPresets = std::make_unique<TPresetStore>(FSettings, FIniPath);
    FFastOptionsPC = FFastOptions->PageControl();
    FFastOptionsPC->setFixedHeight(FastOptionsHeight);
    FBottomPanel->setFixedHeight(ShownBottomHeight());
    bottomLayout->addWidget(FFastOptions);
    mainLayout->addWidget(FBottomPanel);

    setCentralWidget(client);
    ShowHideOptionsUpdate();
}

void TZVMainForm::WireList() {
    FListView->SetAutoOrient([this] { return FSettings.AUTO_ORIENT; });
    connect(FBusy, &TBusyFlag::Changed, FListView, &TImageListView::SetIdle);
    connect(FListView, &TImageListView::StopProcessingSet, this, &TZVMainForm::SetStopProcessing);
    connect(FListView, &TImageListView::AddFilesRequested, FAdder, &TImageAdder::AddFiles);
    connect(FListView, &TImageListView::FileCountChanged, this,
            [this](int done, int total) { FStatus->ShowFileCount(done, total); });
    // The details follow the selection while idle, clear when a run starts and show the
    // selected entry when an add or a run has ended.
    const auto showDetails = [this](int row, bool clear) {
        Guarded(FPrompts, [&] { FDetails->ShowDetails(row, clear); });
    };
    connect(FListView, &TImageListView::DetailsRequested, this,
            [showDetails](int row) { showDetails(row, false); });
    connect(FListView, &TImageListView::PreviewRequested, this,
            [this](int row) { Guarded(FPrompts, [&] { FDetails->ImagePreview(row); }); });
    connect(FBusy, &TBusyFlag::Changed, this, [this, showDetails](bool idle) {
        if (idle && !FRuns->Running())
            showDetails(FListView->SelectedRow(), false);
    });
    connect(FRuns, &TRunController::RunStarting, this, [showDetails] { showDetails(-1, true); });
    // Thumbnails of pictures the run is about to take out of the list would only slow it down.
    connect(FRuns, &TRunController::RunStarting, FListView,
            [this] { FListView->HoldThumbnails(true); });
    connect(FRuns, &TRunController::RunOver, FListView,
            [this] { FListView->HoldThumbnails(false); });
    // Files dropped, pasted or sent while busy come in once the window is idle again.
    const auto addWaiting = [this] {
        if (FAdder->HasWaitingFiles())
            QTimer::singleShot(0, FAdder, [this] {
                if (!FRuns->Running())
                    Guarded(FPrompts, [this] { FAdder->AddWaitingFiles(); });
            });
    };
    connect(FBusy, &TBusyFlag::Changed, FAdder, [addWaiting](bool idle) {
        if (idle)
            addWaiting();
    });
    connect(FRuns, &TRunController::RunOver, FAdder, addWaiting);
    connect(FRuns, &TRunController::RunEnded, this,
            [this, showDetails] { showDetails(FListView->SelectedRow(), false); });
    FActions->SetListState([this](TActionState& state) {
        state.EntryCount = EntryCount();
        // Runs between every two events: the rules only tell none, one and more apart.
        state.SelectedCount = FListView->SelectedCountUpTo(2);
    });
}

void TZVMainForm::WireActions() {
    using A = TActionId;
    TMainActions& actions = *FActions;
    actions.SetHandler(A::AddFile, [this] { FAdder->AddFileExecute(); });
    actions.SetHandler(A::AddFolderAct, [this] { FAdder->AddFolderActExecute(); });
    actions.SetHandler(A::EditPaste, [this] { FAdder->EditPasteExecute(); });
    actions.SetHandler(A::EditSelectAll, [this] { FListView->CurrentView()->selectAll(); });
    actions.SetHandler(A::RemoveFile, [this] { FListView->RemoveFile(); });
    actions.SetHandler(A::ClearAll, [this] { FListView->ClearAll(); });
    actions.SetHandler(A::ImageRotateLeft,
                       [this] { FListView->RotateSelected(TRotateDirection::Left); });
    actions.SetHandler(A::ImageRotateRight,
                       [this] { FListView->RotateSelected(TRotateDirection::Right); });
    actions.SetHandler(A::ProcessImages,
                       [this] { ProcessFiles(FFastOptions->AddDecorationFlags(RunFit)); });
    actions.SetHandler(A::PauseProcessing, [this] {
        if (FRuns->Running())
            FRuns->StopRun();
        else
            FBusy->AskStop();
    });
    actions.SetHandler(A::ShowHideOptions, [this] { ShowHideOptionsExecute(); });
    actions.SetHandler(
        A::Help, [this] { FShellOpen->Open(FProgramFolder + QStringLiteral("help/index.htm")); });
    actions.SetHandler(A::HelpSupport, [this] {
        FShellOpen->Open(QLatin1String(MakerSite) + QStringLiteral("/support.htm"));
    });
    actions.SetHandler(A::HelpContactUs, [this] {
        FShellOpen->Open(QLatin1String(MakerSite) + QStringLiteral("/contact.htm"));
    });
}

void TZVMainForm::LoadActionIcons() {
    FXPFlag = IsXPOrLater();
    const auto load = [this](TImageList& list, const char* file) {
        if (FXPFlag)
            MakeTrueColor(list);
        LoadIconFile(list, ActionIconCount, FProgramFolder + QLatin1String(file));
    };
    load(FImageList32, FXPFlag ? XPIcons32 : PlainIcons32);
    load(FImageList16, FXPFlag ? XPIcons16 : PlainIcons16);
    FActions->AssignIcons(FImageList32, FImageList16);
}

void TZVMainForm::FormCreate() {
    LoadActionIcons();
    SetStopProcessing(true);

    // One reading of the file for the options and the placement.
    const TIniFile ini(FIniPath);
    LoadSettings(FSettings, ini);
    FFastOptions->FillOptionsPanel(FSettings);
    FFastOptions->SetPresets(FPresets.get(), FPresets->Restored(ini));
    LoadWindowPlacement(ini);

    setAcceptDrops(true);
    FStatus->ShowFileCount(0, EntryCount());
    FListView->SetListStyle(FSettings.LIST_ICONS);
    if (FSettings.XP_BAR)
        CreateSideBar();
    FitMinimumSize();
    // The command line's files come in once the event loop runs, after the window is shown:
    // a question about them, or a long add, then has the window behind it.
    QTimer::singleShot(0, this, [this] {
        Guarded(FPrompts, [this] { FAdder->AddFiles(CommandLinePaths(FArguments)); });
        FCommandLineTaken = true;
    });
}

void TZVMainForm::FitMinimumSize() {
    // The designed minimum, but never so low that the options panel is cut: the list gives way
    // first.
    setMinimumHeight(std::max(MinWindowHeight, minimumSizeHint().height()));
}

void TZVMainForm::FormClose() {
    FScans->Close();
    ClearScannerFolder(FProgramFolder);
    // A placement that cannot be written must not keep the window open.
    Guarded(FPrompts, [this] { SaveWindowPlacement(); });
}

void TZVMainForm::closeEvent(QCloseEvent* event) {
    // A run finishes its current image first; the window closes when the run has ended.
    if (FRuns->Running()) {
        FRuns->CloseAfterRun();
        event->ignore();
        return;
    }
    // An add that is still going ends at its next check.
    FBusy->AskStop();
    FormClose();
    if (FFileListServer)
        FFileListServer->Close();
    event->accept();
}

void TZVMainForm::LoadWindowPlacement(const TIniFile& ini) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize();
    const TWindowPlacement placement = ReadWindowPlacement(ini, screenSize);
    switch (placement.WindowState) {
    case TWindowPlacement::Minimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case TWindowPlacement::Maximized:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
    if (placement.NormalBounds) {
        const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect();
        const QRect bounds = FitWindowBounds(*placement.NormalBounds, desktop, minimumSize(),
                                             DefaultWindowBounds(screenSize));
        move(bounds.topLeft());
        resize(bounds.size());
    }
    if (!placement.FastOptionsVisible)
        Action(TActionId::ShowHideOptions)->trigger();
}

void TZVMainForm::SaveWindowPlacement() {
    TWindowPlacement placement;
    if (isMinimized())
        placement.WindowState = TWindowPlacement::Minimized;
    else if (isMaximized() || isFullScreen())
        placement.WindowState = TWindowPlacement::Maximized;
    else {
        placement.WindowState = TWindowPlacement::Normal;
        placement.NormalBounds = QRect(pos(), size());
    }
    placement.FastOptionsVisible = !FFastOptionsPC->isHidden();
    WriteWindowPlacement(FIniPath, placement);
}

void TZVMainForm::FileListMessage(const QByteArray& text) {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    FAdder->AddFileList(text);
    // A message that comes while the wizard is open only adds its files.
    if (!FWizardOpen)
        Action(TActionId::ZVWizard)->trigger();
}

void TZVMainForm::CreateSideBar() {
    delete FSideBar;
    FPictureTasks = nullptr;
    FDetailsGroup = nullptr;
    if (FBlueImg.isNull()) {
        FBlueImg = SideBarPicture("blue.png");
        FOliveImg = SideBarPicture("olive.png");
        FSilverImg = SideBarPicture("silver.png");
        FBlueBgImg = SideBarPicture("bluebg.png");
        FOliveBgImg = SideBarPicture("olivebg.png");
        FSilverBgImg = SideBarPicture("silverbg.png");
        MakeTrueColor(FIcons32);
        LoadIconFile(FIcons32, 4, QStringLiteral(":/sidebar/groupicons32.png"));
    }

    FSideBar = new TExBar(centralWidget());
    FSideBar->setObjectName(QStringLiteral("XPBar"));
    FSideBar->BeginUpdate();
    FSideBar->SetGroupIcons(SideBarIcons(FIcons32));
    FSideBar->SetItemIcons(SideBarIcons(FImageList16));
    FSideBar->setFixedWidth(ExBarWidth);
    FClientLayout->insertWidget(0, FSideBar);
    connect(FSideBar, &TExBar::MenuItemClick, this, &TZVMainForm::XPBarItemClick);
    if (FSettings.PICTURE_TASK)
        AddPictureTasks();
    FDetailsGroup = FSideBar->Groups().Add(QStringLiteral("Details"), true);
    ApplyTheme(SideBarTheme());
    FSideBar->EndUpdate();
    // A window not yet shown plays the opening when it first shows.
    if (isVisible())
        FSideBar->PlayOpeningAnimation();
}

void TZVMainForm::AddPictureTasks() {
    FPictureTasks = FSideBar->Groups().Add(QStringLiteral("Picture Tasks"), true);
    FPictureTasks->SetIconIndex(0);
    FPictureTasks->SetBackgroundPicture(FBlueBgImg);
    for (const TPictureTask& task : PictureTasks) {
        const TActionInfo& info = ActionTable[static_cast<int>(task.Action)];
        if (task.Id == AddMenuTask)
            FPictureTasks->AddTaskItem(QStringLiteral("Add"),
                                       QStringLiteral("Add new image to the list"), task.Id,
                                       info.Icon);
        else
            FPictureTasks->AddTaskItem(QString::fromUtf8(info.Caption),
                                       QString::fromUtf8(info.Hint), task.Id, info.Icon);
    }
    UpdatePictureTasks();
    connect(FActions, &TMainActions::Updated, FSideBar, [this] { UpdatePictureTasks(); });
}

void TZVMainForm::UpdatePictureTasks() {
    if (!FPictureTasks)
        return;
    const auto& items = FPictureTasks->Items();
    for (size_t i = 0; i < items.size() && i < std::size(PictureTasks); ++i) {
        auto* item = dynamic_cast<TExMenuItem*>(items[i].get());
        if (!item)
            continue;
        const TActionId action = PictureTasks[i].Action;
        const bool carried = PictureTasks[i].Id == AddMenuTask
                                 ? FActions->HasHandler(TActionId::AddFile) ||
                                       FActions->HasHandler(TActionId::AddFolderAct) ||
                                       FActions->HasHandler(TActionId::AddTwainFiles)
                                 : FActions->HasHandler(action);
        item->SetEnabled(carried);
    }
}

void TZVMainForm::SetPreview(TPreview* preview) {
    FDetails->SetPreview(preview);
    if (preview)
        FActions->SetHandler(TActionId::ImagePreview, [this] { FListView->ImagePreview(); });
}

TPreviewHost& TZVMainForm::PreviewHost() const {
    return *FPreviewLink;
}

void TZVMainForm::XPBarItemClick(int id) {
    if (id == AddMenuTask) {
        FActions->AddPM()->popup(QCursor::pos());
        return;
    }
    for (const TPictureTask& task : PictureTasks)
        if (task.Id == id) {
            // Tasks are not greyed with their actions; a disabled one does nothing.
            QAction* action = Action(task.Action);
            if (action->isEnabled())
                action->trigger();
            return;
        }
}

void TZVMainForm::SetDetails(const std::function<void(TExGroup& details)>& fill) {
    if (!FSideBar || !FDetailsGroup)
        return;
    FSideBar->BeginUpdate();
    FDetailsGroup->ClearItems();
    if (fill)
        fill(*FDetailsGroup);
    FSideBar->EndUpdate();
}

void TZVMainForm::ApplyTheme(int theme) {
    if (!FSideBar)
        return;
    TExGroup* first = FPictureTasks ? FPictureTasks : FDetailsGroup;
    switch (theme) {
    case ThemeBlue:
        FSideBar->SetThemePicture(FBlueImg);
        first->SetBackgroundPicture(FBlueBgImg);
        break;
    case ThemeOlive:
        FSideBar->SetThemePicture(FOliveImg);
        first->SetBackgroundPicture(FOliveBgImg);
        break;
    case ThemeSilver:
        FSideBar->SetThemePicture(FSilverImg);
        first->SetBackgroundPicture(FSilverBgImg);
        break;
    default:
        FSideBar->SetThemePicture(QImage());
        first->SetBackgroundPicture(QImage());
        break;
    }
    first->SetIconIndex(theme);
    FSideBar->Repaint();
}

bool TZVMainForm::IsXPOrLater() {
    return DisplayIsXPOrLater();
}

int TZVMainForm::DetectTheme() const {
    return CurrentTheme(FXPFlag);
}

int TZVMainForm::SideBarTheme() const {
    // Our artwork is light: a dark scheme gets the plain look in its own colours.
    if (IsDarkBackground(palette().color(QPalette::Active, QPalette::Window)))
        return ThemeNone;
    return DetectTheme();
}

void TZVMainForm::ThemeChanged() {
    if (FSideBar)
        ApplyTheme(SideBarTheme());
}

void TZVMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        if (FSideBar)
            FSideBar->PlayOpeningAnimation();
    }
}

bool TZVMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        if (FStatus)
            FStatus->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TZVMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::ThemeChange:
        ThemeChanged();
        break;
    default:
        break;
    }
}

void TZVMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (TImageAdder::CanTake(event->mimeData()))
        event->acceptProposedAction();
}

void TZVMainForm::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    Guarded(FPrompts, [&] { FAdder->AddDroppedFiles(paths); });
}

void TZVMainForm::ShowHideOptionsExecute() {
    if (!FFastOptionsPC->isHidden()) {
        FFastOptionsPC->hide();
        FFastOptions->PresetBar()->hide();
        FBottomPanel->setFixedHeight(ShowHideStripHeight);
    } else {
        FBottomPanel->setFixedHeight(ShownBottomHeight());
        FFastOptions->PresetBar()->show();
        FFastOptionsPC->show();
    }
    ShowHideOptionsUpdate();
}

int TZVMainForm::ShownBottomHeight() const {
    return ShowHideStripHeight + FFastOptions->PresetBar()->sizeHint().height() + FastOptionsHeight;
}

void TZVMainForm::ShowHideOptionsUpdate() {
    if (!FFastOptionsPC)
        return;
    const bool hidden = FFastOptionsPC->isHidden();
    const QString text = hidden ? QStringLiteral("Show options") : QStringLiteral("Hide options");
    if (FShowHideLabel->text() != text)
        FShowHideLabel->setText(text);
    FUpImage->setVisible(hidden);
    FDownImage->setVisible(!hidden);
}

// What tests and the parts still to come reach through the window.

bool TZVMainForm::StopProcessing() const {
    return FBusy->StopProcessing();
}

void TZVMainForm::SetStopProcessing(bool value) {
    FBusy->SetStopProcessing(value);
}

QAction* TZVMainForm::Action(TActionId id) const {
    return FActions->Action(id);
}

void TZVMainForm::UpdateActions() {
    FActions->UpdateActions();
}

int TZVMainForm::EntryCount() const {
    return FListView->Items().Count();
}

void TZVMainForm::AddFiles(const QStringList& paths) {
    FAdder->AddFiles(paths);
}

void TZVMainForm::ProcessFiles(quint8 flags, const std::function<void()>& after) {
    FRuns->ProcessFiles(flags, after);
}

void TZVMainForm::SetReportPresenter(std::function<void(const TFailures&)> presenter) {
    FRuns->SetReportPresenter(std::move(presenter));
}

void TZVMainForm::SetMailer(
    std::function<void(const QString& subject, const QStringList& files)> mailer) {
    FRuns->SetMailer(std::move(mailer));
    FActions->SetHandler(TActionId::EmailImages, [this] {
        ProcessFiles(FFastOptions->AddDecorationFlags(RunFit | RunEmail));
    });
}

void TZVMainForm::SetOptionsDialog(TOptionsDialog* dialog) {
    FActions->SetHandler(TActionId::Defaults, [this, dialog] { dialog->ShowOptions(*this, this); });
}

void TZVMainForm::CollectOptionsPanel(TSettings& settings) {
    FFastOptions->CollectOptionsPanel(settings);
}

void TZVMainForm::FillOptionsPanel(const TSettings& settings) {
    FFastOptions->FillOptionsPanel(settings);
}

void TZVMainForm::RecreateSideBar() {
    if (FSettings.XP_BAR) {
        CreateSideBar();
        return;
    }
    delete FSideBar;
    FSideBar = nullptr;
    FPictureTasks = nullptr;
    FDetailsGroup = nullptr;
}

void TZVMainForm::SetListStyle(int style) {
    FListView->SetListStyle(style);
}

void TZVMainForm::SetWizard(std::function<quint8()> runWizard) {
    FActions->SetHandler(TActionId::ZVWizard,
                         [this, runWizard = std::move(runWizard)] { ZVWizardExecute(runWizard); });
}

void TZVMainForm::ZVWizardExecute(const std::function<quint8()>& runWizard) {
    quint8 flags = 0;
    {
        // While the wizard is open a file-list message only adds its files and is answered at
        // once; the message that opened the wizard is answered when it closes.
        FWizardOpen = true;
        if (FFileListServer)
            FFileListServer->SetNestedMessagesTaken(true);
        const auto closed = qScopeGuard([this] {
            FWizardOpen = false;
            if (FFileListServer)
                FFileListServer->SetNestedMessagesTaken(false);
        });
        flags = runWizard();
    }
    if (flags == 0)
        return;
    FFastOptions->FillOptionsPanel(FSettings);
    ProcessFiles(flags, [this] { LoadSettings(FSettings, FIniPath); });
}

void TZVMainForm::SetAcquisition(TAcquisition* source) {
    FScans->SetAcquisition(source);
    FActions->SetHandler(TActionId::AddTwainFiles, [this] { FScans->AddTwainFilesExecute(); });
}

void TZVMainForm::SetScreenSaver(TScreenSaverExporter exporter) {
    FActions->SetHandler(TActionId::ScreenSaverImages, [this, exporter = std::move(exporter)] {
        exporter([this](const std::function<void()>& after) {
            ProcessFiles(FFastOptions->AddDecorationFlags(RunFit | RunScreenSaver), after);
        });
    });
}

bool TZVMainForm::FileListServing() const {
    return FFileListServer && FFileListServer->IsListening();
}
