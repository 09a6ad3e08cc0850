// Registration for a user: the class registry, the file managers' entries, install.ini, the
// menu entry and the icons, in a home of the test's own.

#include "ShellTestSupport.h"
#include "shellext/ClassRegistry.h"
#include "shellext/DesktopInstall.h"
#include "shellext/FileManagerEntries.h"
#include "shellext/ShellInterfaces.h"
#include "shellext/ZVMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib.h>

namespace {

using ZVTest::ReadAll;

// The static is per instantiation, so each distinct T calls dlopen once. The loader returns the
// handle of the already-loaded library each time. The result is null if loading fails.
template <typename T> T Export(const char* name) {
    static void* module = dlopen(ZV_SHELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<T>(dlsym(module, name)) : nullptr;
}

// The CRLF line ends, the entity, the doubled space and the comment are all here so the merge can
// be shown to keep the user's bytes exactly.
const QByteArray UserActions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<actions>\r\n"
    "  <action>\r\n"
    "    <icon>utilities-terminal</icon>\r\n"
    "    <name>Open  Terminal &amp; here</name>\r\n"
    "    <unique-id>1234-1</unique-id>\r\n"
    "    <command>exo-open --working-directory %f --launch TerminalEmulator</command>\r\n"
    "    <description>Mine</description>\r\n"
    "    <patterns>*</patterns>\r\n"
    "    <directories/>\r\n"
    "  </action>\r\n"
    "<!-- kept -->\r\n"
    "</actions>\r\n";

QString Launcher() {
    // The path is made absolute because it is written into the entries, which must not depend on
    // the working directory.
    return QFileInfo(QStringLiteral(ZV_PROGRAM_DIR "/zv_shell")).absoluteFilePath();
}

TEST(ShellRegistration, RegisteringTwiceLeavesTheSameFilesAndUnregisteringTwiceSucceeds) {
    THomeSandBox home;
    const auto registerServer = Export<TDllRegisterServer>("DllRegisterServer");
    const auto unregisterServer = Export<TDllUnregisterServer>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    // The user's own actions and another program's class entry.
    home.Box().WriteText(QStringLiteral("home/.config/Thunar/uca.xml"), UserActions);
    home.Box().WriteText(QStringLiteral("home/.local/share/zoravel/classes.reg"),
                         "[Other.Class]\n@=Kept\n");
    // Files() maps each file's path relative to the home to its bytes. `before` holds only the
    // user's own files.
    const QMap<QString, QByteArray> before = home.Files();

    ASSERT_EQ(registerServer(), S_OK);
    const QMap<QString, QByteArray> once = home.Files();
    ASSERT_EQ(registerServer(), S_OK);
    // A second registration must leave every file byte-identical to the first.
    EXPECT_EQ(home.Files(), once);

    const QStringList written = once.keys();
    for (const char* file :
         {".local/share/kio/servicemenus/zoravel-send.desktop",
          ".local/share/nautilus/scripts/Send to Zoravel",
          ".local/share/nemo/actions/zoravel-send.nemo_action", ".config/Thunar/uca.xml",
          ".config/zoravel/install.ini", ".local/share/zoravel/classes.reg"})
        EXPECT_TRUE(written.contains(QLatin1String(file))) << file;

    TClassRegistry registry;
    ASSERT_TRUE(registry.Load(ClassRegistryPath()));
    // InprocServerOf follows the ProgID to the class and returns its library path, which must be
    // the absolute path of the tested library.
    EXPECT_EQ(InprocServerOf(registry, "zv_shell.ZVMenu"),
              QFileInfo(QStringLiteral(ZV_SHELL_LIBRARY)).absoluteFilePath().toStdString());
    const std::string clsid = "CLSID\\{80B24D00-A189-4893-AD80-D48EA338661B}";
    EXPECT_EQ(registry.Value(clsid, "@"), "ZV Shell Extension");
    EXPECT_EQ(registry.Value(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.Value(clsid + "\\ProgID", "@"), "zv_shell.ZVMenu");
    // The handler is registered under three roots: all files, directories and folders.
    for (const char* root : {"*", "Directory", "Folder"})
        EXPECT_TRUE(registry.HasKey(std::string(root) + "\\ShellEx\\ContextMenuHandlers\\" +
                                    "{80B24D00-A189-4893-AD80-D48EA338661B}"));
    // The other program's class survives the rewrite of classes.reg.
    EXPECT_EQ(registry.Value("Other.Class", "@"), "Kept");
    // InstalledAppPath reads back the App Path that registration wrote to install.ini.
    EXPECT_EQ(InstalledAppPath(), QStringLiteral(ZV_PROGRAM_DIR));

    // The user's action is kept byte for byte, ours added once.
    const QByteArray merged = ReadAll(ThunarActionsPath());
    // Our action is written with '\n' and tab indentation, unlike the user's CRLF text, so this
    // search finds where our action begins.
    const qsizetype ours = merged.indexOf("<action>\n\t<icon>zoravel</icon>");
    ASSERT_GE(ours, 0);
    // The unique id appears once after two registrations, so the second registration replaced our
    // action instead of adding another.
    EXPECT_EQ(merged.count("zoravel-send-to-zoravel"), 1);
    // Everything before our action equals the user's text up to their "</actions>", so our action
    // is inserted just before the closing tag, which keeps its CRLF.
    EXPECT_EQ(merged.left(ours), UserActions.left(UserActions.indexOf("</actions>")));
    EXPECT_TRUE(merged.endsWith("</action>\n</actions>\r\n"));
    EXPECT_TRUE(QFileInfo(NautilusScriptPath()).isExecutable());
    EXPECT_TRUE(QFileInfo(DolphinServiceMenuPath()).isExecutable());

    ASSERT_EQ(unregisterServer(), S_OK);
    // Unregistering restores the home exactly to `before`, including the user's uca.xml and the
    // other class entry. A second unregister still succeeds and changes nothing.
    EXPECT_EQ(home.Files(), before) << "exactly what registering wrote is gone";
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(home.Files(), before);
}

TEST(ShellRegistration, AnActionListThatCannotBeReadIsLeftAlone) {
    THomeSandBox home;
    const QByteArray broken = "<actions><action><name>half";
    home.Box().WriteText(QStringLiteral("home/.config/Thunar/uca.xml"), broken);
    // An unparseable uca.xml makes the call return false, yet the other file managers' entries are
    // still written.
    EXPECT_FALSE(WriteFileManagerEntries(Launcher()));
    EXPECT_EQ(ReadAll(ThunarActionsPath()), broken);
    EXPECT_TRUE(QFileInfo::exists(NemoActionPath())) << "the other entries are written";
    EXPECT_TRUE(RemoveFileManagerEntries());
    EXPECT_EQ(ReadAll(ThunarActionsPath()), broken);
}

// This is mode 0600, owner read and write only.
QFile::Permissions Private() {
    return QFile::ReadOwner | QFile::WriteOwner;
}

// The mode bits alone, without what the current user may do.
QFile::Permissions ModeOf(const QString& path) {
    // The User flags describe the current process's access, not the file's mode. For example, a
    // 0600 file owned by the test reports ReadOwner, WriteOwner, ReadUser and WriteUser, and the
    // mask leaves ReadOwner and WriteOwner.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// uca.xml as the user keeps it: only our own action is ever touched, the file keeps its mode,
// and a file we cannot parse is left byte for byte.
TEST(ShellRegistration, OnlyOurActionInTheUsersListIsEdited) {
    const QByteArray first = "  <action><name>First</name><unique-id>u-1</unique-id>"
                             "<command>one %f</command></action>\n";
    const QByteArray next = "  <action><name>Next</name><unique-id>u-2</unique-id>"
                            "<command>two %f</command></action>\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";
    struct TCase {
        const char* Name;
        QByteArray OldOurs; // an earlier entry of ours between the user's two
        bool Parses;
    };
    // In the first case the earlier entry is recognised by its unique-id despite the surrounding
    // spaces. It is removed from between the user's actions, and a fresh entry is added at the
    // end. In the second case the unclosed action makes the file unparseable.
    const TCase cases[] = {
        {"an earlier entry laid out otherwise",
         "  <action>\n    <name>Send to Zoravel</name>\n    <unique-id> "
         "zoravel-send-to-zoravel </unique-id>\n    <command>/old/zv_shell %F</command>\n"
         "  </action>\n",
         true},
        {"a broken earlier entry", "  <action><unique-id>zoravel-send-to-zoravel</unique-id>\n",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THomeSandBox home;
        const QByteArray original = head + first + c.OldOurs + next + "</actions>\n";
        home.Box().WriteText(QStringLiteral("home/.config/Thunar/uca.xml"), original);
        // Making the file private first lets the test see whether a rewrite keeps the file's mode.
        ASSERT_TRUE(QFile::setPermissions(ThunarActionsPath(), Private()));

        EXPECT_EQ(WriteFileManagerEntries(Launcher()), c.Parses);
        const QByteArray merged = ReadAll(ThunarActionsPath());
        EXPECT_EQ(ModeOf(ThunarActionsPath()), Private()) << "stays private";
        if (!c.Parses) {
            EXPECT_EQ(merged, original) << "a file we cannot parse is left alone";
            // Removing our entry from an unparseable file also reports failure and leaves the
            // bytes as they were.
            EXPECT_FALSE(RemoveFileManagerEntries(Launcher()));
            EXPECT_EQ(ReadAll(ThunarActionsPath()), original);
            continue;
        }
        // ThunarAction gives the exact text of our entry, placed after both of the user's actions.
        EXPECT_EQ(merged, head + first + next + ThunarAction(Launcher()) + "</actions>\n");

        EXPECT_TRUE(RemoveFileManagerEntries(Launcher()));
        EXPECT_EQ(ReadAll(ThunarActionsPath()), head + first + next + "</actions>\n")
            << "the user's actions stay, and so does their file";
        EXPECT_EQ(ModeOf(ThunarActionsPath()), Private());
    }
}

// Entries of ours that the user edited are kept beside them as ".bak" before they are
// replaced or removed; untouched ones leave no copy.
TEST(ShellRegistration, AnEntryTheUserChangedIsKeptAsACopy) {
    THomeSandBox home;
    QString error;
    // The first registration writes the entries untouched. The user then overwrites the Nemo
    // action and the desktop entry before the second registration.
    ASSERT_TRUE(RegisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error))
        << qPrintable(error);
    const QByteArray mine = "[Nemo Action]\nName=My own send\nExec=/my/tool %F\n";
    const QByteArray myEntry = "[Desktop Entry]\nType=Application\nName=My Zoravel\n";
    home.Box().WriteText(QStringLiteral("home/.local/share/nemo/actions/zoravel-send.nemo_action"),
                         mine);
    home.Box().WriteText(QStringLiteral("home/.local/share/applications/zoravel.desktop"), myEntry);

    ASSERT_TRUE(RegisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error))
        << qPrintable(error);
    EXPECT_EQ(ReadAll(NemoActionPath() + QStringLiteral(".bak")), mine);
    EXPECT_EQ(ReadAll(DesktopEntryPath() + QStringLiteral(".bak")), myEntry);
    EXPECT_NE(ReadAll(NemoActionPath()), mine);
    // The Nautilus script was left as written, so replacing it leaves no copy.
    EXPECT_FALSE(QFileInfo::exists(NautilusScriptPath() + QStringLiteral(".bak")));

    // Changed again, then unregistered: the user's text survives the removal.
    const QByteArray again = mine + "Comment=again\n";
    home.Box().WriteText(QStringLiteral("home/.local/share/nemo/actions/zoravel-send.nemo_action"),
                         again);
    ASSERT_TRUE(UnregisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error))
        << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(NemoActionPath()));
    // The copy now holds the latest edit, while the desktop entry's earlier copy is unchanged.
    EXPECT_EQ(ReadAll(NemoActionPath() + QStringLiteral(".bak")), again);
    EXPECT_EQ(ReadAll(DesktopEntryPath() + QStringLiteral(".bak")), myEntry);
}

TEST(ShellRegistration, DesktopEntryValidatesAndIconsComeInTheirSizes) {
    THomeSandBox home;
    QString error;
    ASSERT_TRUE(RegisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error))
        << qPrintable(error);
    QProcess validate;
    // This needs desktop-file-validate from desktop-file-utils on PATH. Empty output means there
    // were no warnings or hints.
    validate.start(QStringLiteral("desktop-file-validate"), {DesktopEntryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils)";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
    EXPECT_TRUE(validate.readAllStandardOutput().isEmpty()) << "no hint either";

    GKeyFile* entry = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(entry, QFile::encodeName(DesktopEntryPath()),
                                          G_KEY_FILE_NONE, nullptr));
    const auto value = [&](const char* key) {
        // A missing key gives null, which becomes an empty QString. g_free accepts null.
        gchar* text = g_key_file_get_string(entry, "Desktop Entry", key, nullptr);
        const QString result = QString::fromUtf8(text);
        g_free(text);
        return result;
    };
    EXPECT_EQ(value("Exec"), QStringLiteral(ZV_PROGRAM_DIR "/Zoravel %F"));
    EXPECT_EQ(value("Categories"), QStringLiteral("Graphics;Photography;"));
    EXPECT_TRUE(value("MimeType").contains(QStringLiteral("image/jpeg;")));
    EXPECT_EQ(value("Icon"), QStringLiteral("zoravel"));
    g_key_file_free(entry);

