// The screen saver export through the real main window with a temporary home: the folder's
// old pictures, the run into it, and what follows: the preview question, the install into
// ~/.xscreensaver, or the word that there is no screen saver service.
#include "MainFormHarness.h"
#include "extras/screensaver/ScreenSaverExport.h"
#include "extras/screensaver/XScreenSaverFile.h"

#include <QAction>
#include <QDirIterator>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZVTest;

namespace {

// The desktop's screen saver service as the test sets it up; it notes what it is asked.
class TRecordingSystem : public TScreenSaverSystem {
public:
    // ServiceInstalled answers with this. Tests set it false to take the path where the user is
    // only told where the pictures went. It starts true, so a freshly assigned recorder reports a
    // service.
    bool Installed = true;
    // Counts OpenSettings calls. Tests expect 1 after an install, and 0 when the preview question
    // was asked, when no service exists or when the settings file could not be handled.
    int SettingsOpened = 0;
    // Each program path passed to Preview, in call order.
    QStringList Previews;

    bool ServiceInstalled() const override { return Installed; }
    void OpenSettings() override { ++SettingsOpened; }
    void Preview(const QString& saverProgram) override { Previews << saverProgram; }
};

// Compared verbatim with the asked text, including the "\n\r" pair between the two sentences.
const QString Question =
    QStringLiteral("Zoravel Screen Saver is ready for use.\n\rWould you like to see preview?");

class ScreenSaverExportTest : public TMainFormHarness {
protected:
    // Creates the empty home folder and the program's screensaver folder in the sandbox before
    // each test, so Config() and SaverFolder() name places that exist.
    void SetUp() override {
        TMainFormHarness::SetUp();
        FBox.Fill({QStringLiteral("home/"), QStringLiteral("program/screensaver/")});
    }

    // The path ends in a slash, so Config() can append the file name directly.
    QString Home() const { return FBox.File(QStringLiteral("home/")); }
    QString Config() const { return Home() + QStringLiteral(".xscreensaver"); }
    QString SaverFolder() const { return Program() + QStringLiteral("screensaver/"); }
    // Dereferences SaverCommand's result without a check. This relies on the sandbox path holding
    // no line break, the one case for which SaverCommand gives nothing.
    QString SaverCommandLine() const { return *SaverCommand(SaverFolder() + "zvsaver.scr"); }

    // Writes count distinct 200×150 PNG files; i is padded to two digits, so i = 3 gives
    // photos/photo03.png. The seed i makes each picture different. A failed save is only an
    // EXPECT, so the path is still returned.
    QStringList WritePhotos(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString path =
                FBox.File(QStringLiteral("photos/photo%1.png").arg(i, 2, 10, QChar('0')));
            QDir().mkpath(QFileInfo(path).absolutePath());
            EXPECT_TRUE(MakePhoto(200, 150, static_cast<quint32>(i)).save(path));
            paths << path;
        }
        return paths;
    }

    // The window with the export plugged in, over a list of one photo unless told.
    std::unique_ptr<TZVMainForm> MakeExportingForm(TPrompts& prompts,
                                                   const QStringList& photos = {}) {
        // With no photos given, one is written, so the list always has an entry; the rules in
        // ExpectedActions.h enable ScreenSaverImages only with entries.
        auto form = MakeForm(prompts, photos.isEmpty() ? WritePhotos(1) : photos);
        // A fresh export is made on each call, so a test looping over cases gets one wired to that
        // round's prompts and to FSystem. It lives in the fixture because the action's lambda
        // captures this and reaches it later.
        FExport = std::make_unique<TScreenSaverExport>(prompts, FSystem, Program(), Home());
        // Triggering the action hands the form's run starter to Execute, so the export decides how
        // the run is started.
        form->SetScreenSaver(
            [this](const TZVMainForm::TRunStarter& run) { FExport->Execute(run); });
        // Failures are dropped here so that no report dialog can block the test.
        form->SetReportPresenter([](const TFailures&) {});
        return form;
    }

    // Passed by reference to every export. Tests reset it by assignment between rounds so the
    // counts and previews start empty.
    TRecordingSystem FSystem;
    std::unique_ptr<TScreenSaverExport> FExport;
};

