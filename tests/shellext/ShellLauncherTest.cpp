// The launcher as a file manager runs it, against the program it finds or starts.

#include "ShellTestSupport.h"
#include "platform/FileListChannel.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>
#include <sys/socket.h>

namespace {

// The launcher's environment: the sandbox's home and runtime folder, and no display, so a
// message goes to standard error.
QProcessEnvironment LauncherEnvironment(const THomeSandBox& home) {
    // Starting from an empty environment keeps the launcher from inheriting the test's own home,
    // runtime folder or display. Only PATH and the names copied below carry over.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.Home());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.Runtime());
    // Qt then uses its offscreen platform plugin, so the launcher needs no display server.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each of these is copied only when the test run has it set, so an unset name is never added
    // as an empty value.
    for (const char* name : {"FONTCONFIG_FILE", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    return environment;
}

// A missing or unreadable file yields an empty array rather than an error, so the result can
// always be streamed into a failure message.
QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ExitCode stays -1 when the launcher times out or crashes, a value that neither expected code, 0
// or 1, matches.
struct TRun {
    int ExitCode = -1;
    QByteArray Error;
};

TRun RunLauncher(const THomeSandBox& home, const QStringList& paths) {
    QProcess launcher;
    launcher.setProcessEnvironment(LauncherEnvironment(home));
    launcher.start(QStringLiteral(ZV_PROGRAM_DIR "/zv_shell"), paths);
    // On timeout the default TRun is returned (ExitCode -1, empty Error), and the QProcess
    // destructor kills the still-running launcher.
    if (!launcher.waitForFinished(60000))
        return {};
    // A crash exit has no meaningful exit code, so it is mapped to -1 like a timeout.
    return {launcher.exitStatus() == QProcess::NormalExit ? launcher.exitCode() : -1,
            launcher.readAllStandardError()};
}

TEST(ShellLauncher, WithNothingInstalledZoravelIsNotFound) {
    THomeSandBox home;
    const TRun run = RunLauncher(
        home, {QStringLiteral("/pictures/a.jpg"), QStringLiteral("/pictures/odd>name.jpg")});
    // With no install.ini in the sandbox home and no socket in its runtime folder, there is
    // nothing to send to and nothing to start. Even so, the path holding ">" must be reported on
    // its own line.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Error.contains("Zoravel not found\n")) << run.Error.constData();
    EXPECT_TRUE(run.Error.contains("left out, a path holding \">\" cannot be sent: "
                                   "/pictures/odd>name.jpg"))
        << run.Error.constData();
}

// The process serving a socket, as the system tells it.
pid_t ServerProcess(const QString& socketPath) {
    // Returns 0 when no server accepts within five seconds, and the caller's greater-than-zero
    // check then fails.
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return 0;
    // SO_PEERCRED is Linux-specific and reports the pid of the process that owns the other end of
    // the socket. If getsockopt fails, the zero-initialised struct leaves pid at 0.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
               &length);
    // abort drops the connection at once without writing anything, so the server sees a client
    // that closes without sending a message.
    socket.abort();
    return credentials.pid;
}

QProcess* StartLauncher(const THomeSandBox& home, const QStringList& paths, QObject* parent) {
    // The process is parented to `parent`, so destroying the owner destroys the QProcess, which
    // kills a launcher that is still running.
    auto* launcher = new QProcess(parent);
    launcher->setProcessEnvironment(LauncherEnvironment(home));
    launcher->start(QStringLiteral(ZV_PROGRAM_DIR "/zv_shell"), paths);
    return launcher;
}

// The program opens its wizard on the first message and keeps that sender waiting until the
// wizard closes; a message that comes while it is open is answered once its files are added.
TEST(ShellLauncher, StartsTheProgramOfTheAppPathAndItsPathsArrive) {
    THomeSandBox home;
    // The App Path points at the build's program folder, and this is where the launcher looks for
    // the program to start when no socket answers.
    home.Box().WriteText(QStringLiteral("home/.config/zoravel/install.ini"),
                         "[Install]\nApp Path=" ZV_PROGRAM_DIR "\n");
    const QString a = home.Box().WriteImage(QStringLiteral("photos/a.png"), 20, 10);
    const QString b = home.Box().WriteImage(QStringLiteral("photos/b.png"), 10, 20);
    const QString socket = home.Runtime() + QStringLiteral("/TZVMainForm");
    QObject owner;
    QProcess* first = StartLauncher(home, {a}, &owner);
    pid_t program = 0;
    // The wait ends as soon as the socket file appears or the first launcher gives up, whichever
    // comes first. The 20 s limit covers the program's start-up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return first->state() == QProcess::NotRunning || QFileInfo::exists(socket); },
        20000));
    program = ServerProcess(socket);
    EXPECT_GT(program, 0) << "the launcher started the program: "
                          << first->readAllStandardError().constData();
    // A pid different from the test's own shows that a separate, started program is serving the
    // socket.
    EXPECT_NE(program, ::getpid());

