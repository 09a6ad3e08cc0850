/*
 * Exercises the local-socket channel that carries lists of paths to a running window. It covers
 * the wire format, delivery from separate sender processes, splitting of long lists, and dropping
 * of broken messages. It also covers taking over a stale socket, telling a busy server from an
 * absent one, choosing a private socket folder, handler order and reentrancy, client limits, and
 * refusing other users. Senders run either in-process through SendFileListText or a raw
 * QLocalSocket, or as the ZV_SEND_FILE_LIST helper process, whose exit code reports the outcome.
 * Each test serves on a socket inside its own sandbox.
 */
#include "TestSupport.h"
#include "platform/FileListChannel.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <future>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ZVTest;

namespace {

class FileListChannelTest : public ::testing::Test {
protected:
    // The socket lies in the fixture's sandbox, so no test touches a socket outside it.
    QString SocketPath() const { return FBox.File(QStringLiteral("TZVMainForm")); }
    // Sends from another process while this one serves; the sender's exit code.
    int SendFromAnotherProcess(const QStringList& paths) const {
        QProcess sender;
        sender.start(QStringLiteral(ZV_SEND_FILE_LIST), QStringList{SocketPath()} + paths);
        // qWaitFor keeps this process's events running, which a server in the same process needs
        // in order to answer. The result is -1 when the sender is still running after 20 s.
        if (!QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 20000))
            return -1;
        return sender.exitCode();
    }
    TSandBox FBox;
};

TEST_F(FileListChannelTest, EncodesTheWireFormat) {
    const QByteArray message =
        EncodeFileListMessage({QStringLiteral("/a.jpg"), QStringLiteral("/b c")});
    // A 12-byte header, then each path followed by '>'. "/a.jpg>" is 7 bytes and "/b c>" is 5,
    // giving 12 bytes of payload.
    ASSERT_EQ(message.size(), 12 + 12);
    // The first 8 header bytes are zero.
    EXPECT_EQ(message.left(8), QByteArray(8, '\0'));
    // Bytes 8 to 11 hold the payload length, little-endian.
    EXPECT_EQ(qFromLittleEndian<quint32>(message.constData() + 8), 12u);
    EXPECT_EQ(message.mid(12), QByteArray("/a.jpg>/b c>"));
}

TEST_F(FileListChannelTest, AnotherProcessWaitsUntilTheMessageIsHandled) {
    QByteArray received;
    QProcess client;
    bool clientWaited = false;
    // The handler notes whether the sender process is still running when it is called. Returning
    // true takes the message.
    TFileListServer server([&](const QByteArray& text) {
        received = text;
        clientWaited = client.state() == QProcess::Running;
        return true;
    });
    ASSERT_TRUE(server.Listen(SocketPath()));
    QSignalSpy finished(&client, &QProcess::finished);
    client.start(QStringLiteral(ZV_SEND_FILE_LIST),
                 {SocketPath(), QStringLiteral("/p/a.jpg"), QStringLiteral("/p/Fotos ü")});
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    // Paths travel UTF-8 encoded, non-ASCII included, each closed by '>'.
    EXPECT_EQ(received, QStringLiteral("/p/a.jpg>/p/Fotos ü>").toUtf8());
    EXPECT_TRUE(clientWaited) << "the sender returned before the handler ran";
}

TEST_F(FileListChannelTest, ALongListTextGoesInPiecesThatEndAfterAPath) {
    QList<QByteArray> received;
    TFileListServer server([&](const QByteArray& text) {
        received.append(text);
        return true;
    });
    // Nothing listens yet, so the send reports NotServed.
    EXPECT_EQ(SendFileListText("/a.jpg>", SocketPath(), 200), TSendOutcome::NotServed);
    ASSERT_TRUE(server.Listen(SocketPath()));
    QByteArray text;
    // Each path is about 1 KB. The text grows until it passes MaxFileListMessage by more than 5000
    // bytes, so it cannot go as one message.
    for (int i = 0; text.size() <= MaxFileListMessage + 5000; ++i)
        text += "/photos/" + QByteArray(1000, char('a' + i % 26)) + QByteArray::number(i) + ".jpg>";
    // The send runs on another thread because it waits for the answers, while this thread must
    // keep running events for the server to read.
    std::future<TSendOutcome> sent =
        std::async(std::launch::async, [&] { return SendFileListText(text, SocketPath()); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        60000));
    EXPECT_EQ(sent.get(), TSendOutcome::Delivered);
    ASSERT_EQ(received.size(), 2);
    for (const QByteArray& piece : received) {
        EXPECT_LE(piece.size(), MaxFileListMessage);
        // Every piece ends with '>', so no path is cut across two messages, and joined the pieces
        // give back the original text.
        EXPECT_TRUE(piece.endsWith('>'));
    }
    EXPECT_EQ(received.join(), text);
}

