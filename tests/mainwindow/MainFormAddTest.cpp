// Adding images to the real main window: the actions, drops, paste, the command line and the
// file-list message from another process.
#include "MainFormHarness.h"
#include "mainwindow/ImageListView.h"
#include "mainwindow/ListPictures.h"
#include "mainwindow/MainActions.h"
#include "platform/FileListChannel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ZVTest;

namespace {

// Turns local paths into file URLs, in order, for the mime data used by drops and the clipboard.
QList<QUrl> FileUrls(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// Sends one file-list message of raw text and returns the answer (empty when none came).
QByteArray SendRawMessage(const QString& socketPath, const QByteArray& text) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // If no server accepts within three seconds, the answer is empty.
    if (!socket.waitForConnected(3000))
        return {};
    // The 12-byte header is all zeros except for the text length, a little-endian 32-bit count at
    // offset 8. The text follows as given, so even odd text reaches the server unchanged.
    QByteArray header(12, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), header.data() + 8);
    socket.write(header + text);
    // The wait ends when four answer bytes are there or the server drops the connection. In the
    // second case read returns whatever is left, which may be nothing.
    const bool answered = QTest::qWaitFor(
        [&] {
            return socket.bytesAvailable() >= 4 || socket.state() == QLocalSocket::UnconnectedState;
        },
        10000);
    return answered ? socket.read(4) : QByteArray();
}

// A socket file as a crash leaves it: bound, never listened on, never removed.
bool LeaveStaleSocket(const QString& path) {
    // Binding creates the socket file. Closing the descriptor without listening or unlinking
    // leaves a file that no process answers on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The zero-initialised address means the copied name is followed by a zero byte, as long as
    // the name is shorter than sun_path.
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    // Success needs both a good bind and the file still being there afterwards.
    return bound && QFileInfo::exists(path);
}

// Builds on the main-window harness with helpers for pictures of exact sizes, a folder tree with
// looping links, and a socket path inside this test's sandbox.
class MainFormAddTest : public TMainFormHarness {
protected:
    // A real picture grown to exactly `bytes` by bytes after its end, which readers ignore.
    QString WritePicture(const QString& relative, qint64 bytes) {
        // The 4x3 picture is written first and then padded with zero bytes. bytes must be at least
        // the picture's own size, which the EXPECT_LE checks before the padding is written.
        const QString path = FBox.WriteImage(relative, 4, 3);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::Append));
        EXPECT_LE(file.size(), bytes) << path.toStdString();
        file.write(QByteArray(bytes - file.size(), '\0'));
        return path;
    }
    // A folder tree with hidden files and two links that lead back into the walk.
    QString MakeTree() {
        // a.jpg is padded to 1536 bytes so it shows as "2 KB"; .hidden holds 512 bytes, which
        // shows as "0 KB".
        WritePicture(QStringLiteral("tree/a.jpg"), 1536);
        FBox.WriteText(QStringLiteral("tree/.hidden"), QByteArray(512, 'h'));
        FBox.WriteImage(QStringLiteral("tree/sub/b.png"), 40, 30);
        FBox.WriteText(QStringLiteral("tree/sub/.secret/c.txt"), "c");
        FBox.Fill({QStringLiteral("tree/empty/")});
        // back points to the tree's top, and here points to "." inside sub. Either link would loop
        // if it were followed.
        EXPECT_TRUE(QFile::link(FBox.File(QStringLiteral("tree")),
                                FBox.File(QStringLiteral("tree/sub/back"))));
        EXPECT_TRUE(QFile::link(QStringLiteral("."), FBox.File(QStringLiteral("tree/sub/here"))));
        return FBox.File(QStringLiteral("tree"));
    }
    // These are the four files that walking MakeTree's tree must give, hidden ones included. The
    // empty folder and both links add nothing.
    QStringList TreeFiles() const {
        return {FBox.File(QStringLiteral("tree/a.jpg")), FBox.File(QStringLiteral("tree/.hidden")),
                FBox.File(QStringLiteral("tree/sub/b.png")),
                FBox.File(QStringLiteral("tree/sub/.secret/c.txt"))};
    }
    // The socket file sits in the sandbox, so each test has its own.
    QString SocketPath() const { return FBox.File(QStringLiteral("TZVMainForm")); }
};

