// Where the program writes: beside it when its folder is writable, else the user's folders.

#include "TestSupport.h"
#include "platform/FolderCleanup.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace {

using ZVTest::ReadAll;
using ZVTest::TSandBox;

// HOME in the sand box and the XDG variables as the case gives them, restored afterwards.
class TEnvironment {
public:
    // Each variable's value is saved, or nullopt when it is unset, so the destructor can tell an
    // unset variable from an empty one and unset it again.
    TEnvironment() {
        for (const char* name : Names)
            FSaved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                          : std::nullopt);
    }
    ~TEnvironment() {
        for (int i = 0; i < int(std::size(Names)); ++i) {
            if (FSaved[i])
                qputenv(Names[i], *FSaved[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    void Set(const char* name, const QString& value) {
        // A null QString unsets the variable; an empty but non-null one sets it to the empty
        // string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

private:
    // FSaved is filled in this order, so its index matches Names.
    static constexpr const char* Names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                            "XDG_DATA_HOME"};
    QList<std::optional<QByteArray>> FSaved;
};

void MakeReadOnly(const QString& folder) {
    // Read and search permission stay for everyone; write permission is taken from all.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

TEST(UserFolders, BaseFoldersFollowTheVariablesWhenAbsolute) {
    TSandBox box;
    TEnvironment environment;
    environment.Set("HOME", box.File(QStringLiteral("home")));
    environment.Set("XDG_CONFIG_HOME", box.File(QStringLiteral("conf")));
    // A relative XDG value is ignored and a missing one falls back, so the cache and data folders
    // land under HOME as .cache and .local/share.
    environment.Set("XDG_CACHE_HOME", QStringLiteral("relative/cache"));
    environment.Set("XDG_DATA_HOME", QString());
    EXPECT_EQ(UserConfigHome(), box.File(QStringLiteral("conf")));
    EXPECT_EQ(UserCacheHome(), box.File(QStringLiteral("home/.cache")))
        << "a relative value counts as none";
    EXPECT_EQ(UserDataHome(), box.File(QStringLiteral("home/.local/share")));
}

TEST(UserFolders, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
    TSandBox box;
    box.Fill({QStringLiteral("program/"), QStringLiteral("home/")});
    TEnvironment environment;
    environment.Set("HOME", box.File(QStringLiteral("home")));
    const QString program = box.File(QStringLiteral("program"));
    EXPECT_TRUE(ProgramFolderWritable(program));
    // With a writable program folder, the settings file and the "twain/" scanner folder both sit
    // inside it.
    EXPECT_EQ(WritableSettingsFile(program, QStringLiteral("Zoravel.ini")),
              program + QStringLiteral("/Zoravel.ini"));
    EXPECT_EQ(WritableScannerFolder(program), program + QStringLiteral("/twain/"));
    EXPECT_EQ(ScannerFolder(program), program + QStringLiteral("/twain/"));
    EXPECT_TRUE(QDir(box.File(QStringLiteral("home"))).isEmpty()) << "nothing made in the home";
}

TEST(UserFolders, AReadOnlyProgramFolderMovesSettingsAndScansToTheUsersFolders) {
    TSandBox box;
    box.Fill({QStringLiteral("program/twain/"), QStringLiteral("home/")});
    box.WriteText(QStringLiteral("program/Zoravel.ini"), "[Options]\nJPG_QUALITY=55\n");
    const QString program = box.File(QStringLiteral("program"));
    // The program folder loses write permission here and gets it back at the end of the test.
    MakeReadOnly(program);
    TEnvironment environment;
    environment.Set("HOME", box.File(QStringLiteral("home")));
    environment.Set("XDG_CACHE_HOME", box.File(QStringLiteral("cache")));
    EXPECT_FALSE(ProgramFolderWritable(program));

    // A reader alone makes and copies nothing: the installed file until the user has one.
    EXPECT_EQ(ReadableSettingsFile(program, QStringLiteral("Zoravel.ini")),
              program + QStringLiteral("/Zoravel.ini"));
    // Asking only to read creates no ".config" folder in the home.
    EXPECT_FALSE(QFileInfo::exists(box.File(QStringLiteral("home/.config"))));

    // Asking to write copies the installed file into the user's folder under HOME/.config and
    // returns that copy.
    const QString ini = WritableSettingsFile(program, QStringLiteral("Zoravel.ini"));
    EXPECT_EQ(ini, box.File(QStringLiteral("home/.config/zoravel/Zoravel.ini")));
    EXPECT_EQ(ReadAll(ini), "[Options]\nJPG_QUALITY=55\n") << "the installed file is the start";
    EXPECT_TRUE(QFileInfo(ini).isWritable());
    // The user's own file is never replaced by the installed one.
    QFile own(ini);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[Options]\nJPG_QUALITY=90\n");
    own.close();
    // Once the user's copy exists, both calls return it and its contents stay as the user wrote
    // them.
    EXPECT_EQ(WritableSettingsFile(program, QStringLiteral("Zoravel.ini")), ini);
    EXPECT_EQ(ReadableSettingsFile(program, QStringLiteral("Zoravel.ini")), ini);
    EXPECT_EQ(ReadAll(ini), "[Options]\nJPG_QUALITY=90\n");

    const QString scans = WritableScannerFolder(program);
    // Scans move into the program's folder under XDG_CACHE_HOME.
    EXPECT_EQ(scans, box.File(QStringLiteral("cache/zoravel/twain/")));
    EXPECT_TRUE(QFileInfo(scans).isDir()) << "made on first use";

    // The scanner folder that is emptied at close is the user's.
    box.WriteText(QStringLiteral("cache/zoravel/twain/page1.bmp"), "x");
    // ClearScannerFolder is given the program folder but empties the folder that
    // WritableScannerFolder chose, which here is the user's.
    ClearScannerFolder(program);
    EXPECT_TRUE(QDir(scans).isEmpty());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
