// Reading and editing xscreensaver's settings file: the current saver, and installing ours
// with every other line kept byte for byte.
#include "extras/screensaver/XScreenSaverFile.h"

#include <gtest/gtest.h>

namespace {

// A file as xscreensaver-settings writes it, with a comment and keys after the programs.
const QByteArray UserFile = "# XScreenSaver Preferences File\n"
                            "# Written by xscreensaver-settings 6.06 for ann\n"
                            "\n"
                            "timeout:\t0:10:00\n"
                            "lock:\t\tTrue\n"
                            "mode:\t\trandom\n"
                            "selected:\t2\n"
                            "textMode:\tfile\n"
                            "\n"
                            "programs:\t\t\t\t\t\t\t      \\\n"
                            "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                            "- GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                            "-\t\t\t\tattraction -root\t\t\t    \\n\\\n"
                            "  \"My Slides\"  \t\t'/home/ann/my savers/slides' -delay 5  \\n\\\n"
                            "\t\t\t\txflame -root\t\t\t\t    \\n\n"
                            "\n"
                            "pointerHysteresis: 10\n";

// Rewrites only the mode and selection lines of UserFile; WithSelection("one", 1) gives
// "mode:\t\tone" and "selected:\t1".
QByteArray WithSelection(const QByteArray& mode, int selected) {
    QByteArray file = UserFile;
    file.replace("mode:\t\trandom", "mode:\t\t" + mode);
    file.replace("selected:\t2", "selected:\t" + QByteArray::number(selected));
    return file;
}

// The file's lines, each with its line end.
QList<QByteArray> Lines(const QByteArray& text) {
    // Splits so each piece keeps its '\n'. A last line with no end is kept as it is, and empty
    // text gives no lines: "a\nb" gives "a\n" and "b".
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

TEST(XScreenSaverFileTest, TheProgramsAreReadInOrderWithTheirSwitchesVisualsAndNames) {
    // Continuation lines ending in "\n\" hold one program each. Visual prefixes like "GL:" and the
    // quoted label are not part of Command.
    const QList<TSaverProgram> programs = SaverPrograms(UserFile);
    ASSERT_EQ(programs.size(), 5);
    const QStringList commands{"maze -root", "superquadrics -root", "attraction -root",
                               "'/home/ann/my savers/slides' -delay 5", "xflame -root"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(programs[i].Command, commands[i]);
        // Entries whose line starts with "-" (indices 1 and 2) are read as disabled.
        EXPECT_EQ(programs[i].Enabled, i == 0 || i >= 3) << i;
    }
}

struct TCurrentCase {
    const char* Name;
    QByteArray File;
    QString Current;
    bool Own;
};

TEST(XScreenSaverFileTest, TheCurrentSaverIsTheSelectedProgramInModeOne) {
    // Our saver replaces xflame, the fifth entry, so selected 4 picks it.
    QByteArray own = UserFile;
    own.replace("\t\t\t\txflame -root", "\t\t\t\t/opt/Zoravel/screensaver/zvsaver.scr");
    QByteArray upper = own;
    upper.replace("zvsaver.scr", "ZVSAVER.SCR");
    QByteArray quoted = own;
    quoted.replace("/opt/Zoravel/screensaver/zvsaver.scr", "'/opt/my Zoravel/zvsaver.scr' -root");
    // upper and quoted were copied from own before own's mode and selection are changed in place
    // by QByteArray::replace. Each copy then gets its own change to mode one and selected 4.
    const TCurrentCase cases[] = {
        {"another saver", WithSelection("one", 1), "superquadrics -root", false},
        {"a command with a quoted path", WithSelection("one", 3),
         "'/home/ann/my savers/slides' -delay 5", false},
        {"ours",
         own.replace("mode:\t\trandom", "mode:\t\tone").replace("selected:\t2", "selected:\t4"),
         "/opt/Zoravel/screensaver/zvsaver.scr", true},
        {"ours in upper case",
         upper.replace("mode:\t\trandom", "mode:\t\tone").replace("selected:\t2", "selected:\t4"),
         "/opt/Zoravel/screensaver/ZVSAVER.SCR", false},
        {"ours quoted with an argument",
         quoted.replace("mode:\t\trandom", "mode:\t\tone").replace("selected:\t2", "selected:\t4"),
         "'/opt/my Zoravel/zvsaver.scr' -root", true},
        {"random mode", UserFile, NotAvailable, false},
        {"a selection past the list", WithSelection("one", 5), NotAvailable, false},
        {"a selection that is no number",
         WithSelection("one", 0).replace("selected:\t0", "selected:\tx"), NotAvailable, false},
        {"no file", QByteArray(), NotAvailable, false},
    };
    for (const TCurrentCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CurrentScreenSaver(c.File), c.Current);
        EXPECT_EQ(IsOwnScreenSaverCurrent(c.File), c.Own);
    }
}

TEST(XScreenSaverFileTest, ACommandNeedsQuotesOnlyWhenTheShellWouldSplitIt) {
    // A plain path stays as it is. An apostrophe forces single quotes, with each apostrophe
    // written as '\''. CommandFileName undoes the quoting. A line break gives no command at all.
    EXPECT_EQ(SaverCommand(QStringLiteral("/opt/Zoravel/screensaver/zvsaver.scr")),
              QStringLiteral("/opt/Zoravel/screensaver/zvsaver.scr"));
    EXPECT_EQ(SaverCommand(QStringLiteral("/home/ann/Bob's apps/zvsaver.scr")),
              QStringLiteral("'/home/ann/Bob'\\''s apps/zvsaver.scr'"));
    EXPECT_EQ(CommandFileName(*SaverCommand(QStringLiteral("/home/ann/Bob's apps/zvsaver.scr"))),
              QStringLiteral("zvsaver.scr"));
    EXPECT_FALSE(SaverCommand(QStringLiteral("/home/ann/two\nlines/zvsaver.scr")));
}

struct TInstallCase {
    const char* Name;
    QByteArray File;
};

TEST(XScreenSaverFileTest, InstallingPutsOursFirstSelectedInModeOneAndKeepsEveryOtherLine) {
    const QString command = QStringLiteral("'/opt/my apps/Zoravel/screensaver/zvsaver.scr'");
    // Every '\n' becomes "\r\n", continuation lines included.
    QByteArray crlf = UserFile;
    crlf.replace("\n", "\r\n");
    const TInstallCase cases[] = {
        {"the usual file", UserFile},
        {"line ends CR LF", crlf},
        {"no mode, no selection, no programs, no last line end",
         "timeout:\t0:10:00\nlock:\t\tTrue"},
        {"no file", QByteArray()},
    };
    for (const TInstallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray installed = WithOwnScreenSaver(c.File, command);
        EXPECT_EQ(CurrentScreenSaver(installed), command);
        EXPECT_TRUE(IsOwnScreenSaverCurrent(installed));
        // The user's programs follow ours in their order.
        QList<TSaverProgram> expected = SaverPrograms(c.File);
        expected.prepend({true, command});
        const QList<TSaverProgram> programs = SaverPrograms(installed);
        ASSERT_EQ(programs.size(), expected.size());
        for (qsizetype i = 0; i < programs.size(); ++i) {
            EXPECT_EQ(programs[i].Command, expected[i].Command);
            EXPECT_EQ(programs[i].Enabled, expected[i].Enabled);
        }
        // Every line but the mode and the selection is still there, byte for byte, in order.
        QList<QByteArray> kept = Lines(installed);
        for (const QByteArray& line : Lines(c.File)) {
            if (line.startsWith("mode:") || line.startsWith("selected:"))
                continue;
            // A last line without an end may match with '\n' added, since the install may end the
            // file with one.
            const QByteArray whole = line.endsWith('\n') ? line : line + '\n';
            const auto found = std::find_if(kept.begin(), kept.end(), [&](const QByteArray& k) {
                return k == line || k == whole;
            });
            ASSERT_NE(found, kept.end()) << line.toStdString();
            kept.erase(kept.begin(), found + 1);
        }
    }
}

// Exactly three edits: mode random becomes one, selected 2 becomes 0, and one entry with a quoted
// label is inserted right after the programs key line, padded with tabs like its neighbours.
TEST(XScreenSaverFileTest, AUsualFileChangesInExactlyThreeLines) {
    const QString command = QStringLiteral("/opt/Zoravel/screensaver/zvsaver.scr");
    QByteArray expected = UserFile;
    expected.replace("mode:\t\trandom", "mode:\t\tone");
    expected.replace("selected:\t2", "selected:\t0");
    expected.replace("programs:\t\t\t\t\t\t\t      \\\n",
                     "programs:\t\t\t\t\t\t\t      \\\n"
                     "\t\t\t\t\"Zoravel\" /opt/Zoravel/screensaver/zvsaver.scr\t\t\t\t    \\n\\\n");
    EXPECT_EQ(WithOwnScreenSaver(UserFile, command), expected);
}

// A second install over the first must not add a second entry of ours. It must also give the same
// bytes as one install into the original.
TEST(XScreenSaverFileTest, InstallingAgainLeavesOneEntryOfOurs) {
    const QString command = QStringLiteral("/opt/Zoravel/screensaver/zvsaver.scr");
    QByteArray once = WithOwnScreenSaver(UserFile, command);
    // The user went back to random mode; the next export installs again.
    once.replace("mode:\t\tone", "mode:\t\trandom");
    const QByteArray twice = WithOwnScreenSaver(once, command);
    EXPECT_EQ(SaverPrograms(twice).size(), SaverPrograms(UserFile).size() + 1);
    EXPECT_EQ(twice, WithOwnScreenSaver(UserFile, command));
}

// A key given twice takes its last value when xscreensaver reads the file: ours goes there.
TEST(XScreenSaverFileTest, WithTwoProgramsListsOursGoesIntoTheOneThatIsRead) {
    const QByteArray earlier = "programs:\t\\\n\t\t\t\tmaze -root\t\\n\\\n\t\t\t\txflame -root\n";
    const QByteArray later = "programs:\t\\\n\t\t\t\tdeco -root\t\\n\\\n\t\t\t\tbubbles -root\n";
    const QByteArray file = "mode:\t\trandom\n" + earlier + "selected:\t3\n" + later;
    EXPECT_EQ(SaverPrograms(file).size(), 2);
    EXPECT_EQ(SaverPrograms(file).first().Command, QStringLiteral("deco -root"));

    const QByteArray installed = WithOwnScreenSaver(file, QStringLiteral("/z/zvsaver.scr"));
    EXPECT_TRUE(installed.startsWith("mode:\t\tone\n" + earlier)) << installed.constData();
    const QList<TSaverProgram> programs = SaverPrograms(installed);
    ASSERT_EQ(programs.size(), 3);
    EXPECT_EQ(programs[0].Command, QStringLiteral("/z/zvsaver.scr"));
    EXPECT_EQ(programs[1].Command, QStringLiteral("deco -root"));
    EXPECT_EQ(CurrentScreenSaver(installed), QStringLiteral("/z/zvsaver.scr"));
}

TEST(XScreenSaverFileTest, AFirstProgramOnTheKeysLineStaysSecond) {
    // The first program sits on the key's own line. Ours is placed before it, and the xflame
    // continuation line is left byte for byte.
    const QByteArray file = "programs: maze -root \\n\\\n\txflame -root\n";
    const QByteArray installed = WithOwnScreenSaver(file, QStringLiteral("/z/zvsaver.scr"));
    const QList<TSaverProgram> programs = SaverPrograms(installed);
    ASSERT_EQ(programs.size(), 3);
    EXPECT_EQ(programs[0].Command, QStringLiteral("/z/zvsaver.scr"));
    EXPECT_EQ(programs[1].Command, QStringLiteral("maze -root"));
    EXPECT_EQ(programs[2].Command, QStringLiteral("xflame -root"));
    EXPECT_TRUE(installed.contains("\txflame -root\n"));
}

} // namespace
