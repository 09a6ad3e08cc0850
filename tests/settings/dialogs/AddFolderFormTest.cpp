/*
 * Tests the folder chooser: first its path helpers as plain functions, then the dialog itself,
 * both built directly and run as a modal pick. Modal runs go through WhileShown, which queues a
 * zero-delay timer before the blocking pick call; the timer fires inside the modal loop, finds the
 * active TAddFolderForm, runs the test's actions on it, and expects those actions to close it.
 * TControls looks up the form's widgets by object name. TSandBox supplies real folders on disk,
 * and TScriptedPrompts supplies queued answers for the text queries and message boxes the form
 * raises, and records those calls for checking.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "platform/DesktopFolder.h"
#include "settings/IniFile.h"
#include "settings/dialogs/AddFolderForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ZVTest;

namespace {

// Widget pointers found by object name under the form; each is null if the form has no child of
// that name, and none is owned here.
struct TControls {
    explicit TControls(QWidget* form)
        : Tree(form->findChild<QTreeView*>(QStringLiteral("FolderTree")))
        , NewFolderB(form->findChild<QPushButton*>(QStringLiteral("NewFolderB")))
        , OKButton(form->findChild<QPushButton*>(QStringLiteral("OKButton")))
        , CancelButton(form->findChild<QPushButton*>(QStringLiteral("CancelButton"))) {}
    QTreeView* Tree;
    QPushButton* NewFolderB;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Runs a modal pick and acts on the chooser while it is shown.
template <class TPick>
bool WhileShown(TPick pick, const std::function<void(TAddFolderForm&)>& inside) {
    // Set from the timer, so a pick that returns without ever running an event loop is reported by
    // the EXPECT_TRUE below.
    bool ran = false;
    // A zero-delay timer only fires once an event loop processes events, which is the modal loop
    // that pick() starts, so activeModalWidget is the chooser at that point.
    QTimer::singleShot(0, [&] {
        ran = true;
        auto* form = qobject_cast<TAddFolderForm*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no folder chooser shown";
            return;
        }
        inside(*form);
        // The actions are expected to close the chooser with OK or Cancel; rejecting it here lets
        // pick() return instead of blocking the test.
        if (form->isVisible()) {
            ADD_FAILURE() << "the chooser was left open";
            form->reject();
        }
    });
    // Blocks until the chooser is closed, by the actions above or by the reject.
    const bool result = pick();
    EXPECT_TRUE(ran);
    return result;
}

// Drops the last character of DefaultOutputFolder() so it compares equal with the folder the
// chooser reports as selected.
QString Desktop() {
    QString desktop = DefaultOutputFolder();
    desktop.chop(1);
    return desktop;
}

// An existing folder starts as itself, with any trailing slash and ".." steps removed. A file, a
// missing path or an empty string starts at the desktop, and the root stays "/". FolderWithSlash
// adds a slash only when one is not already there.
TEST(AddFolderForm, StartFolderRules) {
    TSandBox box;
    box.Fill({QStringLiteral("photos/"), QStringLiteral("notes.txt")});
    const QString photos = box.File(QStringLiteral("photos"));
    const struct {
        QString Given;
        QString Start;
    } cases[] = {
        {photos, photos},
        {photos + QStringLiteral("/"), photos},
        {photos + QStringLiteral("/../photos/"), photos},
        {box.File(QStringLiteral("notes.txt")), Desktop()},
        {box.File(QStringLiteral("missing")), Desktop()},
        {QString(), Desktop()},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        // Labels any failure with the input, since the loop body is shared by all cases.
        SCOPED_TRACE(c.Given.toStdString());
        EXPECT_EQ(PickerStartFolder(c.Given), c.Start);
    }
    EXPECT_EQ(FolderWithSlash(photos), photos + QStringLiteral("/"));
    EXPECT_EQ(FolderWithSlash(photos + QStringLiteral("/")), photos + QStringLiteral("/"));
    EXPECT_EQ(FolderWithSlash(QStringLiteral("/")), QStringLiteral("/"));
}

// NewFolderPath joins parent and name without doubling the slash at the root. It refuses empty,
// "." and ".." names and any name containing a slash, and the result then tests false.
TEST(AddFolderForm, NewFolderNameRules) {
    EXPECT_EQ(NewFolderPath(QStringLiteral("/tmp/a"), QStringLiteral("New Folder")),
              QStringLiteral("/tmp/a/New Folder"));
    EXPECT_EQ(NewFolderPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    for (const char* refused : {"", ".", "..", "a/b", "/abs"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(NewFolderPath(QStringLiteral("/tmp/a"), QString::fromUtf8(refused)));
    }
}

// A freshly built form has its desktop row both selected and expanded, OK enabled as the default
// button, and these fixed size, label and indentation values.
TEST(AddFolderForm, OpensAtTheDesktopSelectedAndExpanded) {
    TScriptedPrompts prompts;
    TAddFolderForm form(prompts);
    const TControls controls(&form);
    EXPECT_EQ(form.size(), QSize(268, 301));
    EXPECT_EQ(form.SelectedFolder(), Desktop());
    EXPECT_TRUE(controls.Tree->isExpanded(controls.Tree->currentIndex()));
    EXPECT_TRUE(controls.OKButton->isEnabled());
    EXPECT_TRUE(controls.OKButton->isDefault());
    EXPECT_EQ(controls.NewFolderB->text(), QStringLiteral("&New Folder"));
    EXPECT_EQ(controls.Tree->indentation(), 19);

    // OK and New Folder follow the selection.
    controls.Tree->selectionModel()->clearSelection();
    // With no selection there is no folder to confirm or to create inside, so both buttons are
    // disabled; OpenAt selects again and enables them.
    EXPECT_TRUE(form.SelectedFolder().isEmpty());
    EXPECT_FALSE(controls.OKButton->isEnabled());
    EXPECT_FALSE(controls.NewFolderB->isEnabled());
    form.OpenAt(QStringLiteral("/"));
    EXPECT_EQ(form.SelectedFolder(), QStringLiteral("/"));
    EXPECT_TRUE(controls.OKButton->isEnabled());
    EXPECT_TRUE(controls.NewFolderB->isEnabled());
}

// The tree reads folders in the background; the start folder is in sight once it has.
TEST(AddFolderForm, StartFolderIsInSightOnceTheTreeHasLoaded) {
    TSandBox box;
    // A long name beside the path makes the tree wider than its window.
    box.Fill(
        {QStringLiteral("deep/down/below/here/"), QStringLiteral("deep/down/other/"),
         QStringLiteral("deep/side/"),
         QStringLiteral("deep/down/below/") + QString(120, QLatin1Char('w')) + QLatin1Char('/')});
    const QString start = box.File(QStringLiteral("deep/down/below/here"));
    TScriptedPrompts prompts;
    TAddFolderForm form(prompts);
    const TControls controls(&form);
    // Connected before OpenAt so a directoryLoaded emitted for the start folder's parent cannot be
    // missed.
    QSignalSpy loaded(controls.Tree->model(), SIGNAL(directoryLoaded(QString)));
    form.OpenAt(start);
    form.show();
    // In sight, and its name shown from its start rather than cut at the left.
    const auto inSight = [&] {
        // Besides fitting vertically, the row's left edge must lie in the first half of the
        // viewport, so a horizontal scroll toward the wide sibling name has not hidden the start
        // of the selected name.
        const QRect row = controls.Tree->visualRect(controls.Tree->currentIndex());
        const QRect view = controls.Tree->viewport()->rect();
        return row.top() >= view.top() && row.bottom() <= view.bottom() && row.left() >= 0 &&
               row.left() < view.width() / 2;
    };
    const QString parent = box.File(QStringLiteral("deep/down/below"));
    // The start folder's row exists only after its parent has been read, so the test waits for
    // that load first and then separately for scrolling to bring the row into view.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& signal : loaded)
                if (signal.at(0).toString() == parent)
                    return true;
            return false;
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor(inSight, 10000));
    EXPECT_EQ(form.SelectedFolder(), start);
    // The selected row is reachable only because its parent is expanded.
    EXPECT_TRUE(controls.Tree->isExpanded(controls.Tree->currentIndex().parent()));
    form.hide();
}

// Both the plain call and the program's prompts return the start folder with a "/" when the
// chooser is confirmed at once; New Folder is shown only where it is offered.
TEST(AddFolderForm, ConfirmingTheStartFolderReturnsItWithSlash) {
    // Each of the three pick routes is run with the start path given both with and without a
    // trailing slash, and each confirmed result must end in exactly one slash.
    TSandBox box;
    box.Fill({QStringLiteral("out/")});
    const QString start = box.File(QStringLiteral("out"));
    TScriptedPrompts prompts;
    TFolderTreePrompts program;
    struct TCase {
        const char* Name;
        bool Offered;
        std::function<bool(QString&)> Pick;
    };
    const TCase cases[] = {
        {"PickFolder with New Folder", true,
         [&](QString& path) {
             return PickFolder(prompts, path, QStringLiteral("Select Output Folder"), true);
         }},
        {"PickFolder without New Folder", false,
         [&](QString& path) {
             return PickFolder(prompts, path, QStringLiteral("Select Output Folder"), false);
         }},
        {"program prompts", true,
         [&](QString& path) {
             // The program's prompts take a request of title, path and New Folder flag and return
             // an optional; this lambda adapts that to the same bool-plus-out-parameter shape as
             // PickFolder.
             const std::optional<QString> chosen =
                 program.PickFolder({QStringLiteral("Select Output Folder"), path, true});
             if (chosen)
                 path = *chosen;
             return chosen.has_value();
         }},
    };
    for (const TCase& c : cases) {
        for (const QString& given : {start, start + QStringLiteral("/")}) {
            SCOPED_TRACE(std::string(c.Name) + " " + given.toStdString());
            QString path = given;
            const bool confirmed = WhileShown(
                [&] { return c.Pick(path); },
                [&](TAddFolderForm& form) {
                    const TControls controls(&form);
                    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Output Folder"));
                    EXPECT_EQ(form.SelectedFolder(), start);
                    // isHidden reads the button's own hidden flag, so it checks whether New Folder
                    // was offered rather than whether it is currently on screen.
                    EXPECT_EQ(!controls.NewFolderB->isHidden(), c.Offered);
                    controls.OKButton->click();
                });
            EXPECT_TRUE(confirmed);
            EXPECT_EQ(path, start + QStringLiteral("/"));
        }
    }
}

// Cancelling must hand back the caller's string unchanged, whether it named an existing folder,
// was empty, or named a missing folder.
TEST(AddFolderForm, CancelLeavesTheCallersPath) {
    TSandBox box;
    box.Fill({QStringLiteral("out/"), QStringLiteral("other/")});
    TScriptedPrompts prompts;
    const QString starts[] = {box.File(QStringLiteral("out/")), QString(),
                              box.File(QStringLiteral("gone/"))};
    for (const QString& start : starts) {
        SCOPED_TRACE(start.toStdString());
        QString path = start;
        const bool confirmed = WhileShown(
            [&] { return PickFolder(prompts, path, QStringLiteral("Add Folder"), false); },
            [&](TAddFolderForm& form) {
                // A folder missing or not given leaves the tree at the desktop.
                EXPECT_EQ(form.SelectedFolder(), PickerStartFolder(start));
                // Moving the selection before cancelling makes any leak of the selection into the
                // caller's path show up in the check after the pick.
                form.OpenAt(box.File(QStringLiteral("other")));
                TControls(&form).CancelButton->click();
            });
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(path, start);
    }
}

// TypedFolder trims spaces, drops trailing slashes, resolves ".." steps, accepts a file URL and
// expands "~". A file, a missing path, a bare relative name or an empty string gives an empty
// result.
TEST(AddFolderForm, TypedFolderRules) {
    TSandBox box;
    box.Fill({QStringLiteral("out/"), QStringLiteral("file.txt")});
    const QString out = box.File(QStringLiteral("out"));
    const struct {
        QString Typed, Folder;
    } cases[] = {
        {out, out},
        {out + QStringLiteral("/"), out},
        {QStringLiteral("  ") + out + QStringLiteral("/ "), out},
        {out + QStringLiteral("/../out"), out},
        {QUrl::fromLocalFile(out).toString(), out},
        {QStringLiteral("~"), QDir::cleanPath(QDir::homePath())},
        {box.File(QStringLiteral("file.txt")), QString()},
        {box.File(QStringLiteral("missing")), QString()},
        {QStringLiteral("out"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedFolder(c.Typed), c.Folder) << c.Typed.toStdString();
}

TEST(AddFolderForm, APathTypedOrPastedIsChosen) {
    TSandBox box;
    box.Fill({QStringLiteral("a/b/c/"), QStringLiteral("other/")});
    const QString deep = box.File(QStringLiteral("a/b/c"));
    TScriptedPrompts prompts;
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "typed");
        // Starts elsewhere so the check on the edit's initial text shows that it holds the start
        // folder without its slash.
        QString path = box.File(QStringLiteral("other/"));
        const bool confirmed = WhileShown(
            [&] { return PickFolder(prompts, path, QStringLiteral("Add Folder"), false); },
            [&](TAddFolderForm& form) {
                auto* line = form.findChild<QLineEdit*>(QStringLiteral("FolderEdit"));
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->text(), box.File(QStringLiteral("other")));
                // Selecting everything first makes the typed or pasted text replace the start path
                // rather than append to it.
                line->selectAll();
                if (paste) {
                    QApplication::clipboard()->setText(deep + QStringLiteral("/"));
                    line->paste();
                } else {
                    QTest::keyClicks(line, deep);
                }
                EXPECT_EQ(form.SelectedFolder(), deep);
                const TControls controls(&form);
                EXPECT_EQ(
                    controls.Tree->currentIndex().data(QFileSystemModel::FilePathRole).toString(),
                    deep)
                    << "the tree shows the typed folder";
                // The edit keeps the text as entered, including a pasted trailing slash, while the
                // selection is normalized.
                EXPECT_EQ(line->text(), paste ? deep + QStringLiteral("/") : deep);
                // Not a folder: nothing to confirm.
                QTest::keyClicks(line, QStringLiteral("x"));
                EXPECT_FALSE(controls.OKButton->isEnabled());
                QTest::keyClick(line, Qt::Key_Backspace);
                EXPECT_TRUE(controls.OKButton->isEnabled());
                controls.OKButton->click();
            });
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(path, deep + QStringLiteral("/"));
    }
}

// The chooser's size is stored in the given ini file under its own section, and the existing
// Options section must keep exactly its own key.
TEST(AddFolderForm, ItMayBeResizedAndRemembersItsSize) {
    TSandBox box;
    box.Fill({QStringLiteral("out/")});
    const QString ini = box.File(QStringLiteral("Zoravel.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written in raw bytes with CRLF endings; the file has no Folder Picker entry yet, so no size
    // is read back at first.
    file.write("[Options]\r\nLIST_ICONS=1\r\n");
    file.close();
    EXPECT_FALSE(ReadFolderPickerSize(ini).isValid());
    TScriptedPrompts prompts;
    QSize opened;
    // Two rounds: each resizes and cancels, and the size is stored even though the pick was
    // cancelled.
    for (const QSize wanted : {QSize(520, 430), QSize(700, 320)}) {
        QString path = box.File(QStringLiteral("out"));
        WhileShown(
            [&] {
                return PickFolder(prompts, path, QStringLiteral("Add Folder"), false, nullptr, ini);
            },
            [&](TAddFolderForm& form) {
                opened = form.size();
                EXPECT_TRUE(form.isSizeGripEnabled());
                EXPECT_GT(form.maximumWidth(), form.minimumWidth());
                EXPECT_GT(form.maximumHeight(), form.minimumHeight());
                form.resize(wanted);
                TControls(&form).CancelButton->click();
            });
        EXPECT_EQ(ReadFolderPickerSize(ini), wanted);
    }
    // opened holds the size from the second round, which must equal what the first round left
    // behind.
    EXPECT_EQ(opened, QSize(520, 430)) << "the second opens at the size the first was left";
    const TIniFile stored(ini);
    EXPECT_TRUE(stored.SectionExists(QStringLiteral("Folder Picker")));
    EXPECT_EQ(stored.ReadSection(QStringLiteral("Options")),
              QStringList{QStringLiteral("LIST_ICONS")})
        << "the options keep their keys alone";
}

// Creating a folder must not leave any row, whether old, new or the parent, with an icon that
// differs from an ordinary folder's.
TEST(AddFolderForm, FoldersKeepTheirIconsAfterNewFolder) {
    TSandBox box;
    box.Fill({QStringLiteral("base/one/"), QStringLiteral("base/two/")});
    const QString base = box.File(QStringLiteral("base"));
    TScriptedPrompts prompts;
    TAddFolderForm form(prompts);
    const TControls controls(&form);
    form.OpenAt(base);
    form.show();
    const auto* model = qobject_cast<const QFileSystemModel*>(controls.Tree->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex parent = model->index(base);
    // Rows and their icons exist only after the background read of base finishes with both
    // children.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) == 2; }, 10000));
    const auto iconOf = [&](const QString& folder) {
        return model->index(folder).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    const QImage folderIcon = iconOf(base + QStringLiteral("/one"));
    ASSERT_FALSE(folderIcon.isNull());

    // The queued answer is taken by the name query that New Folder raises.
    prompts.AnswerText(QStringLiteral("three"));
    controls.NewFolderB->click();
    ASSERT_EQ(form.SelectedFolder(), base + QStringLiteral("/three"));
    // Lets the model handle the pending change notifications for the new folder before icons are
    // compared.
    QCoreApplication::processEvents();
    for (const char* name : {"one", "two", "three"})
        EXPECT_EQ(iconOf(base + QLatin1Char('/') + QLatin1String(name)), folderIcon) << name;
    EXPECT_EQ(iconOf(base), folderIcon);
}

// A second folder of an existing name must raise an error box, leave the selection on the parent
// and leave only the first folder on disk.
TEST(AddFolderForm, SecondNewFolderOfTheSameNameFails) {
    TSandBox box;
    box.Fill({QStringLiteral("base/")});
    const QString base = box.File(QStringLiteral("base"));
    TScriptedPrompts prompts;
    TAddFolderForm form(prompts);
    const TControls controls(&form);
    form.OpenAt(base);

    prompts.AnswerText(QStringLiteral("New Folder"));
    controls.NewFolderB->click();
    // Exactly one name query, with the caption, prompt and default name shown to the user.
    const std::vector<TPromptCall> queries = prompts.CallsOf(TPromptCall::QueryText);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].Query.Caption, QStringLiteral("New Folder"));
    EXPECT_EQ(queries[0].Query.Prompt, QStringLiteral("New folder name:"));
    EXPECT_EQ(queries[0].Query.Value, QStringLiteral("New Folder"));
    const QString created = base + QStringLiteral("/New Folder");
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_EQ(form.SelectedFolder(), created);
    EXPECT_TRUE(prompts.CallsOf(TPromptCall::Message).empty());

    // Creating a folder selected it, so base is selected again before the second attempt.
    form.OpenAt(base);
    prompts.AnswerText(QStringLiteral("New Folder"));
    // Queued for the error box that the failed creation is expected to show.
    prompts.AnswerMessage(pbOk);
    controls.NewFolderB->click();
    const std::vector<TPromptCall> messages = prompts.CallsOf(TPromptCall::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].MessageRequest.Text, QStringLiteral("Could not create new folder."));
    EXPECT_EQ(messages[0].MessageRequest.Icon, TPromptIcon::Error);
    EXPECT_EQ(messages[0].MessageRequest.Buttons, pbOk);
    EXPECT_EQ(form.SelectedFolder(), base);
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("New Folder")});
}

// A cancelled name query ends quietly, while each refused name shows the failure message; in every
// case nothing is created and the selection stays put.
TEST(AddFolderForm, NewFolderCancelledOrRefusedCreatesNothing) {
    TSandBox box;
    box.Fill({QStringLiteral("base/")});
    const QString base = box.File(QStringLiteral("base"));
    TScriptedPrompts prompts;
    TAddFolderForm form(prompts);
    form.OpenAt(base);

    prompts.AnswerText(std::nullopt);
    // Calls the handler directly, without going through the button.
    form.NewFolderBClick();
    EXPECT_TRUE(prompts.CallsOf(TPromptCall::Message).empty());
    EXPECT_EQ(form.SelectedFolder(), base);

    int failures = 0;
    for (const char* name : {"", "a/b", ".."}) {
        SCOPED_TRACE(name);
        prompts.AnswerText(QString::fromUtf8(name));
        prompts.AnswerMessage(pbOk);
        form.NewFolderBClick();
        const std::vector<TPromptCall> messages = prompts.CallsOf(TPromptCall::Message);
        // CallsOf returns every message so far, so the count must rise by one for each refused
        // name.
        ASSERT_EQ(messages.size(), size_t(++failures));
        EXPECT_EQ(messages.back().MessageRequest.Text, NewFolderFailedText);
        EXPECT_EQ(form.SelectedFolder(), base);
    }
    // AllEntries checks that no file was created either, not only that no folder was.
    EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
