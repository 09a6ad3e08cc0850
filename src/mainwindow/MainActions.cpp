/*
 * Builds one QAction for each entry of the action table and shows them in the menu bar, a popup
 * menu, the Add menu and a two-row tool bar. Every action starts disabled. SetHandler connects a
 * handler and marks the action as handled. UpdateActions enables only the handled actions whose
 * rule holds for the current state. That state comes from the busy flag, the cached clipboard flag
 * and the optional list-state callback. UpdateActions runs when the busy flag changes, after each
 * SetHandler, and each time the event loop is about to block.
 */
#include "mainwindow/MainActions.h"

#include "mainwindow/BusyFlag.h"
#include "mainwindow/FolderFiles.h"
#include "mainwindow/ImageList.h"
#include "platform/Prompts.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every tool button is a fixed 106 by 52 cell, and separators take the same height, so both rows
// line up.
constexpr int ToolButtonWidth = 106;
constexpr int ToolButtonHeight = 52;
constexpr int ToolSeparatorWidth = 8;

// The Add menu shows the tool bar's 32-pixel icons.
class TLargeIconMenuStyle : public QProxyStyle {
public:
    // Menus draw their item icons at the small icon size. Raising only that metric to 32 makes the
    // Add menu's entries match the tool bar's icons, while every other metric stays the base
    // style's.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize)
            return 32;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A fixed-size holder centres a 2-pixel sunken line at x = 8 / 2 - 1 = 3. The line leaves 6 pixels
// free above and below, so it is 52 - 12 = 40 pixels high.
QWidget* ToolSeparator(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setFixedSize(ToolSeparatorWidth, ToolButtonHeight);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(ToolSeparatorWidth / 2 - 1, 6, 2, ToolButtonHeight - 12);
    return holder;
}

QToolButton* ToolButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(ToolButtonWidth, ToolButtonHeight);
    button->setAutoRaise(true);
    // With no focus policy, a click on a tool button leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// An action id is also its slot in FActions and FHasHandler.
constexpr int Index(TActionId id) {
    return static_cast<int>(id);
}

} // namespace

TMainActions::TMainActions(QMainWindow& window, TBusyFlag& busy, TPrompts& prompts)
    : QObject(&window)
    , FWindow(window)
    , FBusy(busy)
    , FPrompts(prompts) {
    // CreateActions must run first, because the menus and the tool bar index into FActions.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    connect(&FBusy, &TBusyFlag::Changed, this, &TMainActions::UpdateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TMainActions::ClipboardChanged);
    // Fills the cache once at start, since dataChanged reports only later changes.
    ClipboardChanged();
    // aboutToBlock fires whenever the loop has run out of events to handle. This re-evaluates
    // rules that depend on the list even when nothing calls UpdateActions. Without a dispatcher,
    // no idle passes happen.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TMainActions::UpdateActions);
}

void TMainActions::CreateActions() {
    for (const TActionInfo& info : ActionTable) {
        auto* action = new QAction(QString::fromLatin1(info.Caption), &FWindow);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setProperty("Category", QString::fromLatin1(info.Category));
        const QString hint = QString::fromLatin1(info.Hint);
        action->setStatusTip(hint);
        action->setToolTip(hint.isEmpty() ? QString() : GetShortHint(hint));
        action->setShortcuts(ActionShortcuts(info));
        // Only UpdateActions turns an action on, and only once it has a handler.
        action->setEnabled(false);
        // Adding the action to the window lets its shortcuts fire, even for actions that appear in
        // no menu or tool bar.
        FWindow.addAction(action);
        FActions[Index(info.Id)] = action;
    }
}

void TMainActions::SetHandler(TActionId id, std::function<void()> handler) {
    QAction* action = Action(id);
    // Drops any earlier handler's connection first, so a second SetHandler replaces the handler
    // instead of adding another.
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { Guarded(FPrompts, handler); });
    FHasHandler[Index(id)] = true;
    // Re-evaluates at once, so a newly handled action need not wait for the next idle pass.
    UpdateActions();
}

void TMainActions::CreateMenus() {
    QMenuBar* bar = FWindow.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // A negative item stands for a separator; any other item indexes FActions.
    const auto fill = [this](QMenu* menu, std::initializer_list<int> items) {
        for (const int item : items) {
            if (item < 0)
                menu->addSeparator();
            else
                menu->addAction(FActions[item]);
        }
    };
    using A = TActionId;
    constexpr auto i = Index;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    fill(file,
         {i(A::AddFile), i(A::AddFolderAct), i(A::AddTwainFiles), -1, i(A::RemoveFile),
          i(A::ClearAll), -1, i(A::ImagePreview), i(A::ImageRotateLeft), i(A::ImageRotateRight)});
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    fill(edit,
         {i(A::EditPaste), i(A::EditSelectAll), -1, i(A::ProcessImages), i(A::EmailImages),
          i(A::ScreenSaverImages), i(A::ZVWizard), i(A::PauseProcessing), -1, i(A::Defaults)});
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    fill(help, {i(A::Help), i(A::About), -1, i(A::HelpSupport), i(A::HelpContactUs)});

    FPopupMenu = new QMenu(&FWindow);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    fill(FPopupMenu, {i(A::RemoveFile), i(A::ImagePreview), -1, i(A::EditPaste)});

    FAddPM = new QMenu(&FWindow);
    FAddPM->setObjectName(QStringLiteral("AddPM"));
    // setStyle does not take ownership of the style, so the menu is made its parent and deletes
    // it.
    auto* largeIcons = new TLargeIconMenuStyle;
    largeIcons->setParent(FAddPM);
    FAddPM->setStyle(largeIcons);
    fill(FAddPM, {i(A::AddFile), i(A::AddFolderAct), i(A::AddTwainFiles)});
}

