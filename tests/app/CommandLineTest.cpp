/*
 * Checks the program's own command line. It tests which arguments count as an option, the version
 * line built from file version data, and the run of an option without a display. It also starts
 * the built program as a child process with display variables removed and, optionally, a temporary
 * home directory. This shows that the version, register and unregister options work without a
 * window and write only where expected.
 */
#include "app/CommandLine.h"
#include "extras/about/VersionInfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// An option is recognised only as the single argument, spelled exactly; letter case, a single
// dash, a trailing space or a path ending in the option all make it a path.
TEST(CommandLineTest, OnlyALoneOptionIsAnOption) {
    const struct {
        QStringList Arguments;
        TProgramOption Option;
    } cases[] = {
        {{}, TProgramOption::None},
        {{"--version"}, TProgramOption::Version},
        {{"--register"}, TProgramOption::Register},
        {{"--unregister"}, TProgramOption::Unregister},
        // Anything else is a path to add, options among other arguments too.
        {{"--version", "a.jpg"}, TProgramOption::None},
        {{"a.jpg", "--register"}, TProgramOption::None},
        {{"shell", "--version"}, TProgramOption::None},
        {{"--VERSION"}, TProgramOption::None},
        {{"-version"}, TProgramOption::None},
        {{"--version "}, TProgramOption::None},
        {{"/photos/--version"}, TProgramOption::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramOption(c.Arguments), c.Option) << c.Arguments.join(' ').toStdString();
}

TEST(CommandLineTest, VersionLine) {
    TFileVersionInfo info;
    // Version data with no fields gives an empty line.
    EXPECT_EQ(VersionLine(info), QString());
    info.ProductName = QStringLiteral("Zoravel");
    info.FileVersion = QStringLiteral("2.1.0.3");
    EXPECT_EQ(VersionLine(info), QStringLiteral("Zoravel 2.1.0.3"));
}

struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// The program itself, with no display at all: an option must not need one.
TRun RunProgram(const QStringList& arguments, const QString& home = {}) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to open, so an option that tried to start
    // the interface would fail.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // A given home also drops the XDG overrides, so configuration and data paths fall under the
    // temporary home.
    if (!home.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), home);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QLatin1String(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), arguments);
    TRun run;
    // A run that has not ended after 60 seconds is killed and awaited before the failure is
    // reported, so no child process is left behind.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return run;
    }
    // A crash is reported as exit code -1, which no passing test expects.
    run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Out = program.readAllStandardOutput();
    run.Err = program.readAllStandardError();
    return run;
}

TEST(CommandLineTest, TheProgramPrintsItsVersionWithoutAWindow) {
    const TRun run = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QByteArray("Zoravel 2.1.0.3\n"));
    EXPECT_EQ(run.Err, QByteArray());
}

TEST(CommandLineTest, RegistrationWritesAndRemovesTheUsersDesktopEntries) {
    QTemporaryDir home;
    const QString entry =
        home.filePath(QStringLiteral(".local/share/applications/zoravel.desktop"));
    TRun run = RunProgram({QStringLiteral("--register")}, home.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out + run.Err, QByteArray());
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".config/zoravel/install.ini"))));
    // A second unregister, with nothing left to remove, must still exit with 0 and print nothing.
    for (int i = 0; i < 2; ++i) {
        run = RunProgram({QStringLiteral("--unregister")}, home.path());
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out + run.Err, QByteArray());
        EXPECT_FALSE(QFileInfo::exists(entry));
    }
}

TEST(CommandLineTest, RegistrationNeedsTheContextMenuLibraryBesideTheProgram) {
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // The shell's path stands as the program, so the library is looked for in /bin, beside it.
    EXPECT_EQ(RunProgramOption(TProgramOption::Register, QStringLiteral("/bin/sh"), out, err), 1);
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(errText.contains(QStringLiteral("/bin/libzv_shell.so is missing")))
        << errText.toStdString();
}

TEST(CommandLineTest, AFileWithoutABlockHasNoVersionToPrint) {
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // A program file without version data makes the option fail with exit code 1 and a message on
    // the error stream only.
    EXPECT_EQ(RunProgramOption(TProgramOption::Version, QStringLiteral("/bin/sh"), out, err), 1);
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(errText.contains(QStringLiteral("no version information")));
}

} // namespace