    // Each listed size must exist as a square image of that size with an alpha channel.
    for (const int size : AppIconSizes()) {
        const QImage icon(UserIconPath(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
    ASSERT_TRUE(RegisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error));
    ASSERT_TRUE(UnregisterShellExtension(QStringLiteral(ZV_PROGRAM_DIR), &error))
        << qPrintable(error);
    // The sandbox home started empty, so every file registration wrote, icons and desktop entry
    // included, must be gone afterwards.
    EXPECT_TRUE(home.Files().isEmpty()) << home.Files().keys().join(QLatin1Char(' ')).toStdString();
    QString missing;
    // The sandbox folder holds no libzv_shell.so, so registering from it fails and names the
    // library in the error.
    EXPECT_FALSE(RegisterShellExtension(home.Box().Path(), &missing));
    EXPECT_TRUE(missing.contains(QStringLiteral("libzv_shell.so"))) << qPrintable(missing);
}

// The command line a file manager would run for one selected file, split as GLib splits it.
QStringList SplitCommand(const QString& command) {
    gchar** argv = nullptr;
    QStringList words;
    // g_shell_parse_argv splits by shell quoting rules. If parsing fails, the result is an empty
    // list, which no expected list matches.
    if (!g_shell_parse_argv(command.toUtf8().constData(), nullptr, &argv, nullptr))
        return words;
    for (gchar** word = argv; *word; ++word)
        words << QString::fromUtf8(*word);
    g_strfreev(argv);
    return words;
}

// The way each file manager reads its entry: Nemo and Dolphin a key file, Thunar its action
// list with GLib's markup parser; a launcher path with a space and a quote survives each.
TEST(ShellRegistration, FileManagersReadTheirEntries) {
    THomeSandBox home;
    home.Box().WriteText(QStringLiteral("home/.config/Thunar/uca.xml"), UserActions);
    // The space and the apostrophe in the path exercise the quoting of every entry.
    const QString launcher = home.Box().File(QStringLiteral("Zora vel's/zv_shell"));
    ASSERT_TRUE(WriteFileManagerEntries(launcher));

    GKeyFile* nemo = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(nemo, QFile::encodeName(NemoActionPath()),
                                          G_KEY_FILE_NONE, nullptr));
    gchar* exec = g_key_file_get_string(nemo, "Nemo Action", "Exec", nullptr);
    gchar* name = g_key_file_get_string(nemo, "Nemo Action", "Name", nullptr);
    gchar* selection = g_key_file_get_string(nemo, "Nemo Action", "Selection", nullptr);
    EXPECT_STREQ(name, "Send to Zoravel");
    EXPECT_STREQ(selection, "notnone");
    EXPECT_TRUE(g_key_file_has_key(nemo, "Nemo Action", "Extensions", nullptr));
    // The key-file unescaping and the shell split together must give back exactly the launcher and
    // %F.
    EXPECT_EQ(SplitCommand(QString::fromUtf8(exec)), (QStringList{launcher, QStringLiteral("%F")}));
    g_free(exec);
    g_free(name);
    g_free(selection);
    g_key_file_free(nemo);

    GKeyFile* dolphin = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(dolphin, QFile::encodeName(DolphinServiceMenuPath()),
                                          G_KEY_FILE_NONE, nullptr));
    gchar* dolphinExec =
        g_key_file_get_string(dolphin, "Desktop Action SendToZoravel", "Exec", nullptr);
    // The desktop-entry quoting: backslashes before the reserved characters inside quotes.
    EXPECT_EQ(SplitCommand(QString::fromUtf8(dolphinExec)),
              (QStringList{launcher, QStringLiteral("%F")}));
    g_free(dolphinExec);
    g_key_file_free(dolphin);