// In the thumbnail style, more than 100 paths make the form ask once whether to load simple icons.
// Yes gives every row the picture for its type, and No loads thumbnails. Exactly 100 paths are
// never asked about, and neither is the details style.
TEST_F(MainFormAddTest, ManyPathsInTheThumbnailStyleAskForSimpleIcons) {
    QStringList pictures;
    for (int i = 0; i < 101; ++i)
        pictures << FBox.WriteImage(QStringLiteral("many/%1.png").arg(i), 12, 9);
    const struct {
        const char* Situation;
        int Style;
        int Count;
        std::optional<TPromptButton> Answer;
        bool Thumbnails;
    } cases[] = {
        {"101 paths, simple icons chosen", ListStyleThumbnails, 101, pbYes, false},
        {"101 paths, thumbnails chosen", ListStyleThumbnails, 101, pbNo, true},
        {"100 paths are not asked about", ListStyleThumbnails, 100, std::nullopt, true},
        {"the details style never asks", ListStyleDetails, 101, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Situation);
        // The settings are written before MakeForm, so the new form starts in this case's list
        // style.
        WriteStartSettings([&](TSettings& s) { s.LIST_ICONS = static_cast<quint8>(c.Style); });
        TScriptedPrompts prompts;
        auto form = MakeForm(prompts);
        // An answer is queued only when a prompt is expected; otherwise the number of calls must
        // stay at zero.
        if (c.Answer)
            prompts.AnswerMessage(*c.Answer);
        form->AddFiles(pictures.mid(0, c.Count));

        ASSERT_EQ(prompts.Calls().size(), c.Answer ? 1 : 0);
        if (c.Answer) {
            const TMessageRequest& asked = prompts.Calls()[0].MessageRequest;
            EXPECT_EQ(asked.Text, QStringLiteral("You have more than 100 files.\n\r"
                                                 "Loading thumbnails could take a while.\n\r"
                                                 "Do you want to load simple icons instead?"));
            EXPECT_EQ(asked.Icon, TPromptIcon::Warning);
            EXPECT_EQ(asked.Buttons, pbYesNo);
        }
        EXPECT_EQ(EntryPaths(*form), pictures.mid(0, c.Count));
        // A thumbnail stands behind the two placeholders; otherwise the picture by type.
        const TListPictures& pictureLists = form->ListView()->Pictures();
        // The thumbnail list starts with two placeholders, so row r's thumbnail sits at index 2+r.
        // With 101 thumbnails the count is 103.
        EXPECT_EQ(pictureLists.ThumbIL.Count(), 2 + (c.Thumbnails ? c.Count : 0));
        for (int row = 0; row < c.Count; ++row) {
            const int index = form->ListView()->Items().Entry(row).ImageIndex;
            EXPECT_EQ(index, c.Thumbnails ? 2 + row : ImagePicture) << "row " << row;
        }
        // Panel 1 counts processed files out of those listed; none have been processed yet.
        EXPECT_EQ(form->Status().PanelText(1),
                  QStringLiteral(" Files processed: 0 of %1").arg(c.Count));
        // Once the add is over the form is idle again and its progress bar is hidden.
        EXPECT_TRUE(form->StopProcessing());
        EXPECT_FALSE(form->Status().ProgressBar()->isVisible());
    }
}

