/*
 * Tests the main window against a sandboxed program folder, a settings object and scripted prompts
 * that record every dialog request. The fixture's SetUp copies the icon strips and creates an
 * empty scanner folder, and MakeForm builds a window that uses the sandbox's INI file unless
 * another path is given. The tests check layout, actions, menus, status panels, the options panel
 * toggle, window placement and what happens on close. Action enabling is refreshed only when the
 * event loop goes idle, so tests that depend on it spin a real loop through RunLoopUntil.
 * Placement tests write INI keys before the window is built and read them back after it closes.
 */
#include "ExpectedActions.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "mainwindow/BusyFlag.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/LinkLabel.h"
#include "mainwindow/ListEntry.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/fastoptions/FastOptionsPanel.h"
#include "mainwindow/ZVMainForm.h"
#include "platform/FontConfig.h"
#include "platform/ShellOpen.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEnterEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ZVTest;

namespace {

// The four strips SetUp copies into the program folder; the no-icon test removes exactly these, so
// the list must name every strip the form loads.
const char* const IconFiles[] = {"xpzvicons32.png", "xpzvicons16.png", "zvicons32.png",
                                 "zvicons16.png"};

// Sorted by name so the result can be compared with Sorted(rule.Enabled) whatever order the
// actions are listed in.
QStringList EnabledActions(const TZVMainForm& form) {
    QStringList names;
    for (const QAction* action : form.Actions().List())
        if (action->isEnabled())
            names << action->objectName();
    names.sort();
    return names;
}

// Runs a real event loop, which goes idle between its events, until the condition holds or
// five seconds have passed. (Processing events in a busy loop never lets it go idle.)
bool RunLoopUntil(const std::function<bool()>& condition) {
    // A condition that already holds returns at once, without starting a loop.
    if (condition())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    // A 10 ms timer re-checks the condition from inside the running loop, so the loop can go idle
    // between polls and deferred updates get their chance to run.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (condition() || clock.elapsed() > 5000)
            loop.quit();
    });
    poll.start();
    loop.exec();
    // The condition is checked again instead of reporting whether time ran out, so a condition met
    // on the last poll still counts.
    return condition();
}

// Turns an unordered set into a sorted list so it compares equal to EnabledActions' output.
QStringList Sorted(const QSet<QString>& set) {
    QStringList names(set.begin(), set.end());
    names.sort();
    return names;
}