TEST_F(FileListChannelTest, AMessageOf64MiBArrivesWhole) {
    QByteArray received;
    int handled = 0;
    TFileListServer server([&](const QByteArray& text) {
        received = text;
        ++handled;
        return true;
    });
    ASSERT_TRUE(server.Listen(SocketPath()));
    // 64 << 20 is 67,108,864 bytes.
    constexpr qsizetype Size = qsizetype(64) << 20;
    QByteArray text;
    text.reserve(Size);
    // Each path is 8 + 4087 + 5 = 4100 bytes. 16,368 of them fill 67,108,800 bytes, and the final
    // path takes the remaining 64 exactly: "/", 62 'q's and '>'.
    const QByteArray path = "/photos/" + QByteArray(4087, 'p') + ".jpg>";
    while (text.size() + path.size() <= Size)
        text += path;
    text += "/" + QByteArray(Size - text.size() - 2, 'q') + ">";
    ASSERT_EQ(text.size(), Size);

    // Sent raw instead of through SendFileListText, so the whole 64 MiB goes as a single message,
    // which must be handled exactly once.
    QLocalSocket sender;
    sender.connectToServer(SocketPath());
    ASSERT_TRUE(sender.waitForConnected(3000));
    QByteArray header(FileListHeaderSize, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), header.data() + 8);
    sender.write(header + text);
    // qWaitFor runs events meanwhile, which the server in this process needs to read the data.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sender.bytesAvailable() == 4; }, 60000))
        << "the window answers once it has the whole message";
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(received == text);
}

TEST_F(FileListChannelTest, ASecondInstanceDoesNotServeAndAStaleFileIsReplaced) {
    // A socket file left behind by a crash: bound, never listened on, never removed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-initialised, so the path, copied without its terminator, is still ended by the zeroed
    // rest of sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SocketPath());
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Binding creates the socket file. Closing without listen leaves a file on which connections
    // are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(SocketPath()));

    TFileListServer first([](const QByteArray&) { return true; });
    // Listen succeeds over that file, so a refused connection counts as stale and the file is
    // replaced.
    EXPECT_TRUE(first.Listen(SocketPath()));
    TFileListServer second([](const QByteArray&) { return true; });
    EXPECT_FALSE(second.Listen(SocketPath())) << "a live window already serves";
    EXPECT_TRUE(first.IsListening());

    // When the first window goes, the second takes over.
    first.Close();
    // The second server, whose Listen failed, starts listening by itself within 10 s of the first
    // closing, so a failed server keeps waiting for the socket to free up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.IsListening(); }, 10000));
    // A sender from another process is then served by the second server.
    EXPECT_EQ(SendFromAnotherProcess({QStringLiteral("/x")}), 0);
}

TEST_F(FileListChannelTest, ABusyWindowIsNeitherReplacedNorTakenForNone) {
    // A window whose queue is full: it listens but takes no connection now.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SocketPath());
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0 lets the kernel queue hardly any pending connections, and nothing here ever
    // accepts them.
    ASSERT_EQ(::listen(fd, 0), 0);
    std::vector<int> queued;
    for (;;) {
        // Non-blocking, so a connect to the full queue fails at once with EAGAIN instead of
        // hanging. The loop stops there and allows at most 100 queued clients.
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            ::close(client);
            break;
        }
        queued.push_back(client);
        ASSERT_LT(queued.size(), 100u);
    }
    // The inode before and after shows whether the socket file was removed and made anew.
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);

    EXPECT_EQ(SendFileListText("/a.jpg>", SocketPath(), 300), TSendOutcome::Busy)
        << "a full queue is a busy window, not a missing one";
    TFileListServer second([](const QByteArray&) { return true; });
    EXPECT_FALSE(second.Listen(SocketPath())) << "a busy window keeps its socket";
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    // Same inode, so the busy window's socket file was left in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    second.Close();
    // The queued clients and the listening descriptor close only here, keeping the queue full
    // through both checks above.
    for (const int client : queued)
        ::close(client);
    ::close(fd);
}