// While StopProcessing is false the form is busy. Files from AddFiles and from a drop wait without
// a prompt and come in only once the form is idle.
TEST_F(MainFormAddTest, FilesComingWhileTheWindowIsBusyWaitUntilItIsIdle) {
    const QString first = FBox.WriteImage(QStringLiteral("first.png"), 10, 10);
    const QStringList files = {FBox.WriteImage(QStringLiteral("a.png"), 10, 10),
                               FBox.WriteImage(QStringLiteral("b.png"), 10, 10)};
    const QString dropped = FBox.WriteImage(QStringLiteral("folder/c.png"), 10, 10);
    const QString refused = FBox.WriteText(QStringLiteral("folder/d.png"), "no picture");
    auto form = MakeForm({first});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // This marks the form busy, as if a long job were running.
    form->SetStopProcessing(false);

    form->AddFiles(files);
    QMimeData data;
    data.setUrls(FileUrls({FBox.File(QStringLiteral("folder"))}));
    ASSERT_TRUE(DropOnList(*form, data));

    // Nothing comes in while busy, and nothing is asked; the busy state stays its owner's.
    EXPECT_EQ(EntryPaths(*form), QStringList{first});
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
    EXPECT_FALSE(form->StopProcessing());
    // The pause action stays enabled, because the busy state belongs to whoever set it, not to the
    // waiting adds.
    EXPECT_TRUE(form->Action(TActionId::PauseProcessing)->isEnabled());

    // Idle again, the waiting files come in, in the order they came; the unreadable one is
    // named then, in the one message.
    FPrompts.AnswerMessage(pbOk);
    // Going idle lets the waiting adds run. They arrive later, so the test waits for four entries.
    form->SetStopProcessing(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->EntryCount() == 4; }, 10000));
    // The two files come in after first, in the order given, and the dropped folder adds only
    // c.png, since d.png is text named like a picture.
    EXPECT_EQ(EntryPaths(*form), (QStringList{first, files[0], files[1], dropped}));
    ASSERT_EQ(FPrompts.Calls().size(), 1);
    EXPECT_TRUE(FPrompts.Calls()[0].MessageRequest.Text.contains(refused));
    EXPECT_TRUE(form->StopProcessing());
}

// Only files named as pictures that cannot be read are refused; the .txt file is added. The one
// warning starts with a count line and then names each refused file with its reason.
TEST_F(MainFormAddTest, FilesNamedAsPicturesThatNoFormatReadsAreNamedInOneMessage) {
    const QString good = FBox.WriteImage(QStringLiteral("mixed/good.png"), 10, 10);
    // A bare JPEG XL code stream: its two signature bytes and a little more.
    const QString jxl =
        FBox.WriteText(QStringLiteral("mixed/photo.jxl"), QByteArray("\xFF\x0A\x00\x00", 4));
    const QString webp = FBox.WriteText(QStringLiteral("mixed/notes.webp"), "plain text\n");
    const QString document = FBox.WriteText(QStringLiteral("mixed/readme.txt"), "plain text\n");
    auto form = MakeForm();
    // The folder answer and the message answer are used in the order the form asks for them.
    FPrompts.AnswerFolder(FBox.File(QStringLiteral("mixed")));
    FPrompts.AnswerMessage(pbOk);
    form->Action(TActionId::AddFolderAct)->trigger();

    QStringList entries = EntryPaths(*form);
    // The entries are sorted, because the walk order is not under test here.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{good, document}));
    QList<TMessageRequest> messages;
    for (const TPromptCall& call : FPrompts.Calls())
        if (call.Kind == TPromptCall::Message)
            messages << call.MessageRequest;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].Icon, TPromptIcon::Warning);
    const QStringList lines = messages[0].Text.split(QLatin1Char('\n'));
    // There is one count line plus one line for each of the two refused files.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("These 2 files were not added:"));
    EXPECT_TRUE(lines.contains(QStringLiteral("%1 (JPEG XL pictures cannot be read)").arg(jxl)));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("%1 (not a picture format that can be read)").arg(webp)));
}