// The lines of one section of an INI file, as written.
QStringList SectionLines(const QString& path, const QString& section) {
    // A missing or unreadable file yields an empty list, which the closing test asserts against.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Any header line switches sections. The match ignores case, so "[MAINFORM]" counts as
        // section "MainForm", and any other header sets inside back to false.
        if (trimmed.startsWith(QLatin1Char('[')))
            inside = trimmed.compare(QLatin1Char('[') + section + QLatin1Char(']'),
                                     Qt::CaseInsensitive) == 0;
        else if (inside && !trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

class MainFormTest : public ::testing::Test {
protected:
    // An ASSERT inside the loop returns from SetUp on the first copy that fails, and the test body
    // is then skipped.
    void SetUp() override {
        // The program folder: the icon files and an empty scanner folder.
        for (const char* name : IconFiles)
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_RESOURCES_DIR "/") + QLatin1String(name),
                                    FBox.File(QLatin1String(name))));
        // The trailing slash asks for a folder rather than a file, giving the form an empty
        // scanner folder.
        FBox.Fill({QStringLiteral("twain/")});
    }

    // Ends with a slash so relative names can be appended directly, as the Help test does with
    // "help/index.htm".
    QString Program() const { return FBox.Path() + QLatin1Char('/'); }
    QString Ini() const { return FBox.File(QStringLiteral("Zoravel.ini")); }

    // An empty path means the sandbox's own INI file; the write-failure test passes a path that
    // cannot be created.
    std::unique_ptr<TZVMainForm> MakeForm(const QString& iniPath = {}) {
        return std::make_unique<TZVMainForm>(FSettings, iniPath.isEmpty() ? Ini() : iniPath,
                                             FPrompts, Program());
    }

    // Appends entries photo0.jpg to photo(count-1).jpg. No such files exist on disk; only the list
    // model sees them.
    static void AddEntries(TZVMainForm& form, int count) {
        for (int i = 0; i < count; ++i)
            form.ListView()->Items().Append(
                SplitEntryPath(QStringLiteral("/pictures/photo%1.jpg").arg(i)));
    }

    // The selection is cleared first, so Select(form, 0) leaves nothing selected. Whole rows 0 to
    // count-1 are selected, so count must not exceed the number of entries.
    static void Select(TZVMainForm& form, int count) {
        QItemSelectionModel* selection = form.ListView()->SelectionModel();
        selection->clearSelection();
        for (int i = 0; i < count; ++i)
            selection->select(form.ListView()->Items().index(i, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Writes all six keys of the main-form section and calls UpdateFile so they are on disk before
    // a window is constructed and reads them.
    void WritePlacement(int state, const QRect& bounds, bool optionsVisible = true) {
        TIniFile ini(Ini());
        ini.WriteInteger(MainFormSection, QStringLiteral("WindowState"), state);
        ini.WriteInteger(MainFormSection, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(MainFormSection, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(MainFormSection, QStringLiteral("Width"), bounds.width());
        ini.WriteInteger(MainFormSection, QStringLiteral("Height"), bounds.height());
        ini.WriteBool(MainFormSection, QStringLiteral("FastOptionsVisible"), optionsVisible);
        ini.UpdateFile();
    }

    // The default is a value no test expects, so a missing key fails the comparison instead of
    // passing as 0.
    int ReadPlacementKey(const char* key, int def = -12345) const {
        return TIniFile(Ini()).ReadInteger(MainFormSection, QLatin1String(key), def);
    }

    // The primary screen's size feeds DefaultWindowBounds, which gives the expected default
    // position.
    static QSize Screen() { return QGuiApplication::primaryScreen()->size(); }

    // A fresh sandbox per test, so INI files and scanner folders never leak between tests.
    TSandBox FBox;
    TSettings FSettings;
    // Records each prompt the form shows and replies with the answers queued on it.
    TScriptedPrompts FPrompts;
};

// Checks titles, minimum and default sizes, font, tool-bar geometry, the bottom panel and status
// panels.
TEST_F(MainFormTest, TheWindowIsLaidOutAsDesigned) {
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zoravel Pro"));
    // As low as designed unless the options panel would be cut: the list gives way first.
    EXPECT_EQ(form->minimumWidth(), 760);
    // The minimum height is 350 unless the layout's size hint needs more.
    EXPECT_EQ(form->minimumHeight(), std::max(350, form->minimumSizeHint().height()));
    EXPECT_EQ(form->size(), QSize(768, 530));
    {
        // A second window at the minimum size checks that the options panel keeps its full 151
        // pixels and still ends above the status bar.
        auto low = MakeForm();
        low->resize(760, 350);
        low->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(low.get()));
        const QRect panel(low->FastOptions()->PageControl()->mapTo(low.get(), QPoint(0, 0)),
                          low->FastOptions()->PageControl()->size());
        EXPECT_EQ(panel.height(), 151);
        EXPECT_LE(panel.bottom(), low->statusBar()->geometry().top()) << "the panel is not cut";
    }
    EXPECT_EQ(form->pos(), DefaultWindowBounds(Screen()).topLeft());
    EXPECT_EQ(form->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(form->font().pointSizeF(), 8.0);
    // Where Verdana is absent the window shows fontconfig's choice for it.
    const auto matched = FindInstalledFont(MatchFontFile(QStringLiteral("Verdana"), false, false));
    ASSERT_TRUE(matched.has_value());
    EXPECT_EQ(QFontInfo(form->font()).family(), matched->Family);

    // Tool bar: two rows of 106 x 52 buttons with captions under 32-pixel icons.
    const QStringList rowOne = {QStringLiteral("AddButton"), QStringLiteral("RemoveFileButton"),
                                QStringLiteral("ClearAllButton"), QStringLiteral("DefaultsButton"),
                                QStringLiteral("ImagePreviewButton")};
    const QStringList rowTwo = {
        QStringLiteral("ProcessImagesButton"), QStringLiteral("PauseProcessingButton"),
        QStringLiteral("EmailImagesButton"),   QStringLiteral("ScreenSaverImagesButton"),
        QStringLiteral("ZVWizardButton"),      QStringLiteral("HelpButton")};
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // lastX is reset for each row while rowY carries over, so the first button of row two must sit
    // below row one.
    int lastX = -1;
    int rowY = -1;
    for (const QStringList& row : {rowOne, rowTwo}) {
        lastX = -1;
        for (const QString& name : row) {
            SCOPED_TRACE(name.toStdString());
            auto* button = form->findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->size(), QSize(106, 52));
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            EXPECT_EQ(button->iconSize(), QSize(32, 32));
            EXPECT_TRUE(button->autoRaise());
            EXPECT_GT(button->x(), lastX);
            lastX = button->x();
            if (name == row.first()) {
                EXPECT_GT(button->y(), rowY);
                rowY = button->y();
            } else {
                EXPECT_EQ(button->y(), rowY);
            }
        }
    }
    // Separators of 8 pixels: Add | Remove, Clear all | Options, Wizard | Help.
    const auto gap = [&](const char* left, const char* right) {
        return form->findChild<QToolButton*>(QLatin1String(right))->x() -
               form->findChild<QToolButton*>(QLatin1String(left))->geometry().right() - 1;
    };
    EXPECT_EQ(gap("AddButton", "RemoveFileButton"), 8);
    // Remove and Clear all touch, with no separator between them.
    EXPECT_EQ(gap("RemoveFileButton", "ClearAllButton"), 0);
    EXPECT_EQ(gap("ClearAllButton", "DefaultsButton"), 8);
    EXPECT_EQ(gap("ZVWizardButton", "HelpButton"), 8);

    auto* add = form->findChild<QToolButton*>(QStringLiteral("AddButton"));
    EXPECT_EQ(add->text(), QStringLiteral("Add"));
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add file(s) to the list "));
    // The Add button opens the Add popup, and InstantPopup opens it on press rather than after a
    // hold.
    EXPECT_EQ(add->menu(), form->Actions().AddPM());
    EXPECT_EQ(add->popupMode(), QToolButton::InstantPopup);

    // The bottom panel: the 18-pixel link strip over the preset row, whose controls are not
    // cut, and the 151-pixel options panel.
    const QWidget* presetRow = form->FastOptions()->PresetBar();
    // The preset row must be at least as tall as its combo box wants, so that control is not cut.
    EXPECT_GE(presetRow->height(),
              presetRow->findChild<QWidget*>(QStringLiteral("PresetCB"))->sizeHint().height());
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->height(),
              18 + presetRow->height() + 151);
    EXPECT_EQ(form->FastOptions()->PageControl()->height(), 151);
    // The bottom panel starts below the list's last pixel row, so the two do not overlap.
    EXPECT_GT(form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->y(),
              form->ListView()->geometry().bottom());

    // Status bar: three panels of 250, 150 and 300 pixels.
    const int widths[] = {250, 150, 300};
    for (int i = 0; i < 3; ++i) {
        auto* panel =
            form->statusBar()->findChild<QWidget*>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->width(), widths[i]);
    }
    // Panel texts carry a leading space, as every expected panel string in this file does.
    EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 0 of 0"));
}

// A pixmap stores premultiplied alpha, which rounds the colour of half-transparent pixels.
QImage AsPixmapHoldsIt(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_ARGB32);
}