// Settings that switch off every size and ask for PNG output do not matter here: the export writes
// Large_ JPEG files of each listed photo into the saver folder. Of the old files, only a.jpg and
// b.jpeg go, so c.png and zvsaver.scr show which files are kept.
TEST_F(ScreenSaverExportTest, OldPicturesGoAndTheListIsWrittenAsJpegsWhateverTheSettings) {
    FBox.Fill({QStringLiteral("program/screensaver/a.jpg"),
               QStringLiteral("program/screensaver/b.jpeg"),
               QStringLiteral("program/screensaver/c.png"),
               QStringLiteral("program/screensaver/zvsaver.scr")});
    WriteStartSettings([](TSettings& s) {
        s.PROCESS_THUMB = s.PROCESS_MEDIUM = s.PROCESS_LARGE = false;
        s.OUTPUT_FORMAT = QStringLiteral("PNG");
        s.OPEN_AFTER_PROC = true;
    });
    TScriptedPrompts prompts;
    auto form = MakeExportingForm(prompts, WritePhotos(2));
    // Checked before triggering, because triggering a disabled action does nothing and the wait
    // below would prove nothing.
    ASSERT_TRUE(form->Action(TActionId::ScreenSaverImages)->isEnabled());
    form->Action(TActionId::ScreenSaverImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    // Sorted by name, case sensitively: "Large_..." comes before "c.png" because 'L' (0x4C) sorts
    // before 'c' (0x63).
    EXPECT_EQ(QDir(SaverFolder()).entryList(QDir::Files, QDir::Name),
              QStringList({"Large_photo01.jpg", "Large_photo02.jpg", "c.png", "zvsaver.scr"}));
    for (const char* name : {"Large_photo01.jpg", "Large_photo02.jpg"})
        EXPECT_EQ(QImageReader(SaverFolder() + QLatin1String(name)).format(), QByteArray("jpeg"));
    EXPECT_EQ(form->EntryCount(), 0);
    EXPECT_TRUE(QDir(Output()).isEmpty()) << "nothing went to the output folder";
    // Both settings are the user's again, in the record and in the file.
    EXPECT_EQ(FSettings.OUTPUT_FORMAT, QStringLiteral("PNG"));
    EXPECT_EQ(FSettings.OUTPUT_FOLDER, Output());
    TSettings stored;
    LoadSettings(stored, Ini());
    EXPECT_EQ(stored.OUTPUT_FORMAT, QStringLiteral("PNG"));
    EXPECT_EQ(stored.OUTPUT_FOLDER, Output());
    // No saver was current: it was installed.
    EXPECT_EQ(FSystem.SettingsOpened, 1);
}

// selected counts from 0, so 1 picks the second program, the line %1 is replaced with. maze -root
// is entry 0.
const QByteArray UserLines = "# mine\n"
                             "timeout:\t0:05:00\n"
                             "mode:\t\tone\n"
                             "selected:\t1\n"
                             "programs:\t\\\n"
                             "\t\t\t\tmaze -root\t\t\\n\\\n"
                             "\t\t\t\t%1\t\t\\n\n"
                             "dpmsEnabled:\tTrue\n";

TEST_F(ScreenSaverExportTest, OurSaverCurrentGivesTheQuestionAndYesShowsIt) {
    // One fixture serves both answers, so each round rewrites the file, settings and recorder
    // itself.
    for (TPromptButton answer : {pbYes, pbNo}) {
        SCOPED_TRACE(answer == pbYes ? "Yes" : "No");
        QByteArray user = UserLines;
        // Our file name in another folder still counts as our saver being current, so no install
        // happens.
        user.replace("%1", "/elsewhere/zvsaver.scr -root");
        FBox.WriteText(QStringLiteral("home/.xscreensaver"), user);
        WriteStartSettings();
        TScriptedPrompts prompts;
        prompts.AnswerMessage(answer);
        FSystem = TRecordingSystem();
        auto form = MakeExportingForm(prompts);
        form->Action(TActionId::ScreenSaverImages)->trigger();
        EXPECT_TRUE(WaitForRunEnd(*form));

        ASSERT_EQ(prompts.Calls().size(), 1);
        const TMessageRequest& asked = prompts.Calls()[0].MessageRequest;
        EXPECT_EQ(asked.Text, Question);
        EXPECT_EQ(asked.Caption, QStringLiteral("Confirm"));
        EXPECT_EQ(asked.Buttons, pbYesNo);
        // Yes previews the saver in the program's own folder, not the path written in the settings
        // file.
        EXPECT_EQ(FSystem.Previews,
                  answer == pbYes ? QStringList{SaverFolder() + "zvsaver.scr"} : QStringList());
        EXPECT_EQ(FSystem.SettingsOpened, 0);
        EXPECT_EQ(FileBytes(Config()), user) << "the file is not touched";
    }
}

struct TInstallCase {
    const char* Name;
    // The selected saver's command, or none for no file.
    const char* Current;
};

TEST_F(ScreenSaverExportTest, AnotherSaverOrNoFileGivesTheInstallKeepingTheUsersLines) {
    // The upper-case name is not taken as ours, so it installs like another saver. "no file" comes
    // last, after the removal below.
    const TInstallCase cases[] = {
        {"ours in upper case", "/elsewhere/ZVSAVER.SCR"},
        {"another saver", "xflame -root"},
        {"no file", nullptr},
    };
    for (const TInstallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous round installed, so each case starts only from the file it
        // writes.
        QFile::remove(Config());
        QByteArray user;
        if (c.Current) {
            user = UserLines;
            user.replace("%1", c.Current);
            FBox.WriteText(QStringLiteral("home/.xscreensaver"), user);
        }
        WriteStartSettings();
        TScriptedPrompts prompts;
        FSystem = TRecordingSystem();
        auto form = MakeExportingForm(prompts);
        form->Action(TActionId::ScreenSaverImages)->trigger();
        EXPECT_TRUE(WaitForRunEnd(*form));

        EXPECT_TRUE(prompts.Calls().isEmpty());
        EXPECT_EQ(FSystem.SettingsOpened, 1);
        const QByteArray installed = FileBytes(Config());
        // For "no file", user is an empty QByteArray, so this compares with an install into
        // nothing.
        EXPECT_EQ(installed, WithOwnScreenSaver(user, SaverCommandLine()));
        EXPECT_TRUE(IsOwnScreenSaverCurrent(installed));
        EXPECT_EQ(CurrentScreenSaver(installed), SaverCommandLine());
        if (c.Current) {
            // The user's lines but the mode and the selection stand as they were.
            for (const QByteArray& line : user.split('\n')) {
                // mode is already "one" here, so that line is unchanged too; only selected moves
                // to our new first entry.
                if (!line.startsWith("selected:")) {
                    EXPECT_TRUE(installed.contains(line + '\n')) << line.toStdString();
                }
            }
            // Our entry plus the user's two, maze -root and the case's command.
            EXPECT_EQ(SaverPrograms(installed).size(), 3);
        }
    }
}

TEST_F(ScreenSaverExportTest, WithoutAScreenSaverServiceTheUserIsToldWhereThePicturesAre) {
    // No service: the pictures are still written, but the user is only told where they are.
    FSystem.Installed = false;
    WriteStartSettings();
    TScriptedPrompts prompts;
    prompts.AnswerMessage(pbOk);
    auto form = MakeExportingForm(prompts);
    form->Action(TActionId::ScreenSaverImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));

    ASSERT_EQ(prompts.Calls().size(), 1);
    const TMessageRequest& told = prompts.Calls()[0].MessageRequest;
    EXPECT_EQ(told.Text,
              QStringLiteral("No screen saver service was found.\nThe pictures are in ") +
                  SaverFolder());
    EXPECT_EQ(told.Icon, TPromptIcon::Information);
    EXPECT_TRUE(QFileInfo(SaverFolder() + "Large_photo01.jpg").isFile());
    EXPECT_FALSE(QFileInfo::exists(Config())) << "no settings file is made for nobody";
    EXPECT_EQ(FSystem.SettingsOpened, 0);
}