TEST_F(FileListChannelTest, BrokenMessagesAreDroppedWithoutEffect) {
    int handled = 0;
    TFileListServer server([&](const QByteArray&) {
        ++handled;
        return true;
    });
    ASSERT_TRUE(server.Listen(SocketPath()));

    QLocalSocket early;
    early.connectToServer(SocketPath());
    ASSERT_TRUE(early.waitForConnected(3000));
    // The header announces 100 bytes, but only 10 follow before the disconnect, so the handler
    // must never see them.
    QByteArray header(12, '\0');
    qToLittleEndian<quint32>(100, header.data() + 8);
    early.write(header + "/only/part");
    early.waitForBytesWritten(3000);
    early.disconnectFromServer();

    QLocalSocket huge;
    huge.connectToServer(SocketPath());
    ASSERT_TRUE(huge.waitForConnected(3000));
    // A length one byte over MaxFileListMessage is rejected from the header alone, before any
    // payload is sent.
    qToLittleEndian<quint32>(static_cast<quint32>(MaxFileListMessage + 1), header.data() + 8);
    huge.write(header);
    huge.waitForBytesWritten(3000);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return huge.state() == QLocalSocket::UnconnectedState; }, 5000))
        << "an oversized message is cut off";

    // A header whose first 8 bytes are not zero is no message, whatever follows.
    QLocalSocket marked;
    marked.connectToServer(SocketPath());
    ASSERT_TRUE(marked.waitForConnected(3000));
    QByteArray wrong = EncodeFileListMessage({QStringLiteral("/marked")});
    // Only the first byte of an otherwise valid message is changed.
    wrong[0] = 1;
    marked.write(wrong);
    marked.waitForBytesWritten(3000);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return marked.state() == QLocalSocket::UnconnectedState; }, 5000))
        << "a message with a non-zero first field is cut off";

    // A good message afterwards still gets through.
    QLocalSocket good;
    good.connectToServer(SocketPath());
    ASSERT_TRUE(good.waitForConnected(3000));
    good.write(EncodeFileListMessage({QStringLiteral("/x")}));
    // A handled message is answered with 4 bytes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return good.bytesAvailable() == 4; }, 5000));
    // One call only: none of the three broken messages reached the handler.
    EXPECT_EQ(handled, 1);
}

