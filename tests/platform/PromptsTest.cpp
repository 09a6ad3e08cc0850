/*
 * Tests for the prompt layer. The pure helpers (captions from MessageDlg, punctuation from
 * ShowApplicationError, EscapeButton and ToolkitFileFilter) run against TScriptedPrompts, which
 * hands out answers queued beforehand, in order, and records each request in Calls(). The
 * TQtPrompts tests open real Qt dialogs and drive them from a zero-interval QTimer. The timer
 * fires inside the dialog's own modal event loop and returns until a modal widget is active, then
 * stops itself and acts on it. The scripted prompts add a non-fatal failure for a prompt with no
 * answer queued and also for an answer that is never asked for.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <bit>
#include <functional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

TEST(PromptsTest, MessageDialogsAreCaptionedByTheirIcon) {
    // The application name is the caption only for TPromptIcon::None; each other icon has its own
    // word.
    QCoreApplication::setApplicationName(QStringLiteral("Zoravel Pro"));
    const struct {
        TPromptIcon Icon;
        const char* Caption;
    } cases[] = {{TPromptIcon::Warning, "Warning"},
                 {TPromptIcon::Error, "Error"},
                 {TPromptIcon::Information, "Information"},
                 {TPromptIcon::Confirmation, "Confirm"},
                 {TPromptIcon::None, "Zoravel Pro"}};
    for (const auto& c : cases) {
        TScriptedPrompts prompts;
        prompts.AnswerMessage(pbNo);
        EXPECT_EQ(MessageDlg(prompts, QStringLiteral("Go on?"), c.Icon, pbYesNo), pbNo);
        // Exactly one request must reach the prompts, and it carries the icon, buttons and text
        // unchanged.
        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& shown = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(shown.Caption, QString::fromLatin1(c.Caption));
        EXPECT_EQ(shown.Icon, c.Icon);
        EXPECT_EQ(shown.Buttons, pbYesNo);
        EXPECT_EQ(shown.Text, QStringLiteral("Go on?"));
    }
}

TEST(PromptsTest, ApplicationErrorBoxClosesTheSentenceLikeTheToolkit) {
    QCoreApplication::setApplicationName(QStringLiteral("Zoravel Pro"));
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {
        {"ImageMagick library not loaded", "ImageMagick library not loaded."},
        {"Invalid watermark image.", "Invalid watermark image."},
        {"Unable to write to /tmp/x.ini", "Unable to write to /tmp/x.ini."},
        {"Error sending mail (-1)", "Error sending mail (-1)"},
        {"Stopped!", "Stopped!"},
        {"", ""},
    };
    // As the cases show, a period is added only to non-empty text that does not already end in
    // '.', '!' or ')'; "not loaded" gains one and "(-1)" does not.
    for (const auto& c : cases) {
        TScriptedPrompts prompts;
        prompts.AnswerMessage(pbOk);
        ShowApplicationError(prompts, QString::fromLatin1(c.Message));
        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& shown = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(shown.Text, QString::fromLatin1(c.Shown));
        EXPECT_EQ(shown.Caption, QStringLiteral("Zoravel Pro"));
        EXPECT_EQ(shown.Icon, TPromptIcon::Error);
        EXPECT_EQ(shown.Buttons, pbOk);
    }
}

TEST(PromptsTest, DismissingABoxAnswersItsCancellingButton) {
    const struct {
        TPromptButtons Buttons;
        TPromptButton Escape;
    } cases[] = {{pbOk, pbOk},
                 {pbOkCancel, pbCancel},
                 {pbYesNo, pbNo},
                 {pbYesNoCancel, pbCancel},
                 {pbAbort | pbRetry | pbIgnore, pbAbort}};
    // The cases rank the buttons: Cancel wins over No, since pbYesNoCancel gives pbCancel, Abort
    // is chosen from Abort, Retry and Ignore, and a lone Ok is its own escape.
    for (const auto& c : cases)
        EXPECT_EQ(EscapeButton(c.Buttons), c.Escape) << c.Buttons;
}

TEST(PromptsTest, FileFiltersBecomeToolkitFilters) {
    const struct {
        const char* Filter;
        const char* Expected;
    } cases[] = {
        {"All Supported File Types|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;|JPG|*.jpg;*.jpeg|"
         "BMP|*.bmp|GIF|*.gif|PNG|*.png|TIFF|*.tif;*.tiff",
         "All Supported File Types (*.jpg *.jpeg *.bmp *.gif *.png *.tif *.tiff);;JPG (*.jpg "
         "*.jpeg);;BMP (*.bmp);;GIF (*.gif);;PNG (*.png);;TIFF (*.tif *.tiff)"},
        {"Text|*.txt", "Text (*.txt)"},
        {"", ""},
        {"Dangling description", ""},
    };
    // Descriptions and patterns alternate between '|' signs. The ';' inside a pattern list becomes
    // a space, a trailing ';' adds no empty pattern, pairs join with ";;", and a description
    // without patterns yields nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ToolkitFileFilter(QString::fromLatin1(c.Filter)), QString::fromLatin1(c.Expected))
            << c.Filter;
}

TEST(PromptsTest, ScriptedAnswersComeInOrderAndAreRecorded) {
    TScriptedPrompts prompts;
    prompts.AnswerFiles({QStringLiteral("/a.jpg"), QStringLiteral("/b.png")});
    prompts.AnswerFolder(QStringLiteral("/out/"));
    prompts.AnswerColour(QColor(Qt::red));
    prompts.AnswerText(std::nullopt);

    EXPECT_EQ(prompts.OpenFiles({QStringLiteral("Open"), QString(), QString(), true}),
              QStringList({QStringLiteral("/a.jpg"), QStringLiteral("/b.png")}));
    EXPECT_EQ(prompts.PickFolder({QStringLiteral("Add Folder"), QString(), false}),
              QStringLiteral("/out/"));
    EXPECT_EQ(prompts.PickColour(Qt::black), QColor(Qt::red));
    EXPECT_EQ(prompts.QueryText({QStringLiteral("New Folder"), QStringLiteral("New folder name:"),
                                 QStringLiteral("New Folder")}),
              std::nullopt);
    // Calls() keeps the order of the calls, so index 1 is the folder request and index 3 is the
    // text query with its initial value.
    ASSERT_EQ(prompts.Calls().size(), 4);
    EXPECT_EQ(prompts.Calls()[1].FolderRequest.Caption, QStringLiteral("Add Folder"));
    EXPECT_EQ(prompts.Calls()[2].InitialColour, QColor(Qt::black));
    EXPECT_EQ(prompts.Calls()[3].Query.Value, QStringLiteral("New Folder"));
    // All four answers were used, so the destructor has nothing left to report.
    EXPECT_EQ(prompts.PendingAnswers(), 0);
}

TEST(PromptsTest, AnUnscriptedPromptFailsTheTestAndIsCancelled) {
    TPromptButton answer = pbOk;
    // EXPECT_NONFATAL_FAILURE needs the block to produce exactly one non-fatal failure whose
    // message contains the given text.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedPrompts prompts;
            answer = prompts.Message(
                {QStringLiteral("Really?"), QString(), TPromptIcon::Confirmation, pbYesNo});
        },
        "unscripted message: Really?");
    // The unscripted yes/no message still returns pbNo, the button that dismissing the box gives.
    EXPECT_EQ(answer, pbNo);
    // The failure comes from a queued folder answer that is never asked for before the object goes
    // away.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedPrompts prompts;
            prompts.AnswerFolder(QStringLiteral("/x/"));
        },
        "never asked for");
}

// The real message box: the button pressed comes back as ours.
TEST(PromptsTest, TheToolkitMessageBoxAnswersWithThePressedButton) {
    const struct {
        TPromptButtons Buttons;
        QMessageBox::StandardButton Press;
        TPromptButton Expected;
    } cases[] = {{pbYesNo, QMessageBox::Yes, pbYes},
                 {pbYesNo, QMessageBox::No, pbNo},
                 {pbOkCancel, QMessageBox::Cancel, pbCancel},
                 {pbOk, QMessageBox::Ok, pbOk}};
    for (const auto& c : cases) {
        TQtPrompts prompts;
        QStringList offered;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer presser;
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The timer stops before pressing, so its later ticks cannot act on another box; the
            // button texts are read without their '&' shortcut marks.
            presser.stop();
            for (QAbstractButton* b : box->buttons())
                offered << b->text().remove(QLatin1Char('&'));
            icon = box->icon();
            box->button(c.Press)->click();
        });
        presser.start();
        EXPECT_EQ(prompts.Message({QStringLiteral("Question"), QStringLiteral("Confirm"),
                                   TPromptIcon::Confirmation, c.Buttons}),
                  c.Expected);
        // TPromptIcon::Confirmation is shown as QMessageBox::Question, and one button appears per
        // flag set; pbYesNo has two bits and shows two buttons.
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(offered.size(), std::popcount(c.Buttons));
    }
}

TEST(PromptsTest, TheFontDialogKeepsARegularFaceAndAnswersEnterAndEscape) {
    const TFontDialogChoice initial{QFont(QStringLiteral("DejaVu Sans"), 15), Qt::red};
    const struct {
        Qt::Key Key;
        bool Accepted;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        TQtPrompts prompts;
        QTimer presser;
        presser.setInterval(0);
        bool pressed = false;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            presser.stop();
            // The keys go where the user's focus is when the dialog opens.
            QApplication::setActiveWindow(dialog);
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(focus, c.Key);
            pressed = true;
            // A dialog still open after the key would hang the test; close it.
            QTimer::singleShot(0, [dialog = QPointer<QWidget>(dialog)] {
                if (dialog && dialog->isVisible())
                    dialog->close();
            });
        });
        presser.start();
        const std::optional<TFontDialogChoice> chosen = prompts.PickFont(initial);
        ASSERT_TRUE(pressed);
        // Return accepts the dialog and gives a choice; Escape cancels it and gives none.
        EXPECT_EQ(chosen.has_value(), c.Accepted) << c.Key;
        if (chosen) {
            // An accepted choice keeps the family, the 15-point size and the red colour it was
            // opened with, and it stays upright and not bold.
            EXPECT_EQ(chosen->Font.family(), QStringLiteral("DejaVu Sans"));
            EXPECT_FALSE(chosen->Font.italic()) << "a regular face stays regular";
            EXPECT_FALSE(chosen->Font.bold());
            EXPECT_EQ(chosen->Font.styleName(), QStringLiteral("Book"))
                << "neither slanted nor narrow";
            EXPECT_EQ(chosen->Font.pointSize(), 15);
            EXPECT_EQ(chosen->Colour, QColor(Qt::red));
        }
    }
}

TEST(PromptsTest, TheOpenPictureDialogPreviewsAndReturnsWhereItWasLeft) {
    TSandBox box;
    const QString photo = box.WriteImage(QStringLiteral("pictures/photo.png"), 400, 200);
    const QString other = box.WriteImage(QStringLiteral("elsewhere/b.png"), 10, 10);
    TQtPrompts prompts;
    const auto open = [&](const std::function<void(QFileDialog&)>& act) {
        QTimer driver;
        driver.setInterval(0);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            driver.stop();
            act(*dialog);
        });
        driver.start();
        // Each call runs one dialog: the timer hands it to act, and OpenFiles returns what that
        // dialog was left with.
        return prompts.OpenFiles({QStringLiteral("Add"), QStringLiteral("PNG|*.png"), {}, true});
    };
    QString openedIn;
    const QStringList chosen = open([&](QFileDialog& dialog) {
        dialog.setDirectory(QFileInfo(photo).absolutePath());
        auto* preview = dialog.findChild<QLabel*>(QStringLiteral("PicturePreview"));
        ASSERT_NE(preview, nullptr);
        // The folder is read in the background; the file can be chosen once it is listed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog.selectFile(photo);
                return !preview->pixmap().isNull();
            },
            5000));
        // The 400 by 200 picture is shown 172 pixels wide.
        EXPECT_EQ(preview->pixmap().width(), 172) << "the picture fitted into the pane";
        auto* names = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(names, nullptr);
        EXPECT_GE(names->header()->sectionSize(0), 300) << "names are readable";
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(chosen, QStringList{photo});
    // The next dialog opens where this one was left.
    open([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    // The second dialog opened in the folder of the accepted photo, not in the folder of the other
    // picture, which was never visited.
    EXPECT_EQ(openedIn, QFileInfo(photo).absolutePath());
    EXPECT_NE(openedIn, QFileInfo(other).absolutePath());
}

} // namespace