// Two ways the settings file fails: a folder where the file should be, and a file the owner may
// only read. In both, one error message is shown and nothing is installed.
TEST_F(ScreenSaverExportTest, ASettingsFileThatCannotBeReadOrWrittenIsReportedAndLeftAsItWas) {
    QByteArray user = UserLines;
    user.replace("%1", "xflame -root");
    struct TCase {
        const char* Name;
        std::function<void()> Spoil;
        QString Message;
    };
    const TCase cases[] = {
        {"unreadable (a folder stands in its place)", [&] { QDir().mkpath(Config()); },
         QStringLiteral("The screen saver settings %1 cannot be read; they were left as they are.")
             .arg(Config())},
        {"read-only",
         [&] {
             FBox.WriteText(QStringLiteral("home/.xscreensaver"), user);
             QFile::setPermissions(Config(), QFile::ReadOwner);
         },
         QStringLiteral("Unable to write to %1; the screen saver settings were left as they are.")
             .arg(Config())},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Runs before the QFileInfo is taken, so `before` tells which case is being checked: a
        // file or a folder.
        c.Spoil();
        const QFileInfo before(Config());
        WriteStartSettings();
        TScriptedPrompts prompts;
        prompts.AnswerMessage(pbOk);
        FSystem = TRecordingSystem();
        auto form = MakeExportingForm(prompts);
        form->Action(TActionId::ScreenSaverImages)->trigger();
        EXPECT_TRUE(WaitForRunEnd(*form));

        ASSERT_EQ(prompts.Calls().size(), 1);
        EXPECT_EQ(prompts.Calls()[0].MessageRequest.Text, c.Message);
        EXPECT_EQ(prompts.Calls()[0].MessageRequest.Icon, TPromptIcon::Error);
        EXPECT_EQ(FSystem.SettingsOpened, 0);
        if (before.isFile())
            EXPECT_EQ(FileBytes(Config()), user);
        else
            EXPECT_TRUE(QFileInfo(Config()).isDir());
        // Write permission comes back first so removal can succeed. Both removals run because
        // either a folder or a file may sit there, and the next case must start with neither.
        QFile::setPermissions(Config(), QFile::ReadOwner | QFile::WriteOwner);
        QDir(Config()).removeRecursively();
        QFile::remove(Config());
    }
}