// Dropping the tree, a single file and a missing path adds every tree file once, hidden ones
// included, then the single file. The missing path is dropped without a prompt, and both list
// styles must behave the same.
TEST_F(MainFormAddTest, ADroppedFolderAddsEveryFileBelowItOnceHiddenOnesIncluded) {
    const QString tree = MakeTree();
    const QString single = FBox.WriteImage(QStringLiteral("other/f.bmp"), 8, 8);
    for (const int style : {ListStyleThumbnails, ListStyleDetails}) {
        SCOPED_TRACE(style);
        WriteStartSettings([&](TSettings& s) { s.LIST_ICONS = static_cast<quint8>(style); });
        auto form = MakeForm();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

        // Text without files is not taken.
        QMimeData text;
        text.setText(QStringLiteral("just words"));
        // A drop that carries only text and no file URLs is refused.
        EXPECT_FALSE(DropOnList(*form, text));

        QMimeData files;
        files.setUrls(FileUrls({tree, single, FBox.File(QStringLiteral("other/none.jpg"))}));
        ASSERT_TRUE(DropOnList(*form, files));

        const QStringList paths = EntryPaths(*form);
        // That is four tree files plus the single file; the missing path is not listed.
        ASSERT_EQ(paths.size(), 5) << paths.join(QLatin1Char('\n')).toStdString();
        // Every file of the tree once, in the order the file system gives, then the single
        // file.
        QStringList fromTree = paths.mid(0, 4);
        fromTree.sort();
        QStringList expected = TreeFiles();
        expected.sort();
        EXPECT_EQ(fromTree, expected);
        EXPECT_EQ(paths.last(), single);
        // Depth first: the subfolder's files stand together.
        const auto row = [&](const char* relative) {
            return paths.indexOf(FBox.File(QLatin1String(relative)));
        };
        EXPECT_EQ(std::abs(row("tree/sub/b.png") - row("tree/sub/.secret/c.txt")), 1);

        // ".hidden" has an empty name and the type "hidden". Its 512 bytes are half a kilobyte,
        // which rounds to the even "0 KB", while ByteSize keeps 512.
        const TListEntry& hidden = form->ListView()->Items().Entry(row("tree/.hidden"));
        EXPECT_EQ(hidden.Name, QString());
        EXPECT_EQ(hidden.Type, QStringLiteral("hidden"));
        EXPECT_EQ(hidden.Size, QStringLiteral("0 KB"));
        EXPECT_EQ(hidden.ByteSize, QStringLiteral("512"));
        EXPECT_EQ(form->ListView()->Items().Entry(row("tree/a.jpg")).Size, QStringLiteral("2 KB"));
        EXPECT_EQ(form->Status().PanelText(1), QStringLiteral(" Files processed: 0 of 5"));
        EXPECT_TRUE(form->StopProcessing());
    }
    // No prompt appeared in either style, even though a missing path was dropped.
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

// Paste takes the clipboard's file URLs in order, skips the missing file and expands the folder.
// It then empties the clipboard, so the Paste action turns off.
TEST_F(MainFormAddTest, PasteAddsTheClipboardsFilesAndEmptiesIt) {
    const QString tree = MakeTree();
    const QString single = FBox.WriteImage(QStringLiteral("other/f.bmp"), 8, 8);
    auto form = MakeForm();
    QAction* paste = form->Action(TActionId::EditPaste);

    // The clipboard takes ownership of the mime data, so it is never deleted here.
    auto* data = new QMimeData;
    data->setUrls(FileUrls({single, FBox.File(QStringLiteral("missing.png")), tree}));
    QGuiApplication::clipboard()->setMimeData(data);
    // Clipboard changes can arrive late, so UpdateActions is polled until Paste becomes enabled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->UpdateActions();
            return paste->isEnabled();
        },
        5000));
    paste->trigger();

    const QStringList paths = EntryPaths(*form);
    ASSERT_EQ(paths.size(), 5) << paths.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(paths.first(), single);
    QStringList fromTree = paths.mid(1);
    fromTree.sort();
    QStringList expected = TreeFiles();
    expected.sort();
    EXPECT_EQ(fromTree, expected);

    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    // An emptied clipboard may report no data at all or data with no formats; both count as empty.
    EXPECT_TRUE(!left || left->formats().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            form->UpdateActions();
            return !paste->isEnabled();
        },
        5000));
}

