#pragma once

#include "mainwindow/ActionTable.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class TBusyFlag;
class TImageList;
class TPrompts;

// The window's action list, built from the action table, with the menus and the tool bar that
// show it. Every command runs through an action; the part that carries it out plugs in with
// SetHandler. An action without a handler stays disabled, so nothing offered is a silent no-op.
class TMainActions : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `window` (for their shortcuts), its menu bar and a tool bar.
    TMainActions(QMainWindow& window, TBusyFlag& busy, TPrompts& prompts);

    QAction* Action(TActionId id) const { return FActions[static_cast<int>(id)]; }
    const std::array<QAction*, ActionCount>& List() const { return FActions; }
    // Runs `handler` on the action's trigger; an error it raises reaches the user in the
    // application's error box.
    void SetHandler(TActionId id, std::function<void()> handler);
    bool HasHandler(TActionId id) const { return FHasHandler[static_cast<int>(id)]; }
    // What the rules need beyond the busy flag and the clipboard: the list's entries and
    // selection.
    void SetListState(std::function<void(TActionState&)> source) { FListState = std::move(source); }

    // Evaluates every action's rule in list order; also when the event loop goes idle.
    void UpdateActions();
    TActionState CurrentState() const;

    // The true-colour or plain icons of the two strips.
    void AssignIcons(const TImageList& large, const TImageList& small);

    QToolBar* ToolBar() const { return FToolBar; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QMenu* AddPM() const { return FAddPM; }

signals:
    // After every evaluation of the rules.
    void Updated();

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void ClipboardChanged();

    QMainWindow& FWindow;
    TBusyFlag& FBusy;
    TPrompts& FPrompts;
    std::array<QAction*, ActionCount> FActions{};
    std::array<bool, ActionCount> FHasHandler{};
    std::function<void(TActionState&)> FListState;
    // The clipboard's file list is cached when it changes, so that an idle pass never asks
    // the display server.
    bool FClipboardHasFiles = false;
    QToolBar* FToolBar = nullptr;
    QMenu* FPopupMenu = nullptr;
    QMenu* FAddPM = nullptr;
};
