// The program reaches its window however it is started: directly, through the dynamic loader
// and under valgrind. It runs on a virtual X display, where its window is seen by xdotool.
#include "VirtualDisplay.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int DisplayBoundMs = 30000;
// Valgrind is slow: the window may take minutes on a loaded machine.
constexpr int WindowBoundMs = 300000;

// Waits until any of the processes has finished, at most `boundMs`.
void WaitForAnyFinished(std::initializer_list<QProcess*> processes, int boundMs) {
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (QProcess* process : processes) {
        if (process->state() == QProcess::NotRunning)
            return;
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    }
    bound.start(boundMs);
    loop.exec();
}

struct TStart {
    const char* Name;
    QString Program;
    QStringList Arguments;
};

TEST(ImageMemoryStartTest, TheProgramReachesItsWindowDirectlyThroughTheLoaderAndUnderValgrind) {
    ZVTest::TVirtualDisplay display(DisplayBoundMs);
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    const QString program = QStringLiteral(ZV_PROGRAM);
    const TStart starts[] = {
        {"directly", program, {}},
        {"through the dynamic loader", QStringLiteral(ZV_DYNAMIC_LOADER), {program}},
        {"under valgrind",
         QStringLiteral("valgrind"),
         {QStringLiteral("--error-exitcode=99"), QStringLiteral("--quiet"), program}},
    };
    for (const TStart& start : starts) {
        SCOPED_TRACE(start.Name);
        // A runtime folder of its own, so that no other instance takes its file list.
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.Name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

        QProcess zoravel;
        zoravel.setProcessEnvironment(environment);
        zoravel.start(start.Program, start.Arguments);
        ASSERT_TRUE(zoravel.waitForStarted(DisplayBoundMs));
        // The loader and valgrind run the program in the process they were started as.
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(zoravel.processId())});
        WaitForAnyFinished({&zoravel, &window}, WindowBoundMs);

        const bool shown = window.state() == QProcess::NotRunning &&
                           window.exitStatus() == QProcess::NormalExit && window.exitCode() == 0 &&
                           !window.readAllStandardOutput().isEmpty();
        const bool stillRunning = zoravel.state() == QProcess::Running;
        window.kill();
        window.waitForFinished(DisplayBoundMs);
        if (stillRunning)
            kill(static_cast<pid_t>(zoravel.processId()), SIGTERM);
        if (!zoravel.waitForFinished(WindowBoundMs))
            zoravel.kill();
        zoravel.waitForFinished(DisplayBoundMs);
        EXPECT_TRUE(stillRunning) << "the program ended before its window was seen: "
                                  << zoravel.readAllStandardError().right(2000).data();
        EXPECT_TRUE(shown) << "no window within the bound";
        EXPECT_EQ(zoravel.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(zoravel.exitCode(), SIGTERM) << "it ended by another signal than the one sent";
    }
}

} // namespace