TEST_F(MainFormTest, ActionsCarryTheirCaptionsShortcutsAndIcons) {
    auto form = MakeForm();
    // The XP strips are the ones compared below, so the test requires that branch.
    ASSERT_TRUE(TZVMainForm::IsXPOrLater());
    const QImage strip32(QStringLiteral(ZV_RESOURCES_DIR "/xpzvicons32.png"));
    const QImage strip16(QStringLiteral(ZV_RESOURCES_DIR "/xpzvicons16.png"));
    // Equal sizes are asserted first so that indexing both lists with i stays in range.
    ASSERT_EQ(static_cast<std::size_t>(form->Actions().List().size()), ExpectedActions().size());
    for (std::size_t i = 0; i < ExpectedActions().size(); ++i) {
        const TExpectedAction& expected = ExpectedActions()[i];
        const QAction* action = form->Actions().List()[i];
        SCOPED_TRACE(expected.Name);
        EXPECT_EQ(action->objectName(), QLatin1String(expected.Name));
        EXPECT_EQ(action->property("Category").toString(), QLatin1String(expected.Category));
        EXPECT_EQ(action->text(), QLatin1String(expected.Caption));
        EXPECT_EQ(action->statusTip(), QLatin1String(expected.Hint));
        EXPECT_EQ(action->shortcuts(), expected.Shortcuts);
        // A negative icon index means the action must have no icon, and the pixmap checks are
        // skipped.
        if (expected.Icon < 0) {
            EXPECT_TRUE(action->icon().isNull());
            continue;
        }
        ASSERT_FALSE(action->icon().isNull());
        const QImage big =
            action->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage small =
            action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // The icon index picks one cell of each strip. For example, index 3 is x 96 to 127 of the
        // large strip and x 48 to 63 of the small one.
        EXPECT_EQ(big, AsPixmapHoldsIt(strip32.copy(expected.Icon * 32, 0, 32, 32)));
        EXPECT_EQ(small, AsPixmapHoldsIt(strip16.copy(expected.Icon * 16, 0, 16, 16)));
    }
    // A tool button shows the icon text, which is checked apart from the caption.
    EXPECT_EQ(form->Action(TActionId::EmailImages)->iconText(), QStringLiteral("Process & Email"));
}

