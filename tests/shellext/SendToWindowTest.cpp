// "Send to Zoravel" end to end: the launcher, as a file manager calls it, against the real main
// window serving its socket.

#include "MainFormHarness.h"
#include "mainwindow/MainActions.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace ZVTest;

class SendToWindowTest : public TMainFormHarness {};

TEST_F(SendToWindowTest, TwoPhotosAndAFolderArriveBeforeTheLauncherEnds) {
    const QString a = FBox.WriteImage(QStringLiteral("photos/a.jpg"), 40, 30);
    const QString b = FBox.WriteImage(QStringLiteral("photos/b.png"), 30, 40);
    const QString c = FBox.WriteImage(QStringLiteral("photos/trip/c.jpg"), 20, 20);
    const QString d = FBox.WriteImage(QStringLiteral("photos/trip/more/d.bmp"), 20, 20);
    FBox.Fill({QStringLiteral("home/")});
    // The window's socket where the launcher looks for it: in the runtime folder.
    auto form = MakeForm({}, FBox.File(QStringLiteral("TZVMainForm")));
    ASSERT_TRUE(form->FileListServing());

    QProcess launcher;
    int wizards = 0;
    bool launcherWaited = false;
    form->Actions().SetHandler(TActionId::ZVWizard, [&] {
        ++wizards;
        launcherWaited = launcher.state() == QProcess::Running;
    });
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), FBox.File(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FBox.Path());
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    launcher.setProcessEnvironment(environment);
    // Nautilus passes the names relative to the folder it shows.
    launcher.setWorkingDirectory(FBox.File(QStringLiteral("photos")));
    QSignalSpy finished(&launcher, &QProcess::finished);
    launcher.start(QStringLiteral(ZV_PROGRAM_DIR "/zv_shell"),
                   {a, QStringLiteral("b.png"), FBox.File(QStringLiteral("photos/trip"))});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().constData();

    // The two photos in their order, then the folder's pictures in the order of its walk.
    const QStringList paths = EntryPaths(*form);
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(paths.mid(0, 2), (QStringList{a, b}));
    QStringList folder = paths.mid(2);
    folder.sort();
    EXPECT_EQ(folder, (QStringList{c, d}));
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(launcherWaited) << "the launcher ended before the window had taken the paths";
    EXPECT_TRUE(FPrompts.Calls().isEmpty());
}

} // namespace
