#include "app/CommandLine.h"
#include "extras/about/VersionInfo.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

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
TRun RunProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZV_PROGRAM), arguments);
    TRun run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return run;
    }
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

TEST(CommandLineTest, RegistrationIsRefusedUntilItExists) {
    for (const char* option : {"--register", "--unregister"}) {
        const TRun run = RunProgram({QLatin1String(option)});
        EXPECT_NE(run.ExitCode, 0) << option;
        EXPECT_EQ(run.Out, QByteArray());
        EXPECT_TRUE(run.Err.contains(option)) << run.Err.toStdString();
    }
}

TEST(CommandLineTest, AFileWithoutABlockHasNoVersionToPrint) {
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(RunProgramOption(TProgramOption::Version, QStringLiteral("/bin/sh"), out, err), 1);
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(errText.contains(QStringLiteral("no version information")));
}

} // namespace
