/*
 * Implements the menu object and its factory. Initialize reads the selected paths from the data
 * object into one byte list, each path followed by ">". QueryContextMenu adds a single item, and
 * InvokeCommand sends the list over the file-list socket. When nothing serves that socket,
 * InvokeCommand starts the installed program and retries. Live menu objects, server locks and
 * factory references are all counted in the shared ServerCounts. UpdateRegistry writes or removes
 * the class entries, the file managers' entries and the program folder that InstalledAppPath reads
 * back. InvokeCommand sends whatever Initialize last left, so without Initialize the list is
 * empty.
 */
#include "shellext/ZVMenu.h"

#include "platform/FileListChannel.h"
#include "platform/UserFolders.h"
#include "shellext/ClassRegistry.h"
#include "shellext/FileManagerEntries.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Passed as the index, it makes DragQueryFile return the number of items instead of a path.
constexpr std::uint32_t QueryCount = 0xFFFFFFFFu;
// A program that starts slowly (a loaded machine, a cold disk) is looked for again this often
// up to this long, so the selection is not lost to a slow start.
constexpr auto StartPoll = std::chrono::milliseconds(250);
// The same bound limits how long TStartLock waits for the lock.
constexpr auto StartLimit = std::chrono::seconds(15);
// How long a sender waits while the window's queue is full (many senders at once).
constexpr int BusyLimitMs = 120000;

// An exclusive lock on a file beside the socket, given up on destruction; taken with a bound,
// so a launcher that hangs holding it delays the others only that long.
class TStartLock {
public:
    // When the file cannot be opened or the lock is not won in time, FFd is left at -1 and the
    // caller goes on without the lock.
    explicit TStartLock(const QString& path) {
        // O_CREAT lets the first launcher create the file with mode 0600. O_NOFOLLOW makes the
        // open fail when the path is a symbolic link.
        FFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                     0600);
        if (FFd < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + StartLimit;
        // The lock is non-blocking so that the loop can check the deadline between tries, every 50
        // ms.
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            // Any error other than the lock being held, or a passed deadline, ends the wait.
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                ::close(FFd);
                FFd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Closing the descriptor also gives up the flock lock.
    ~TStartLock() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TStartLock(const TStartLock&) = delete;
    TStartLock& operator=(const TStartLock&) = delete;

private:
    // -1 means no lock is held.
    int FFd = -1;
};

const char* const InstallSection = "Install";
const char* const AppPathValue = "App Path";

// A display the message box can go to.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// With a QApplication already running, the message box uses it. With no application object at all
// and a display present, a temporary QApplication is made for the box. In every other case,
// including a console-only QCoreApplication, the message goes to stderr.
void ShowNotFound() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QLatin1String(ZoravelNotFound));
        return;
    }
    if (!QCoreApplication::instance() && HasDisplay()) {
        // QApplication needs argc and argv to stay valid while it lives; static storage covers
        // that.
        static int argc = 1;
        static char name[] = "zv_shell";
        static char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QLatin1String(ZoravelNotFound));
        return;
    }
    std::fprintf(stderr, "%s\n", ZoravelNotFound);
}

// Converts to the local 8-bit file-name encoding, since the registry and install.ini are handled
// as std::string.
std::string Local(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace

// A function-local static, created on first use and shared by menus, factory and the unload check.
TServerCounts& ServerCounts() {
    static TServerCounts counts;
    return counts;
}

TZVMenu::TZVMenu() {
    ++ServerCounts().Objects;
}

TZVMenu::~TZVMenu() {
    --ServerCounts().Objects;
}

// Both bases derive from IUnknown, so IUnknown requests are answered with the IContextMenu side;
// every IUnknown request thus gives the same pointer.
HRESULT TZVMenu::QueryInterface(const IID& riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IShellExtInit)
        *ppv = static_cast<IShellExtInit*>(this);
    else if (riid == IID_IContextMenu || riid == IID_IUnknown)
        *ppv = static_cast<IContextMenu*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller must Release.
    AddRef();
    return S_OK;
}

std::uint32_t TZVMenu::AddRef() {
    return ++FRefCount;
}