    // Thunar: every action's name and command as its parser sees them.
    struct TActions {
        QStringList Names;
        QStringList Commands;
        QString Element;
    } actions;
    // The callbacks track the current element and record text only inside name and command. The
    // parser decodes "&amp;" to "&". Clearing the element at each end keeps whitespace between
    // elements out of the lists.
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* element, const gchar**,
                              const gchar**, gpointer data, GError**) {
        static_cast<TActions*>(data)->Element = QString::fromUtf8(element);
    };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        static_cast<TActions*>(data)->Element.clear();
    };
    parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer data,
                     GError**) {
        auto* a = static_cast<TActions*>(data);
        const QString value = QString::fromUtf8(text, static_cast<qsizetype>(length));
        if (a->Element == QLatin1String("name"))
            a->Names << value;
        else if (a->Element == QLatin1String("command"))
            a->Commands << value;
    };
    const QByteArray uca = ReadAll(ThunarActionsPath());
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &actions, nullptr);
    GError* failure = nullptr;
    EXPECT_TRUE(g_markup_parse_context_parse(context, uca.constData(), uca.size(), &failure) &&
                g_markup_parse_context_end_parse(context, &failure))
        << (failure ? failure->message : "");
    g_markup_parse_context_free(context);
    EXPECT_EQ(actions.Names, (QStringList{QStringLiteral("Open  Terminal & here"),
                                          QStringLiteral("Send to Zoravel")}));
    // There are two commands, the user's and ours, and ours comes second.
    ASSERT_EQ(actions.Commands.size(), 2);
    EXPECT_EQ(SplitCommand(actions.Commands[1]), (QStringList{launcher, QStringLiteral("%F")}));

    // Nautilus runs the script with the selection as its arguments.
    const QByteArray script = ReadAll(NautilusScriptPath());
    QProcess shell;
    // sh -n parses the script without running it, so a syntax error shows as a non-zero exit.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-n"), NautilusScriptPath()});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
    // The script must run the quoted launcher with "$@", so each selected file arrives as its own
    // argument.
    EXPECT_TRUE(script.contains(ShellQuoted(launcher).toUtf8() + " \"$@\""));
    // ShellQuoted must split back into the launcher path as a single word.
    EXPECT_EQ(SplitCommand(ShellQuoted(launcher)), QStringList{launcher});
}

} // namespace