// With all four strips gone the window still builds, shows no icons and raises no prompt.
TEST_F(MainFormTest, WithoutIconFilesTheActionsShowNoIcons) {
    for (const char* name : IconFiles)
        ASSERT_TRUE(QFile::remove(FBox.File(QLatin1String(name))));
    auto form = MakeForm();
    for (const QAction* action : form->Actions().List())
        EXPECT_TRUE(action->icon().isNull()) << action->objectName().toStdString();
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormTest, MenusHoldTheirActionsInOrder) {
    auto form = MakeForm();
    // Separators become "-" so a menu's layout can be compared as one list.
    const auto names = [](const QMenu* menu) {
        QStringList list;
        for (const QAction* action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return list;
    };
    QStringList titles;
    for (const QAction* top : form->menuBar()->actions())
        titles << top->text();
    // The ampersands in the titles are the mnemonics for the Alt keys.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}))
        << "Alt+F, Alt+E and Alt+H open them";
    const QList<QAction*> tops = form->menuBar()->actions();
    EXPECT_EQ(names(tops[0]->menu()), QStringList({"AddFile", "AddFolderAct", "AddTwainFiles", "-",
                                                   "RemoveFile", "ClearAll", "-", "ImagePreview",
                                                   "ImageRotateLeft", "ImageRotateRight"}));
    EXPECT_EQ(names(tops[1]->menu()),
              QStringList({"EditPaste", "EditSelectAll", "-", "ProcessImages", "EmailImages",
                           "ScreenSaverImages", "ZVWizard", "PauseProcessing", "-", "Defaults"}));
    EXPECT_EQ(names(tops[2]->menu()),
              QStringList({"Help", "About", "-", "HelpSupport", "HelpContactUs"}));
    EXPECT_EQ(names(form->Actions().PopupMenu()),
              QStringList({"RemoveFile", "ImagePreview", "-", "EditPaste"}));
    EXPECT_EQ(names(form->Actions().AddPM()),
              QStringList({"AddFile", "AddFolderAct", "AddTwainFiles"}));
    // The Add menu shows the large icons, the list's menu the small ones.
    EXPECT_EQ(form->Actions().AddPM()->style()->pixelMetric(QStyle::PM_SmallIconSize), 32);
    EXPECT_EQ(form->Actions().PopupMenu()->style()->pixelMetric(QStyle::PM_SmallIconSize), 16);
}

// Even with entries and a selection, any action with no handler set stays disabled.
TEST_F(MainFormTest, AnActionWhosePartIsMissingStaysDisabled) {
    auto form = MakeForm();
    AddEntries(*form, 2);
    Select(*form, 1);
    // UpdateActions is called directly, so no event loop is needed before the checks.
    form->UpdateActions();
    QStringList missing;
    for (const TActionInfo& info : ActionTable) {
        const QAction* action = form->Action(info.Id);
        if (!form->Actions().HasHandler(info.Id)) {
            missing << action->objectName();
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
    }
    // The names come out in ActionTable order, since the loop walks that table.
    EXPECT_EQ(missing, QStringList({"AddTwainFiles", "ImagePreview", "EmailImages",
                                    "ScreenSaverImages", "ZVWizard", "Defaults", "About"}));
    // A mail client brings Process && Email.
    form->SetMailer([](const QString&, const QStringList&) {});
    EXPECT_TRUE(form->Action(TActionId::EmailImages)->isEnabled());
}

TEST_F(MainFormTest, RulesAreEvaluatedWhenTheEventLoopGoesIdle) {
    auto form = MakeForm();
    // Every part plugged in, so that each action shows its rule.
    for (const TActionInfo& info : ActionTable)
        if (!form->Actions().HasHandler(info.Id))
            form->Actions().SetHandler(info.Id, [] {});
    for (const TExpectedRule& rule : ExpectedRules()) {
        SCOPED_TRACE(rule.Situation);
        // True means idle: SetStopProcessing(false) is what makes the window busy in the tests
        // below.
        form->SetStopProcessing(rule.State.Idle);
        form->ListView()->Items().Clear();
        AddEntries(*form, rule.State.EntryCount);
        Select(*form, rule.State.SelectedCount);
        if (rule.State.ClipboardHasFiles) {
            // The clipboard takes ownership of the mime data. The file named need not exist; only
            // the URL list is looked at.
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(FBox.File(QStringLiteral("a.jpg")))});
            QGuiApplication::clipboard()->setMimeData(data);
        } else {
            // Plain text replaces any URLs a previous case left on the clipboard.
            QGuiApplication::clipboard()->setText(QStringLiteral("no files here"));
        }
        // The entries, the selection and the clipboard are looked at once the loop idles.
        EXPECT_TRUE(RunLoopUntil([&] { return EnabledActions(*form) == Sorted(rule.Enabled); }))
            << EnabledActions(*form).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(MainFormTest, ASelectionIsSeenOnlyWhenTheLoopIdles) {
    auto form = MakeForm();
    AddEntries(*form, 2);
    QAction* rotate = form->Action(TActionId::ImageRotateLeft);
    // With no selection, rotating has nothing to act on.
    EXPECT_FALSE(rotate->isEnabled());
    Select(*form, 1);
    // Nothing has been handled since the selection changed.
    EXPECT_FALSE(rotate->isEnabled());
    EXPECT_TRUE(RunLoopUntil([&] { return rotate->isEnabled(); }));
}

TEST_F(MainFormTest, BusyFlagRefreshesEveryActionAtOnce) {
    auto form = MakeForm();
    AddEntries(*form, 2);
    Select(*form, 1);
    // Waits for the idle refresh, so the busy switch below starts from a state with
    // selection-dependent actions enabled.
    ASSERT_TRUE(
        RunLoopUntil([&] { return form->Action(TActionId::ImageRotateLeft)->isEnabled(); }));
    // StopProcessing true means nothing is running.
    EXPECT_TRUE(form->StopProcessing());

    // No event is handled between the call and the check.
    form->SetStopProcessing(false);
    EXPECT_FALSE(form->StopProcessing());
    // While busy, only these four actions stay enabled.
    EXPECT_EQ(EnabledActions(*form),
              QStringList({"HelpContactUs", "HelpSupport", "PauseProcessing", "ShowHideOptions"}));
    // The flag is also exposed as a property, and it is updated in the same call.
    EXPECT_FALSE(form->property("StopProcessing").toBool());

    // Stop only asks: the window stays busy until what goes has ended.
    form->Action(TActionId::PauseProcessing)->trigger();
    EXPECT_TRUE(form->Busy().StopAsked());
    EXPECT_FALSE(form->StopProcessing());
    EXPECT_FALSE(form->Action(TActionId::ClearAll)->isEnabled());

    // Its end brings the actions back.
    form->SetStopProcessing(true);
    EXPECT_TRUE(form->StopProcessing());
    EXPECT_TRUE(form->Action(TActionId::ImageRotateLeft)->isEnabled());
    EXPECT_TRUE(form->Action(TActionId::ClearAll)->isEnabled());
    EXPECT_FALSE(form->Action(TActionId::PauseProcessing)->isEnabled());
    EXPECT_FALSE(form->Action(TActionId::EditSelectAll)->isEnabled());
}

TEST_F(MainFormTest, HintsShowInTheFirstStatusPanel) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* process = form->findChild<QToolButton*>(QStringLiteral("ProcessImagesButton"));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->toolTip(), QStringLiteral("Process files from the list"));

    // The mouse enters a tool button.
    QEnterEvent enter(QPointF(5, 5), process->mapToGlobal(QPointF(5, 5)),
                      process->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(process, &enter);
    EXPECT_EQ(form->Status().PanelText(0), QStringLiteral(" Process files from the list"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(process, &leave);
    // Leaving resets the first panel to a single space, not to an empty string.
    EXPECT_EQ(form->Status().PanelText(0), QStringLiteral(" "));

    // A menu item is hovered.
    form->Action(TActionId::EmailImages)->showStatusText(form.get());
    EXPECT_EQ(form->Status().PanelText(0),
              QStringLiteral(" Process and email files from the list"));

    // A hint with a short and a long part shows the long one.
    QStatusTipEvent tip(QStringLiteral("Short|The long part"));
    QApplication::sendEvent(form->ListView()->CurrentView()->viewport(), &tip);
    EXPECT_EQ(form->Status().PanelText(0), QStringLiteral(" The long part"));
    // Nothing else of the status bar is overwritten by a hint.
    EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 0 of 0"));
    // Hints go to the first panel, never to the status bar's temporary message.
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
}

TEST_F(MainFormTest, FileCountAndProgressBarUseTheirPanels) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Status().ShowFileCount(3, 17);
    EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 3 of 17"));
    // The progress bar lives in the status bar and takes exactly the third panel's geometry, 300
    // pixels wide.
    form->Status().ShowProgressBar();
    QProgressBar* bar = form->Status().ProgressBar();
    EXPECT_EQ(bar->parentWidget(), form->statusBar());
    EXPECT_TRUE(bar->isVisible());
    const QWidget* third = form->statusBar()->findChild<QWidget*>(QStringLiteral("StatusPanel2"));
    EXPECT_EQ(bar->geometry(), third->geometry());
    EXPECT_EQ(bar->geometry().width(), 300);

    // A long count widens its panel so that nothing of it is cut.
    auto* count = form->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(count, nullptr);
    EXPECT_GE(count->width(), 150);
    // "Files processed: 1100 of 1100" is wider than the designed 150 pixels, so the panel must
    // grow to fit it.
    form->Status().ShowFileCount(1100, 1100);
    const QString text = form->Status().PanelText(1);
    EXPECT_GE(count->contentsRect().width(), count->fontMetrics().horizontalAdvance(text));
    form->Status().ShowFileCount(1, 2);
    // A short count shrinks the panel back, but only down to its designed width.
    EXPECT_EQ(count->width(), 150) << "never narrower than designed";

    // During a run of 1,100 the count keeps one width and the progress bar stays on the third
    // panel, clear of the count, however far the count has gone.
    form->Status().ShowFileCount(0, 1100);
    form->Status().ShowProgressBar();
    const int runWidth = count->width();
    for (int done : {1, 139, 1100}) {
        form->Status().ShowFileCount(done, 1100);
        // Lets pending layout changes apply before the geometries are compared.
        QApplication::processEvents();
        EXPECT_EQ(count->width(), runWidth) << done;
        EXPECT_GE(count->contentsRect().width(),
                  count->fontMetrics().horizontalAdvance(form->Status().PanelText(1)))
            << done;
        EXPECT_EQ(bar->geometry(), third->geometry()) << done;
        // The bar starts at or right of the count's last pixel column, so it never covers the
        // count.
        EXPECT_GE(bar->geometry().left(), count->geometry().right()) << done;
    }
}

TEST_F(MainFormTest, ShowHideLinkTogglesTheOptionsPanelAndIsRemembered) {
    {
        auto form = MakeForm();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        TLinkLabel* link = form->findChild<TLinkLabel*>(QStringLiteral("ShowHideLabel"));
        auto* up = form->findChild<QWidget*>(QStringLiteral("UpImage"));
        auto* down = form->findChild<QWidget*>(QStringLiteral("DownImage"));
        EXPECT_EQ(link->text(), QStringLiteral("Hide options"));
        EXPECT_TRUE(down->isVisible());
        EXPECT_FALSE(up->isVisible());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

        // Hovering underlines the link and lightens it.
        const QColor plain = link->palette().color(QPalette::WindowText);
        QEnterEvent enter(QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)),
                          link->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().underline());
        EXPECT_NE(link->palette().color(QPalette::WindowText), plain);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), plain);

        // Hiding removes both the pages and the preset row and caps the bottom panel at the
        // 18-pixel link strip.
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_TRUE(form->FastOptions()->PageControl()->isHidden());
        EXPECT_TRUE(form->FastOptions()->PresetBar()->isHidden());
        EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->maximumHeight(), 18);
        EXPECT_EQ(link->text(), QStringLiteral("Show options"));
        EXPECT_TRUE(up->isVisible());
        EXPECT_FALSE(down->isVisible());
        // The panel's real height settles only after layout runs, hence the loop instead of an
        // immediate check.
        EXPECT_TRUE(RunLoopUntil([&] {
            return form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->height() == 18;
        }));

        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_FALSE(form->FastOptions()->PageControl()->isHidden());
        EXPECT_EQ(link->text(), QStringLiteral("Hide options"));
        EXPECT_TRUE(RunLoopUntil([&] {
            return form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->height() ==
                   18 + form->FastOptions()->PresetBar()->height() + 151;
        }));

        // Hidden when the window closes: stored so.
        QTest::mouseClick(link, Qt::LeftButton);
        form->close();
    }
    // The flag is written as an integer, 0 for hidden.
    EXPECT_EQ(ReadPlacementKey("FastOptionsVisible"), 0);
    {
        // A new window reads the stored flag and starts with the panel hidden.
        auto form = MakeForm();
        EXPECT_TRUE(form->FastOptions()->PageControl()->isHidden());
        EXPECT_EQ(form->findChild<TLinkLabel*>(QStringLiteral("ShowHideLabel"))->text(),
                  QStringLiteral("Show options"));
        EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("BottomPanel"))->maximumHeight(), 18);
        // The show/hide link works while busy, too.
        form->SetStopProcessing(false);
        EXPECT_TRUE(form->Action(TActionId::ShowHideOptions)->isEnabled());
        form->Action(TActionId::ShowHideOptions)->trigger();
        EXPECT_FALSE(form->FastOptions()->PageControl()->isHidden());
        form->close();
    }
    EXPECT_EQ(ReadPlacementKey("FastOptionsVisible"), 1);
}