void TMainActions::CreateToolBar() {
    FToolBar = FWindow.addToolBar(QStringLiteral("ToolBar"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setMovable(false);
    FToolBar->setFloatable(false);
    // Hiding the toggle action and turning off the window's context menu leave no way to hide the
    // tool bar.
    FToolBar->toggleViewAction()->setVisible(false);
    FWindow.setContextMenuPolicy(Qt::NoContextMenu);

    // One widget holding two horizontal layouts is added instead of single actions, so the buttons
    // always sit in two fixed rows.
    auto* rows = new QWidget(FToolBar);
    rows->setObjectName(QStringLiteral("ToolBarRows"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto row = [&](std::initializer_list<int> items, QToolButton* first) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        if (first)
            line->addWidget(first);
        for (const int item : items) {
            if (item < 0) {
                line->addWidget(ToolSeparator(rows));
                continue;
            }
            QToolButton* button = ToolButton(rows);
            button->setDefaultAction(FActions[item]);
            // Each button's name is its action's name plus "Button", so findChild can find a
            // button from its action's name.
            button->setObjectName(FActions[item]->objectName() + QStringLiteral("Button"));
            line->addWidget(button);
        }
        line->addStretch();
        column->addLayout(line);
    };
    using A = TActionId;
    constexpr auto i = Index;

    // "Add" shows no action of its own: a click opens the Add menu under it.
    QToolButton* add = ToolButton(rows);
    add->setObjectName(QStringLiteral("AddButton"));
    const TActionInfo& addInfo = ActionInfo(A::AddFile);
    add->setText(QStringLiteral("Add"));
    add->setToolTip(GetShortHint(QString::fromLatin1(addInfo.Hint)));
    add->setStatusTip(QString::fromLatin1(addInfo.Hint));
    // InstantPopup opens FAddPM as soon as the button is pressed. That is why CreateMenus must run
    // before CreateToolBar.
    add->setMenu(FAddPM);
    add->setPopupMode(QToolButton::InstantPopup);

    row({-1, i(A::RemoveFile), i(A::ClearAll), -1, i(A::Defaults), i(A::ImagePreview)}, add);
    row({i(A::ProcessImages), i(A::PauseProcessing), i(A::EmailImages), i(A::ScreenSaverImages),
         i(A::ZVWizard), -1, i(A::Help)},
        nullptr);
    FToolBar->addWidget(rows);
}

void TMainActions::AssignIcons(const TImageList& large, const TImageList& small) {
    // Both lists' pictures at the same index go into one icon, so Qt can choose the large or the
    // small size. A list whose image at that index is null adds nothing.
    const auto iconAt = [&](int index) {
        QIcon icon;
        for (const TImageList* list : {&large, &small}) {
            const QImage image = list->Image(index);
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    };
    for (const TActionInfo& info : ActionTable)
        Action(info.Id)->setIcon(info.Icon < 0 ? QIcon() : iconAt(info.Icon));
    // The Add button has no action of its own, so it is given AddFile's picture directly.
    if (auto* add = FToolBar->findChild<QToolButton*>(QStringLiteral("AddButton")))
        add->setIcon(iconAt(ActionInfo(TActionId::AddFile).Icon));
    FWindow.setWindowIcon(iconAt(ActionInfo(TActionId::ProcessImages).Icon));
}

TActionState TMainActions::CurrentState() const {
    TActionState state;
    state.Idle = FBusy.StopProcessing();
    state.ClipboardHasFiles = FClipboardHasFiles;
    // Without a list-state source, the list's fields keep TActionState's defaults. The callback
    // runs last and may change any field.
    if (FListState)
        FListState(state);
    return state;
}

void TMainActions::UpdateActions() {
    const TActionState state = CurrentState();
    for (const TActionInfo& info : ActionTable) {
        QAction* action = Action(info.Id);
        const bool enabled = FHasHandler[Index(info.Id)] && IsActionEnabled(info.Rule, state);
        // Only actions whose state changed are touched, which keeps the frequent idle passes
        // cheap.
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
    // Emitted after every pass, even when no action changed.
    emit Updated();
}

void TMainActions::ClipboardChanged() {
    // True when LocalFiles finds at least one file in the clipboard's current data.
    FClipboardHasFiles = !LocalFiles(QGuiApplication::clipboard()->mimeData()).isEmpty();
}
