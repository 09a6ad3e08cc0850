/*
 * Checks that DefaultOutputFolder picks the desktop folder when it exists, including one renamed
 * in user-dirs.dirs, and falls back to the home folder otherwise. Each case builds a sandbox,
 * points HOME and XDG_CONFIG_HOME into it for the call, and restores both afterwards.
 */
#include "TestSupport.h"
#include "platform/DesktopFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ZVTest;

namespace {

// Points the home and configuration folders into a sandbox for one test.
class TScopedEnvironment {
public:
    // Records whether the variable was set at all, because qgetenv returns an empty array both for
    // an unset variable and for an empty one.
    TScopedEnvironment(const char* name, const QByteArray& value)
        : FName(name)
        , FHad(qEnvironmentVariableIsSet(name))
        , FOld(qgetenv(name)) {
        qputenv(name, value);
    }
    // Restores the old value, or removes the variable if it did not exist before.
    ~TScopedEnvironment() {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

TEST(DefaultOutputFolder, DesktopWhenItExistsOtherwiseHome) {
    struct TCase {
        const char* Name;
        QStringList Folders;
        QByteArray UserDirs; // user-dirs.dirs; empty for none
        const char* Expected;
    };
    // In the last case Desktop exists, yet a named desktop that is missing falls back to home, not
    // to Desktop.
    const TCase cases[] = {
        {"no desktop folder", {"home/"}, {}, "home/"},
        {"desktop folder", {"home/", "home/Desktop/"}, {}, "home/Desktop/"},
        {"named desktop",
         {"home/", "home/Bureau/"},
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         "home/Bureau/"},
        {"named desktop missing",
         {"home/", "home/Desktop/"},
         "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n",
         "home/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSandBox box;
        box.Fill(c.Folders);
        // The config folder is always created, even when no user-dirs.dirs is written into it.
        box.Fill({QStringLiteral("config/")});
        if (!c.UserDirs.isEmpty())
            box.WriteText(QStringLiteral("config/user-dirs.dirs"), c.UserDirs);
        // Declared after the sandbox, so they are destroyed first and the environment is restored
        // before the sandbox goes away.
        const TScopedEnvironment home("HOME", box.File(QStringLiteral("home")).toUtf8());
        const TScopedEnvironment config("XDG_CONFIG_HOME",
                                        box.File(QStringLiteral("config")).toUtf8());
        // Expected paths keep their trailing slash, so the result must end in one too.
        EXPECT_EQ(DefaultOutputFolder(), box.File(QString::fromUtf8(c.Expected)));
    }
}

} // namespace