TEST_F(MainFormTest, NormalPlacementIsRestoredAndStored) {
    // A placement within the screen and above the minimum size, so it is applied as stored.
    const QRect stored(12, 20, 770, 470);
    WritePlacement(0, stored);
    auto form = MakeForm();
    EXPECT_EQ(form->windowState(), Qt::WindowNoState);
    EXPECT_EQ(form->pos(), stored.topLeft());
    EXPECT_EQ(form->size(), stored.size());

    // Above the minimum the preset row and the options panel need.
    form->move(30, 40);
    form->resize(780, 450);
    // Closing writes the placement taken from the window's current geometry.
    form->close();
    EXPECT_EQ(ReadPlacementKey("WindowState"), 0);
    EXPECT_EQ(ReadPlacementKey("Left"), 30);
    EXPECT_EQ(ReadPlacementKey("Top"), 40);
    EXPECT_EQ(ReadPlacementKey("Width"), 780);
    EXPECT_EQ(ReadPlacementKey("Height"), 450);
}

TEST_F(MainFormTest, MaximizedPlacementKeepsTheStoredBounds) {
    // State 2 is maximized, and the window is built maximized.
    WritePlacement(2, QRect(1, 2, 900, 700));
    auto form = MakeForm();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // The stored bounds are not applied: the designed ones stand.
    EXPECT_EQ(form->size(), QSize(768, 530));
    EXPECT_EQ(form->pos(), DefaultWindowBounds(Screen()).topLeft());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isMaximized());
    form->close();
    // Closed maximized: the state is written, the bounds are left as they were.
    EXPECT_EQ(ReadPlacementKey("WindowState"), 2);
    EXPECT_EQ(ReadPlacementKey("Left"), 1);
    EXPECT_EQ(ReadPlacementKey("Top"), 2);
    EXPECT_EQ(ReadPlacementKey("Width"), 900);
    EXPECT_EQ(ReadPlacementKey("Height"), 700);
}

