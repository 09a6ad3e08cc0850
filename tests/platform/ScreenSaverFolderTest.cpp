// Where the screen saver's pictures go: beside the saver while the user may write there, else
// into the user's own data folder.
#include "TestSupport.h"
#include "platform/ScreenSaverFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

TEST(ScreenSaverFolderTest, BesideTheSaverWhileTheUserMayWriteThereElseInTheUsersDataFolder) {
    TSandBox box;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", box.File(QStringLiteral("data")).toLocal8Bit());
    const QString user = box.File(QStringLiteral("data/zoravel/screensaver/"));
    // Paths ending in '/' are made as folders; "taken/screensaver" has no slash, so a file takes
    // the saver folder's name.
    box.Fill({QStringLiteral("open/"), QStringLiteral("made/screensaver/"),
              QStringLiteral("locked/screensaver/"), QStringLiteral("closed/"),
              QStringLiteral("taken/screensaver")});
    // "locked" has an existing saver folder without write permission, and "closed" has a parent
    // the user cannot write into, so neither place can be used.
    QFile::setPermissions(box.File(QStringLiteral("locked/screensaver")),
                          QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(box.File(QStringLiteral("closed")), QFile::ReadOwner | QFile::ExeOwner);
    struct TCase {
        const char* Program;
        QString Expected;
    };
    const TCase cases[] = {
        {"open", box.File(QStringLiteral("open/screensaver/"))},
        {"made/", box.File(QStringLiteral("made/screensaver/"))},
        {"locked", user},
        {"closed", user},
        {"taken", user},
    };
    // "made/", with its trailing slash, ends in the same saver folder as a name without one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program);
        // The user's folder lies under XDG_DATA_HOME, which here is the sand box's "data" folder.
        EXPECT_EQ(ScreenSaverFolder(box.File(QLatin1String(c.Program))), c.Expected);
    }
    EXPECT_EQ(UserScreenSaverFolder(), user);
    // Write permission is given back before the sand box goes out of scope.
    QFile::setPermissions(box.File(QStringLiteral("locked/screensaver")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(box.File(QStringLiteral("closed")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", old);
}

} // namespace