// The destructor is private, so Release reaching zero is the only way an object is deleted.
std::uint32_t TZVMenu::Release() {
    const std::uint32_t count = --FRefCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT TZVMenu::Initialize(const char*, IDataObject* dataObject, void*) {
    // Clearing first makes a repeated Initialize replace the list, not append to it. It also
    // leaves the list empty on every failure.
    FFileList.clear();
    if (!dataObject)
        return E_FAIL;
    const HRESULT got = dataObject->GetData(CF_HDROP);
    // The data object's own error code is passed back unchanged.
    if (got != S_OK)
        return got;
    // An empty selection, or one where every path is left out, still returns S_OK with an empty
    // list. For example, "/a/b" and "/c" give the list "/a/b>/c>".
    const std::uint32_t count = dataObject->DragQueryFile(QueryCount, nullptr, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each path is read whole, whatever its length.
        const std::uint32_t length = dataObject->DragQueryFile(i, nullptr, 0);
        // One byte more than the path for the terminating zero that DragQueryFile writes.
        QByteArray path(static_cast<qsizetype>(length) + 1, '\0');
        // A second call giving another length discards the whole list, not only this item.
        if (dataObject->DragQueryFile(i, path.data(), length + 1) != length) {
            FFileList.clear();
            return E_FAIL;
        }
        // Drops the terminating zero so that it does not go into the list.
        path.truncate(length);
        // The list cannot carry a ">" inside a path: the receiver would split it in two.
        if (path.contains('>')) {
            std::fprintf(stderr, "zv_shell: left out, a path holding \">\" cannot be sent: %s\n",
                         path.constData());
            continue;
        }
        FFileList += path + '>';
    }
    return S_OK;
}

// Inserts the one item at idCmdFirst, so its command offset is 0. The return value is the number
// of command identifiers taken, here one, even when menu is null. idCmdLast and flags are not
// used.
HRESULT TZVMenu::QueryContextMenu(IMenuSink* menu, std::uint32_t indexMenu,
                                  std::uint32_t idCmdFirst, std::uint32_t, std::uint32_t) {
    if (menu)
        menu->InsertMenuItem(indexMenu, idCmdFirst, ZVMenuCaption);
    return 1;
}

// Only offset 0 is accepted. A verb text pointer (bits above 16 set) gives E_FAIL, and
// MakeIntVerb(1) gives E_INVALIDARG. Once the verb is accepted, the result is S_OK whatever
// happened to the list; the outcome is reported through Delivered.
HRESULT TZVMenu::InvokeCommand(TInvokeCommandInfo* pici) {
    if (!pici)
        return E_INVALIDARG;
    // Reset first so that every outcome except delivery leaves it false.
    pici->Delivered = false;
    const auto verb = reinterpret_cast<std::uintptr_t>(pici->lpVerb);
    if ((verb >> 16) != 0)
        return E_FAIL;
    if (verb != 0)
        return E_INVALIDARG;

    const QString socket = FileListSocketPath();
    // A first try without the lock, so a running program gets the list without any launcher
    // waiting.
    TSendOutcome outcome = SendFileListText(FFileList, socket, BusyLimitMs);
    // Without a socket path there is nothing to start the program for, so the outcome stays
    // NotServed.
    if (outcome == TSendOutcome::NotServed && !socket.isEmpty()) {
        // Of many launchers finding no program at once, one starts it; the others wait for
        // that one and then send to the program it started.
        TStartLock lock(socket + QStringLiteral(".start"));
        // Another launcher that held the lock may already have started the program, so sending is
        // tried again before starting it.
        outcome = SendFileListText(FFileList, socket, BusyLimitMs);
        if (outcome == TSendOutcome::NotServed) {
            const QString program = InstalledExecutable();
            // Detached, so the program outlives this process; it is given the argument "shell".
            const bool started =
                !program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("shell")});
            const auto deadline = std::chrono::steady_clock::now() + StartLimit;
            // Polls only when the start succeeded: every 250 ms for up to 15 s. A program that
            // takes one second to listen is found on about the fourth try.
            while (started && outcome == TSendOutcome::NotServed &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(StartPoll);
                outcome = SendFileListText(FFileList, socket, BusyLimitMs);
            }
        }
    }
    switch (outcome) {
    case TSendOutcome::Delivered:
        pici->Delivered = true;
        break;
    case TSendOutcome::Busy:
        std::fprintf(stderr, "zv_shell: Zoravel is too busy to take the files\n");
        break;
    case TSendOutcome::Broken:
        std::fprintf(stderr, "zv_shell: the connection to Zoravel broke\n");
        break;
    case TSendOutcome::NotServed:
        // Only a missing program is shown to the user; busy and broken connections go to stderr
        // alone.
        ShowNotFound();
        break;
    }
    return S_OK;
}

// Only command 0 exists. A validation request returns S_OK without touching name. Every other type
// writes the help text, so a verb request also gets it. For example, cchMax 5 gives "Add " and a
// zero.
HRESULT TZVMenu::GetCommandString(std::uintptr_t idCmd, std::uint32_t type, std::uint32_t*,
                                  char* name, std::uint32_t cchMax) {
    if (idCmd != 0)
        return E_INVALIDARG;
    // A validation request only asks whether the command exists.
    if (type == GCS_VALIDATEA)
        return S_OK;
    if (!name || cchMax == 0)
        return E_INVALIDARG;
    // The text is cut to the caller's buffer and always terminated.
    const std::size_t length = std::min<std::size_t>(std::strlen(ZVMenuHelpText), cchMax - 1);
    std::memcpy(name, ZVMenuHelpText, length);
    name[length] = '\0';
    return S_OK;
}

HRESULT TZVMenuFactory::QueryInterface(const IID& riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IClassFactory || riid == IID_IUnknown) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Factory references live in the shared FactoryRefs; the new count is returned.
std::uint32_t TZVMenuFactory::AddRef() {
    return static_cast<std::uint32_t>(++ServerCounts().FactoryRefs);
}