TEST_F(MainFormTest, BoundsOffTheDesktopFallBackToTheCentre) {
    // A position far outside any screen is not used: position and size both fall back to the
    // defaults.
    WritePlacement(0, QRect(9000, 9000, 770, 420));
    auto form = MakeForm();
    EXPECT_EQ(form->pos(), DefaultWindowBounds(Screen()).topLeft());
    EXPECT_EQ(form->size(), QSize(768, 530));
}

TEST_F(MainFormTest, ClosingEmptiesTheScannerFolderAndWritesOnlyThePlacement) {
    // Settings saved before the window is built, so the options section has lines to compare.
    FSettings.JPG_QUALITY = 55;
    FSettings.OUTPUT_FORMAT = QStringLiteral("PNG");
    SaveSettings(FSettings, Ini());
    const QStringList optionsBefore = SectionLines(Ini(), OptionsSection);
    ASSERT_FALSE(optionsBefore.isEmpty());
    // Three scanned files that closing must delete.
    FBox.Fill({QStringLiteral("twain/1.bmp"), QStringLiteral("twain/2.bmp"),
               QStringLiteral("twain/3.bmp")});

    auto form = MakeForm();
    EXPECT_EQ(FSettings.JPG_QUALITY, 55);
    // Edits since the last save are not written at close.
    FSettings.JPG_QUALITY = 95;
    FSettings.OUTPUT_FORMAT = QStringLiteral("GIF");
    // What is still going is told to stop.
    form->SetStopProcessing(false);
    form->close();

    EXPECT_TRUE(form->Busy().StopAsked());
    // The scanner folder is emptied, and the check on the next line confirms the folder itself is
    // kept.
    EXPECT_TRUE(QDir(FBox.File(QStringLiteral("twain")))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_TRUE(QFileInfo(FBox.File(QStringLiteral("twain"))).isDir());
    EXPECT_EQ(SectionLines(Ini(), OptionsSection), optionsBefore);
    // Exactly these six keys in this order. The size is the designed one because the window was
    // never resized.
    EXPECT_EQ(SectionLines(Ini(), MainFormSection),
              QStringList({"WindowState=0", "Left=" + QString::number(form->x()),
                           "Top=" + QString::number(form->y()), "Width=768", "Height=530",
                           "FastOptionsVisible=1"}));
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

TEST_F(MainFormTest, APlacementThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
    // A file where the settings' folder should be: nothing can be written there.
    FBox.WriteText(QStringLiteral("blocked"), "a file, not a folder");
    const QString ini = FBox.File(QStringLiteral("blocked/Zoravel.ini"));
    FBox.Fill({QStringLiteral("twain/1.bmp")});
    auto form = MakeForm(ini);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Queues OK for the error message the failed write brings up.
    FPrompts.AnswerMessage(pbOk);
    // Closing still succeeds after the write fails.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(FPrompts.Calls().size(), 1);
    const TMessageRequest& shown = FPrompts.Calls()[0].MessageRequest;
    EXPECT_EQ(shown.Text, QStringLiteral("Unable to write to %1.").arg(ini));
    EXPECT_EQ(shown.Icon, TPromptIcon::Error);
    // The scanner folder is still emptied although the placement could not be written.
    EXPECT_FALSE(QFileInfo::exists(FBox.File(QStringLiteral("twain/1.bmp"))));
}

// An xdg-open on PATH that notes what it was asked to open.
class TFakeOpener {
public:
    // Writes a shell script that prints its first argument, with no newline, into opened.txt, and
    // puts its folder first on PATH. The box is held by reference and must outlive this object.
    explicit TFakeOpener(const TSandBox& box)
        : FBox(box)
        , FOldPath(qgetenv("PATH")) {
        const QString script =
            box.WriteText(QStringLiteral("bin/xdg-open"),
                          QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\n")
                              .arg(box.File(QStringLiteral("opened.txt")))
                              .toUtf8());
        // The script must be executable, or the lookup through PATH would not run it.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", box.File(QStringLiteral("bin")).toLocal8Bit() + ":" + FOldPath);
    }
    // Restores PATH so later tests find the real tools again.
    ~TFakeOpener() { qputenv("PATH", FOldPath); }

    // Empty until the script has run at least once.
    QString Opened() const {
        QFile file(FBox.File(QStringLiteral("opened.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    const TSandBox& FBox;
    QByteArray FOldPath;
};

TEST_F(MainFormTest, HelpSupportAndContactOpenTheirPages) {
    // A separate sandbox keeps the script and its output file out of the program folder.
    TSandBox tools;
    TFakeOpener opener(tools);
    auto form = MakeForm();
    const struct {
        TActionId Action;
        QString Target;
    } cases[] = {
        {TActionId::Help, Program() + QStringLiteral("help/index.htm")},
        {TActionId::HelpSupport, QLatin1String(MakerSite) + QStringLiteral("/support.htm")},
        {TActionId::HelpContactUs, QLatin1String(MakerSite) + QStringLiteral("/contact.htm")},
    };
    for (const auto& c : cases) {
        // A new spy for each case, created before the trigger, so index 0 is this case's signal.
        QSignalSpy finished(&form->ShellOpen(), &TShellOpen::Finished);
        form->Action(c.Action)->trigger();
        // The signal may already have arrived by the time this line runs; otherwise this waits up
        // to 10 s for it.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
        // Expects 0 in the signal's second argument.
        EXPECT_EQ(finished[0][1].toInt(), 0);
        // Exact match is possible because the script writes no trailing newline.
        EXPECT_EQ(opener.Opened(), c.Target);
    }
    // While busy Help waits; the web pages do not.
    form->SetStopProcessing(false);
    EXPECT_FALSE(form->Action(TActionId::Help)->isEnabled());
    EXPECT_TRUE(form->Action(TActionId::HelpSupport)->isEnabled());
}

} // namespace