    // Now that the program serves, a second launcher only sends.
    QProcess* second = StartLauncher(home, {b}, &owner);
    QProcess* answered = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // If both launchers have ended, the loop leaves `answered` on the second one.
            for (QProcess* launcher : {first, second})
                if (launcher->state() == QProcess::NotRunning)
                    answered = launcher;
            return answered != nullptr;
        },
        30000));
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->exitCode(), 0) << answered->readAllStandardError().constData();
    QProcess* waiting = answered == first ? second : first;
    EXPECT_EQ(waiting->state(), QProcess::Running) << "its wizard holds the other sender";

    // SIGTERM ends the program while the other sender is still held, so that launcher loses its
    // connection without getting an answer.
    if (program > 0)
        ::kill(program, SIGTERM);
    EXPECT_TRUE(waiting->waitForFinished(20000));
    EXPECT_EQ(waiting->exitCode(), 1) << "the program ended before it answered";
}

// Many file-manager calls at once against one window: every path arrives, and no launcher
// takes the full queue for a missing program.
TEST(ShellLauncher, TwoHundredSendersAtOnceAllLandInTheOneWindow) {
    THomeSandBox home;
    QStringList received;
    // TFileListServer stands in for the window. Each message's text is parsed into paths and
    // appended, and returning true answers the sender.
    TFileListServer window([&](const QByteArray& text) {
        received += ParseFileListText(text);
        return true;
    });
    ASSERT_TRUE(window.Listen(home.Runtime() + QStringLiteral("/TZVMainForm")));

    // 200 launchers with three paths each send 600 paths. For example, i = 7 sends
    // /photos/7/a.jpg, /photos/7/b.jpg and /photos/7/c.jpg.
    constexpr int Senders = 200;
    QStringList expected;
    QObject owner;
    std::vector<QProcess*> launchers;
    for (int i = 0; i < Senders; ++i) {
        QStringList paths;
        for (const char* name : {"a", "b", "c"})
            paths << QStringLiteral("/photos/%1/%2.jpg").arg(i).arg(QLatin1String(name));
        expected += paths;
        auto* launcher = new QProcess(&owner);
        launcher->setProcessEnvironment(LauncherEnvironment(home));
        // Standard input and output go to the null device, so no pipes have to be drained for 200
        // processes. Standard error goes to a per-launcher file that is read only when that
        // launcher fails.
        launcher->setStandardInputFile(QProcess::nullDevice());
        launcher->setStandardOutputFile(QProcess::nullDevice());
        launcher->setStandardErrorFile(home.Box().File(QStringLiteral("launcher%1.err").arg(i)));
        launcher->start(QStringLiteral(ZV_PROGRAM_DIR "/zv_shell"), paths);
        launchers.push_back(launcher);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(launchers.begin(), launchers.end(), [](const QProcess* launcher) {
                return launcher->state() == QProcess::NotRunning;
            });
        },
        240000));
    for (int i = 0; i < Senders; ++i)
        EXPECT_EQ(launchers[i]->exitCode(), 0)
            << ReadAll(home.Box().File(QStringLiteral("launcher%1.err").arg(i))).constData();
    // The contains check catches lost paths, and the size check below catches paths that arrived
    // twice.
    QStringList missing;
    for (const QString& path : expected)
        if (!received.contains(path))
            missing << path;
    EXPECT_TRUE(missing.isEmpty()) << "lost: " << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(received.size(), expected.size()) << "every path arrives once";
}

} // namespace