TEST_F(ScreenSaverExportTest, ASaverFolderTheUserMayNotWriteSendsThePicturesToTheUsersDataFolder) {
    // XDG_DATA_HOME is pointed into the sandbox so the fallback folder lands there; the old value
    // is put back after the run.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", FBox.File(QStringLiteral("data")).toLocal8Bit());
    const QString user = FBox.File(QStringLiteral("data/zoravel/screensaver/"));
    // This old picture in the fallback folder must be gone afterwards, as the single-entry listing
    // below shows.
    FBox.Fill({QStringLiteral("data/zoravel/screensaver/old.jpg")});
    // Read and execute only: the folder can be listed but no file can be created in it.
    QFile::setPermissions(SaverFolder(), QFile::ReadOwner | QFile::ExeOwner);
    FSystem.Installed = false;
    WriteStartSettings();
    TScriptedPrompts prompts;
    prompts.AnswerMessage(pbOk);
    auto form = MakeExportingForm(prompts);
    form->Action(TActionId::ScreenSaverImages)->trigger();
    EXPECT_TRUE(WaitForRunEnd(*form));
    // Permission and environment are restored before any ASSERT can return early, so cleanup and
    // later tests are not affected.
    QFile::setPermissions(SaverFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", old);

    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList{"Large_photo01.jpg"});
    EXPECT_TRUE(QDir(SaverFolder()).isEmpty());
    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.Calls()[0].MessageRequest.Text,
              QStringLiteral("No screen saver service was found.\nThe pictures are in ") + user);
}

TEST_F(ScreenSaverExportTest, AProgramFolderTheFileCannotHoldIsReportedAndNothingWritten) {
    TScriptedPrompts prompts;
    prompts.AnswerMessage(pbOk);
    // A program folder with a line break gives no usable command. AfterRun is called directly,
    // with no form and no run, and must report rather than write.
    TScreenSaverExport exporter(prompts, FSystem, FBox.File(QStringLiteral("two\nlines/")), Home());
    exporter.AfterRun();

    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.Calls()[0].MessageRequest.Text,
              QStringLiteral("The screen saver could not be installed."));
    EXPECT_FALSE(QFileInfo::exists(Config()));
    EXPECT_EQ(FSystem.SettingsOpened, 0);
}

// The real service layer with stand-ins for xscreensaver's programs on PATH.
TEST(ScreenSaverSystemTest, TheServiceIsFoundOnPathAndItsProgramsAreStarted) {
    // Runs the real TScreenSaverSystem against shell scripts that log how they were started.
    TSandBox box;
    const QByteArray oldPath = qgetenv("PATH");
    const QString log = box.File(QStringLiteral("started.txt"));
    // Each script appends "$0 $*" to the log. For example, the saver started with /s logs "<its
    // path> /s".
    auto script = [&](const QString& name) {
        const QString path = box.WriteText(
            name, QStringLiteral("#!/bin/sh\nprintf '%s %s\\n' \"$0\" \"$*\" >> '%1'\n")
                      .arg(log)
                      .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    box.Fill({QStringLiteral("bin/")});
    // Only the stand-ins: whether the machine has xscreensaver must not matter.
    qputenv("PATH", box.File(QStringLiteral("bin")).toLocal8Bit());
    TScreenSaverSystem system;
    // Taken before any script exists, so the service must not be found yet.
    const bool before = system.ServiceInstalled();
    script(QStringLiteral("bin/xscreensaver"));
    const QString settings = script(QStringLiteral("bin/xscreensaver-settings"));
    // Placed outside PATH, in a folder with a space, to show Preview starts the program by its
    // full path.
    const QString saver = script(QStringLiteral("saver dir/zvsaver.scr"));
    const bool after = system.ServiceInstalled();
    system.OpenSettings();
    system.Preview(saver);
    qputenv("PATH", oldPath);

    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    // The settings program is started with no arguments, so its line is the path, a space, then
    // the line end; the preview gets /s.
    const QByteArray expected = settings.toUtf8() + " \n" + saver.toUtf8() + " /s\n";
    // The programs start asynchronously; this waits up to 20 s until the log is as long as
    // expected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FileBytes(log).size() >= expected.size(); }, 20000));
    QByteArrayList started = FileBytes(log).split('\n');
    // Sorted because the two programs may write in either order. Both splits end in an empty piece
    // from the final line end, so they still match.
    std::sort(started.begin(), started.end());
    QByteArrayList wanted = expected.split('\n');
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(started, wanted);
}

} // namespace