TEST_F(FileListChannelTest, TheSocketLiesOnlyInAFolderOfThisUserAlone) {
    // Creates a folder in the sandbox with the given permissions and returns its path.
    const auto folder = [&](const QString& name, QFile::Permissions permissions) {
        const QString path = FBox.File(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, permissions);
        return path;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString own = folder(QStringLiteral("own"), owner);
    // own is owner-only. open adds read and search for others, which is enough to make it not
    // private.
    const QString open = folder(QStringLiteral("open"), owner | QFile::ReadOther | QFile::ExeOther);
    // A symlink to the private folder is refused as well, as are a missing path and the empty
    // string.
    ASSERT_TRUE(QFile::link(own, FBox.File(QStringLiteral("link"))));
    EXPECT_TRUE(IsPrivateFolder(own));
    EXPECT_FALSE(IsPrivateFolder(open));
    EXPECT_FALSE(IsPrivateFolder(FBox.File(QStringLiteral("link"))));
    EXPECT_FALSE(IsPrivateFolder(FBox.File(QStringLiteral("missing"))));
    EXPECT_FALSE(IsPrivateFolder(QString()));

    // A private first argument, the runtime folder, is used directly. The second argument is the
    // temp folder used as a fallback.
    EXPECT_EQ(FileListSocketPath(own, FBox.Path()), own + QStringLiteral("/TZVMainForm"));
    // Without a private runtime folder, a private folder of the user's in the temp folder.
    const QString made = FBox.File(QStringLiteral("zoravel-%1").arg(geteuid()));
    EXPECT_EQ(FileListSocketPath(QString(), FBox.Path()), made + QStringLiteral("/TZVMainForm"));
    // A runtime folder readable by others is passed over just like an empty one.
    EXPECT_EQ(FileListSocketPath(open, FBox.Path()), made + QStringLiteral("/TZVMainForm"));
    EXPECT_TRUE(IsPrivateFolder(made));
    // One somebody else could reach is never used.
    QFile::setPermissions(made, owner | QFile::WriteOther | QFile::ExeOther);
    // Once others may write to the made folder, the result is an empty path rather than that
    // folder.
    EXPECT_TRUE(FileListSocketPath(QString(), FBox.Path()).isEmpty());
    if (geteuid() == 0) {
        QFile::setPermissions(made, owner);
        // As root the folder can be given to another uid. A private folder owned by someone else
        // is refused too.
        ASSERT_EQ(chown(QFile::encodeName(made).constData(), 65534, 65534), 0);
        EXPECT_TRUE(FileListSocketPath(QString(), FBox.Path()).isEmpty())
            << "a folder another user made first";
    }
    // Without a socket path, sending reports failure.
    EXPECT_FALSE(SendFileList({QStringLiteral("/x")}, QString()));
}

TEST_F(FileListChannelTest, MessagesWaitTheirTurnAndEveryOneIsTaken) {
    QStringList received;
    // busy makes the handler refuse messages. inside and reentered catch a second call arriving
    // while one is still running.
    bool busy = false;
    bool inside = false;
    int reentered = 0;
    TFileListServer server([&](const QByteArray& text) {
        if (busy)
            return false;
        // The bool adds 1 when a call comes in while the previous one has not finished.
        reentered += inside;
        inside = true;
        // Adding lets the window handle its events, in which further messages arrive.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        inside = false;
        received << QString::fromUtf8(text);
        return true;
    });
    ASSERT_TRUE(server.Listen(SocketPath()));
    std::vector<std::unique_ptr<QProcess>> senders;
    // Forty senders start at once, so their connections arrive while the handler is running
    // events.
    for (int i = 0; i < 40; ++i) {
        senders.push_back(std::make_unique<QProcess>());
        senders.back()->start(QStringLiteral(ZV_SEND_FILE_LIST),
                              {SocketPath(), QStringLiteral("/p/%1.jpg").arg(i)});
    }
    const auto finished = [&] {
        for (const auto& sender : senders)
            if (sender->state() != QProcess::NotRunning)
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(finished, 60000));
    for (const auto& sender : senders)
        EXPECT_EQ(sender->exitCode(), 0);
    EXPECT_EQ(reentered, 0) << "a message was handed over while another was being handled";
    // Sorted, because the 40 connections may arrive in any order.
    received.sort();
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("/p/%1.jpg>").arg(i);
    expected.sort();
    EXPECT_EQ(received, expected);

    // A window that cannot take files keeps the message, and its sender waiting, until resumed.
    busy = true;
    QProcess late;
    late.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), QStringLiteral("/late.jpg")});
    // A handler returning false leaves the message queued: WaitingCount reaches 1 and its sender
    // goes on waiting for the answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.WaitingCount() == 1; }, 20000));
    EXPECT_EQ(late.state(), QProcess::Running) << "answered before the window took the files";
    busy = false;
    // Resume hands the queued message over again. This time it is taken, and the sender exits with
    // 0.
    server.Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(late.exitCode(), 0);
    EXPECT_TRUE(received.contains(QStringLiteral("/late.jpg>")));
}

TEST_F(FileListChannelTest, AHandlerThatOpensItsLoopTakesMessagesInsideIt) {
    // The first message opens a loop of its own (as the wizard does) and lets messages in;
    // later ones are handled and answered inside it while the first sender still waits.
    QProcess first;
    QProcess second;
    QProcess third;
    QStringList received;
    bool firstWaitedForSecond = false;
    bool thirdWaitedForFirst = false;
    // The handler reaches the server through this pointer, which is set right after construction
    // and before Listen, so it is valid on the first call.
    TFileListServer* serving = nullptr;
    TFileListServer server([&](const QByteArray& text) {
        received << QString::fromUtf8(text);
        if (received.size() != 1)
            return true;
        // Lets messages be handled inside this handler's own loop, which runs until the second
        // sender exits or 20 s pass.
        serving->SetNestedMessagesTaken(true);
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        second.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), QStringLiteral("/2.jpg")});
        loop.exec();
        // The first sender is still running after the second has finished: its answer waits until
        // this handler returns.
        firstWaitedForSecond = first.state() == QProcess::Running;
        // Once closed again, a message waits for the handler as any other.
        serving->SetNestedMessagesTaken(false);
        third.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), QStringLiteral("/3.jpg")});
        // The third message queues while this handler is still running. qWaitFor runs events
        // without handing the message over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.WaitingCount() == 1; }, 20000));
        thirdWaitedForFirst = third.state() == QProcess::Running;
        return true;
    });
    serving = &server;
    ASSERT_TRUE(server.Listen(SocketPath()));
    QSignalSpy firstFinished(&first, &QProcess::finished);
    first.start(QStringLiteral(ZV_SEND_FILE_LIST), {SocketPath(), QStringLiteral("/1.jpg")});
    ASSERT_TRUE(firstFinished.wait(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.state() == QProcess::NotRunning; }, 20000));

    // Exact order: the second message is handled inside the first one's handler, and the third
    // after it.
    EXPECT_EQ(received, (QStringList{QStringLiteral("/1.jpg>"), QStringLiteral("/2.jpg>"),
                                     QStringLiteral("/3.jpg>")}));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(firstWaitedForSecond) << "the first sender was answered before its handler ended";
    EXPECT_TRUE(thirdWaitedForFirst) << "a message was taken inside a loop closed to it";
}