// Command-line arguments become entries as they are. Only a leading "shell" is dropped; a folder
// stays one entry and is not expanded; missing paths and duplicates are kept. Sizes round half to
// even: 512 bytes gives "0 KB" and 2560 gives "2 KB".
TEST_F(MainFormAddTest, TheCommandLineAddsItsArgumentsAsTheyAre) {
    const QString a = WritePicture(QStringLiteral("pics/a.jpg"), 1536);
    const QString small = WritePicture(QStringLiteral("pics/small.bmp"), 512);
    const QString large = WritePicture(QStringLiteral("pics/large.png"), 2560);
    const QString folder = FBox.File(QStringLiteral("pics"));
    const QString gone = FBox.File(QStringLiteral("pics/gone.jpg"));
    const struct {
        const char* Situation;
        QStringList Arguments;
        QStringList Entries;
        QStringList Sizes;
    } cases[] = {
        {"a leading shell is skipped", {"shell", a}, {a}, {"2 KB"}},
        {"a later shell is a path", {a, "shell"}, {a, "shell"}, {"2 KB", "0 KB"}},
        {"the comparison is exact", {"Shell", a}, {"Shell", a}, {"0 KB", "2 KB"}},
        {"halves go to even", {small, a, large}, {small, a, large}, {"0 KB", "2 KB", "2 KB"}},
        {"a folder is one entry", {folder}, {folder}, {"0 KB"}},
        {"a vanished file and the next", {gone, a}, {gone, a}, {"0 KB", "2 KB"}},
        {"the same file twice", {a, a}, {a, a}, {"2 KB", "2 KB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Situation);
        auto form = MakeForm(c.Arguments);
        EXPECT_EQ(EntryPaths(*form), c.Entries);
        QStringList sizes;
        for (const TListEntry& entry : form->ListView()->Items().Entries())
            sizes << entry.Size;
        EXPECT_EQ(sizes, c.Sizes);
        EXPECT_EQ(form->Status().PanelText(1),
                  QStringLiteral(" Files processed: 0 of %1").arg(c.Entries.size()));
        EXPECT_TRUE(form->StopProcessing());
    }
    // None of the cases opened a prompt.
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

// AddFile adds the dialog's files in the order the dialog returns them, and an empty answer adds
// nothing. AddFolder walks the returned folder even with a trailing slash, and a cancelled folder
// dialog adds nothing.
TEST_F(MainFormAddTest, AddFileAndAddFolderAddWhatTheDialogsReturn) {
    const QString a = FBox.WriteImage(QStringLiteral("pics/a.png"), 10, 10);
    const QString b = FBox.WriteImage(QStringLiteral("pics/b.png"), 10, 10);
    const QString tree = MakeTree();
    auto form = MakeForm();

    FPrompts.AnswerFiles({b, a});
    form->Action(TActionId::AddFile)->trigger();
    FPrompts.AnswerFiles({});
    form->Action(TActionId::AddFile)->trigger();
    EXPECT_EQ(EntryPaths(*form), QStringList({b, a}));

    FPrompts.AnswerFolder(tree + QLatin1Char('/'));
    form->Action(TActionId::AddFolderAct)->trigger();
    FPrompts.AnswerFolder(std::nullopt);
    form->Action(TActionId::AddFolderAct)->trigger();
    QStringList fromTree = EntryPaths(*form).mid(2);
    fromTree.sort();
    QStringList expected = TreeFiles();
    expected.sort();
    EXPECT_EQ(fromTree, expected);

    // There were two file dialogs and then two folder dialogs, so index 2 is the first folder
    // request.
    ASSERT_EQ(FPrompts.Calls().size(), 4);
    const TOpenFileRequest& open = FPrompts.Calls()[0].OpenRequest;
    // The filter alternates captions and patterns, separated by '|'.
    EXPECT_EQ(open.Filter,
              QStringLiteral(
                  "All Supported File Types|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;*.webp;"
                  "*.heic;*.heif;*.avif;|JPG|*.jpg;*.jpeg|BMP|*.bmp|GIF|*.gif|PNG|*.png|"
                  "TIFF|*.tif;*.tiff|WebP|*.webp|HEIC|*.heic;*.heif|AVIF|*.avif"));
    EXPECT_TRUE(open.Multiple);
    const TFolderRequest& folder = FPrompts.Calls()[2].FolderRequest;
    EXPECT_EQ(folder.Caption, QStringLiteral("Add Folder"));
    EXPECT_TRUE(folder.StartFolder.isEmpty());
    EXPECT_FALSE(folder.AllowNewFolder);
}

// A Stop posted before the add is seen after the first entry, giving 1. One posted at progress 5
// or 200 is seen after 201 entries, and one at 395 after 401. At 445 the add finishes first and
// lists all 450 paths.
TEST_F(MainFormAddTest, StopDuringALongAddEndsAtTheNextMultipleOf200) {
    QStringList paths;
    // The paths need not exist, and the details style loads no thumbnails.
    for (int i = 0; i < 450; ++i)
        paths << FBox.File(QStringLiteral("long/%1.jpg").arg(i));
    WriteStartSettings([](TSettings& s) { s.LIST_ICONS = ListStyleDetails; });
    const struct {
        int StopGivenAt; // the progress position at which Stop is given; -1 before the add
        int Entries;
    } cases[] = {{-1, 1}, {5, 201}, {200, 201}, {395, 401}, {445, 450}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StopGivenAt);
        auto form = MakeForm();
        QAction* stop = form->Action(TActionId::PauseProcessing);
        // A zero-delay single shot posts the trigger, so it runs only when the add next processes
        // events.
        const auto giveStop = [stop] { QTimer::singleShot(0, stop, &QAction::trigger); };
        if (c.StopGivenAt < 0)
            giveStop();
        // When the progress bar reaches this case's value, a Stop is posted from inside the add.
        QObject::connect(form->Status().ProgressBar(), &QProgressBar::valueChanged, form.get(),
                         [&](int value) {
                             if (value == c.StopGivenAt)
                                 giveStop();
                         });
        form->AddFiles(paths);

        EXPECT_EQ(EntryPaths(*form), paths.mid(0, c.Entries));
        EXPECT_TRUE(form->StopProcessing());
        EXPECT_FALSE(form->Status().ProgressBar()->isVisible());
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(form->Action(TActionId::AddFile)->isEnabled());
        EXPECT_EQ(form->Status().PanelText(1),
                  QStringLiteral(" Files processed: 0 of %1").arg(c.Entries));
        // A Stop given after the last pause finds the add over and changes nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->StopProcessing());
        EXPECT_EQ(form->EntryCount(), c.Entries);
    }
}

// A sender process sends the paths over the socket. The form adds them, leaves the minimized state
// and runs the wizard action once, and only then answers. So the sender is still running when the
// wizard runs, and all five entries are already there.
TEST_F(MainFormAddTest, AMessageFromAnotherProcessIsHandledBeforeItsSenderGoesOn) {
    const QString a = FBox.WriteImage(QStringLiteral("pics/a.png"), 10, 10);
    const QString tree = MakeTree();
    auto form = MakeForm({}, SocketPath());
    ASSERT_TRUE(form->FileListServing());
    form->showMinimized();
    ASSERT_TRUE(form->isMinimized());

    QProcess client;
    int wizards = 0;
    bool senderWaited = false;
    int entriesAtWizard = -1;
    // The wizard handler is replaced so the test can record the count, the sender's state and the
    // entries at that moment.
    form->Actions().SetHandler(TActionId::ZVWizard, [&] {
        ++wizards;
        senderWaited = client.state() == QProcess::Running;
        entriesAtWizard = form->EntryCount();
    });
    QSignalSpy finished(&client, &QProcess::finished);
    // The arguments are the socket path followed by the paths to send.
    client.start(QStringLiteral(ZV_SEND_FILE_LIST),
                 {SocketPath(), a, tree, FBox.File(QStringLiteral("nothing.jpg"))});
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);

    const QStringList paths = EntryPaths(*form);
    // That is a plus the four tree files; nothing.jpg does not exist and is dropped.
    ASSERT_EQ(paths.size(), 5) << paths.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(paths.first(), a);
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(senderWaited) << "the sender went on before the window had handled the message";
    EXPECT_EQ(entriesAtWizard, 5);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(FPrompts.Calls().isEmpty());

    // The window serves until it closes.
    form->close();
    EXPECT_FALSE(form->FileListServing());
    EXPECT_FALSE(SendFileList({a}, SocketPath(), 500));
}

// Forty senders connect at once, and each waits for its own answer. Every sender must exit with 0
// and every image must be listed, so no message is lost while another's files are being added.
TEST_F(MainFormAddTest, MessagesThatComeWhileFilesAreAddedAreAllTaken) {
    auto form = MakeForm({}, SocketPath());
    ASSERT_TRUE(form->FileListServing());
    QStringList images;
    std::vector<std::unique_ptr<QProcess>> senders;
    for (int i = 0; i < 40; ++i) {
        images << FBox.WriteImage(QStringLiteral("many/%1.png").arg(i), 10, 10);
        senders.push_back(std::make_unique<QProcess>());
        senders.back()->start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), images.last()});
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(senders.begin(), senders.end(), [](const auto& sender) {
                return sender->state() == QProcess::NotRunning;
            });
        },
        60000));
    for (const auto& sender : senders)
        EXPECT_EQ(sender->exitCode(), 0);
    QStringList listed = EntryPaths(*form);
    listed.sort();
    images.sort();
    // The listed paths and the images are sorted, so arrival order does not matter.
    EXPECT_EQ(listed, images) << "every sender was answered only after its file was listed";
}