std::uint32_t TZVMenuFactory::Release() {
    // The factory lives as long as the module; only the count changes.
    return static_cast<std::uint32_t>(--ServerCounts().FactoryRefs);
}

// The new object starts at zero references. AddRef makes one, a successful QueryInterface adds the
// caller's, and Release drops the first, so the caller holds the only reference. On an unknown IID
// the count falls back to zero and the object is deleted.
HRESULT TZVMenuFactory::CreateInstance(IUnknown* outer, const IID& riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* menu = new TZVMenu;
    menu->AddRef();
    const HRESULT result = menu->QueryInterface(riid, ppv);
    menu->Release();
    return result;
}

// Locks are counted together with live menu objects in Objects.
HRESULT TZVMenuFactory::LockServer(bool lock) {
    if (lock)
        ++ServerCounts().Objects;
    else
        --ServerCounts().Objects;
    return S_OK;
}

// One static instance for the module; its Release never deletes it.
TZVMenuFactory& ZVMenuFactory() {
    static TZVMenuFactory factory;
    return factory;
}

// Nothing is written when the registry path is empty or the file does not load. Later steps, in
// both directions, run even after an earlier one failed, since each is evaluated before "&& ok".
bool TZVMenuFactory::UpdateRegistry(bool registering, const QString& modulePath) {
    const std::string clsidKey = std::string("CLSID\\") + ZVMenuClsidText;
    const std::string progId = ZVMenuProgId;
    const std::string handlerKeys[] = {
        std::string("*\\ShellEx\\ContextMenuHandlers\\") + ZVMenuClsidText,
        std::string("Directory\\ShellEx\\ContextMenuHandlers\\") + ZVMenuClsidText,
        std::string("Folder\\ShellEx\\ContextMenuHandlers\\") + ZVMenuClsidText};
    const std::string registryPath = ClassRegistryPath();
    TClassRegistry registry;
    if (registryPath.empty() || !registry.Load(registryPath))
        return false;
    const QString folder = QFileInfo(modulePath).absolutePath();
    // The launcher is expected in the same folder as the module.
    const QString launcher = folder + QLatin1Char('/') + QLatin1String(ShellLauncherName);
    bool ok = true;
    if (registering) {
        registry.SetValue(clsidKey, "@", ZVMenuDescription);
        registry.SetValue(clsidKey + "\\InprocServer32", "@", Local(modulePath));
        registry.SetValue(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment");
        registry.SetValue(progId, "@", ZVMenuDescription);
        registry.SetValue(progId + "\\Clsid", "@", ZVMenuClsidText);
        registry.SetValue(clsidKey + "\\ProgID", "@", progId);
        for (const std::string& key : handlerKeys)
            registry.CreateKey(key);
        ok = registry.Save(registryPath);
        // The handler entries as the file managers know them, each calling the launcher.
        ok = WriteFileManagerEntries(launcher) && ok;
        TClassRegistry install;
        const std::string installPath = Local(InstallIniPath());
        // A failed load of install.ini makes the result false, but the folder is still set and
        // saved.
        ok = install.Load(installPath) && ok;
        install.SetValue(InstallSection, AppPathValue, Local(folder));
        ok = install.Save(installPath) && ok;
    } else {
        // Subkeys are listed before the keys that hold them.
        for (const std::string& key :
             {clsidKey + "\\ProgID", progId + "\\Clsid", progId, clsidKey + "\\InprocServer32",
              clsidKey, handlerKeys[0], handlerKeys[1], handlerKeys[2]})
            registry.DeleteKey(key);
        // An emptied registry is removed rather than saved; a file already gone counts as success.
        ok = (registry.Empty() ? (std::remove(registryPath.c_str()) == 0 || errno == ENOENT)
                               : registry.Save(registryPath));
        ok = RemoveFileManagerEntries(launcher) && ok;
        // The program folder is forgotten only when it is this module's.
        const std::string installPath = Local(InstallIniPath());
        TClassRegistry install;
        // Another installation's folder, or an install.ini that does not load, is left alone
        // without changing the result.
        if (install.Load(installPath) &&
            install.Value(InstallSection, AppPathValue) == Local(folder)) {
            install.DeleteKey(InstallSection);
            ok = (install.Empty() ? std::remove(installPath.c_str()) == 0
                                  : install.Save(installPath)) &&
                 ok;
        }
    }
    return ok;
}

QString InstallIniPath() {
    return UserConfigHome() + QStringLiteral("/zoravel/install.ini");
}

// A missing file or missing value gives an empty string.
QString InstalledAppPath() {
    TClassRegistry install;
    if (!install.Load(Local(InstallIniPath())))
        return {};
    return QFile::decodeName(
        QByteArray::fromStdString(install.Value(InstallSection, AppPathValue).value_or("")));
}

QString InstalledExecutable() {
    const QString folder = InstalledAppPath();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Zoravel");
}