TEST_F(FileListChannelTest, ClientsAreBoundedInNumberAndTime) {
    int handled = 0;
    TFileListServer server([&](const QByteArray&) {
        ++handled;
        return true;
    });
    // A short client timeout, so the idle connections below are dropped within the test's waits.
    server.SetClientTimeout(300);
    ASSERT_TRUE(server.Listen(SocketPath()));
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // Eight more connections than MaxClients all connect at the socket level, but the server holds
    // at most MaxClients of them.
    for (int i = 0; i < TFileListServer::MaxClients + 8; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(SocketPath());
        ASSERT_TRUE(idle.back()->waitForConnected(3000));
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.ClientCount() == TFileListServer::MaxClients; }, 5000));
    EXPECT_LE(server.ClientCount(), TFileListServer::MaxClients);
    // Those that never send are let go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.ClientCount() == 0; }, 10000));
    // Dropping clients leaves the server listening, and a real sender still gets through with
    // exactly one message handled.
    EXPECT_TRUE(server.IsListening());
    EXPECT_EQ(SendFromAnotherProcess({QStringLiteral("/x")}), 0);
    EXPECT_EQ(handled, 1);
}

TEST_F(FileListChannelTest, OnlyProcessesOfThisUserAreServedAndSentTo) {
    // Runs only as root, which alone can start processes under another uid.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to run processes as another user";
    // A folder both users can reach, so that only the credentials tell them apart.
    const QString shared = FBox.File(QStringLiteral("shared"));
    QDir().mkpath(shared);
    // The sandbox gets only search permission for others, and the shared folder full access, so
    // another uid can reach the socket.
    QFile::setPermissions(FBox.Path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString socket = shared + QStringLiteral("/TZVMainForm");

    int handled = 0;
    {
        TFileListServer server([&](const QByteArray&) {
            ++handled;
            return true;
        });
        ASSERT_TRUE(server.Listen(socket));
        // The socket file is opened to others, so only the credentials check stands between the
        // stranger and the server.
        QFile::setPermissions(socket, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                          QFile::WriteOther);
        QProcess stranger;
        // --as-uid makes the helper send as another uid. An exit code of 1 means the list was
        // refused.
        stranger.start(QStringLiteral(ZV_SEND_FILE_LIST),
                       {QStringLiteral("--as-uid"), QStringLiteral("65534"), socket,
                        QStringLiteral("/p/a.jpg")});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return stranger.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(stranger.exitCode(), 1) << "a stranger's list is refused";
        EXPECT_EQ(handled, 0);
    }

    // The block's end destroyed the server, freeing the path for a helper that serves as another
    // uid.
    QProcess foreign;
    foreign.start(QStringLiteral(ZV_SEND_FILE_LIST),
                  {QStringLiteral("--serve-as-uid"), QStringLiteral("65534"), socket});
    ASSERT_TRUE(foreign.waitForReadyRead(20000));
    // The helper prints "ready" once it listens.
    ASSERT_EQ(foreign.readLine().trimmed(), QByteArray("ready"));
    // SendFileList fails for a socket served by another uid, and the helper never prints "got".
    EXPECT_FALSE(SendFileList({QStringLiteral("/private/a.jpg")}, socket))
        << "paths go to no stranger's socket";
    foreign.kill();
    foreign.waitForFinished(5000);
    EXPECT_FALSE(foreign.readAllStandardOutput().contains("got"));
}

} // namespace