// Only '>'-terminated paths count, and a zero byte ends the text. The wizard runs only when
// something was added, yet every message, even an empty one, gets a four-byte zero answer.
TEST_F(MainFormAddTest, MessageTextsAddTheirFinishedPathsOnly) {
    const QString a = FBox.WriteImage(QStringLiteral("pics/a.png"), 10, 10);
    const QString b = FBox.WriteImage(QStringLiteral("pics/b.png"), 10, 10);
    const QString tree = MakeTree();
    const struct {
        const char* Situation;
        QByteArray Text;
        int Entries; // a first, then the tree's files
        int Wizards;
    } cases[] = {
        {"a file, a folder, an unterminated path", (a + ">" + tree + ">" + b).toUtf8(), 5, 1},
        {"a zero byte ends the text", (a + ">").toUtf8() + '\0' + (b + ">").toUtf8(), 1, 1},
        {"nothing that exists", (FBox.File("none.jpg") + ">").toUtf8(), 0, 0},
        {"an empty text", QByteArray(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Situation);
        auto form = MakeForm({}, SocketPath());
        ASSERT_TRUE(form->FileListServing());
        int wizards = 0;
        form->Actions().SetHandler(TActionId::ZVWizard, [&] { ++wizards; });
        EXPECT_EQ(SendRawMessage(SocketPath(), c.Text), QByteArray(4, '\0'));
        const QStringList paths = EntryPaths(*form);
        ASSERT_EQ(paths.size(), c.Entries) << paths.join(QLatin1Char('\n')).toStdString();
        if (c.Entries > 0) {
            EXPECT_EQ(paths.first(), a);
        }
        // Each entry remembers the folder it came through: none for the file sent itself.
        QStringList added;
        for (const TListEntry& entry : form->ListView()->Items().Entries())
            added << entry.AddedFolder;
        // Every entry from the tree records the tree folder plus '/', while the first entry, a,
        // was sent on its own and records nothing.
        QStringList expected(paths.size(), tree + QLatin1Char('/'));
        if (!expected.isEmpty())
            expected.first().clear();
        EXPECT_EQ(added, expected);
        // b never carries a terminator that is read, so it is never added.
        EXPECT_FALSE(paths.contains(b));
        EXPECT_EQ(wizards, c.Wizards);
        form->close();
    }
}

// The first form replaces the stale socket file and serves. The second finds a live server and
// stays silent, so the sender's file goes to the first form only.
TEST_F(MainFormAddTest, AStaleSocketFileIsReplacedAndASecondWindowStaysSilent) {
    ASSERT_TRUE(LeaveStaleSocket(SocketPath()));
    const QString a = FBox.WriteImage(QStringLiteral("a.png"), 10, 10);
    auto first = MakeForm({}, SocketPath());
    EXPECT_TRUE(first->FileListServing());
    auto second = MakeForm({}, SocketPath());
    EXPECT_FALSE(second->FileListServing()) << "a live window already serves";

    QProcess client;
    QSignalSpy finished(&client, &QProcess::finished);
    client.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), a});
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(EntryPaths(*first), QStringList{a});
    EXPECT_EQ(second->EntryCount(), 0);
}

// A message that arrives before a long add is read at the add's pauses and left waiting. Its file
// joins after all 450 paths, and only then is it answered.
TEST_F(MainFormAddTest, AMessageDuringALongAddWaitsAndIsTakenAfterIt) {
    const QString a = FBox.WriteImage(QStringLiteral("a.png"), 10, 10);
    QStringList paths;
    for (int i = 0; i < 450; ++i)
        paths << FBox.File(QStringLiteral("long/%1.jpg").arg(i));
    WriteStartSettings([](TSettings& s) { s.LIST_ICONS = ListStyleDetails; });
    auto form = MakeForm({}, SocketPath());
    ASSERT_TRUE(form->FileListServing());
    int wizards = 0;
    form->Actions().SetHandler(TActionId::ZVWizard, [&] { ++wizards; });

    // The sender connects before the add and is heard at the add's pauses.
    QLocalSocket sender;
    sender.connectToServer(SocketPath());
    ASSERT_TRUE(sender.waitForConnected(3000));
    // The bytes are fully written before AddFiles starts, so the message is already waiting when
    // the add begins.
    sender.write(EncodeFileListMessage({a}));
    ASSERT_TRUE(sender.waitForBytesWritten(3000));
    form->AddFiles(paths);

    EXPECT_EQ(EntryPaths(*form), paths) << "the add goes on undisturbed";
    // Right after AddFiles returns, no answer has come yet.
    EXPECT_EQ(sender.bytesAvailable(), 0) << "not answered before its file is in the list";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sender.bytesAvailable() >= 4; }, 5000));
    EXPECT_EQ(sender.read(4), QByteArray(4, '\0'));
    EXPECT_EQ(EntryPaths(*form), paths + QStringList{a});
    EXPECT_EQ(wizards, 1);
}

// The form is built directly with a command line. Entries arrive only after show, and rowsInserted
// records whether the window was visible at that moment.
TEST_F(MainFormAddTest, TheCommandLineComesInOnceTheWindowIsShown) {
    const QString a = FBox.WriteImage(QStringLiteral("a.png"), 10, 10);
    TZVMainForm form(FSettings, Ini(), FPrompts, Program(), {a});
    EXPECT_EQ(form.EntryCount(), 0) << "nothing is added before the window can show";
    bool shownAtAdd = false;
    QObject::connect(&form.ListView()->Items(), &QAbstractItemModel::rowsInserted, &form,
                     [&] { shownAtAdd = form.isVisible(); });
    form.show();
    // The command line is taken after the window appears, so this polls until it has been.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.CommandLineTaken(); }, 10000));
    EXPECT_EQ(EntryPaths(form), QStringList{a});
    EXPECT_TRUE(shownAtAdd);
}

} // namespace
