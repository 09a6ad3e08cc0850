#pragma once

// The "Send to Zoravel" context-menu object of libzv_shell.so and its class factory.

#include "shellext/ShellInterfaces.h"

#include <QByteArray>
#include <QString>

#include <atomic>

inline constexpr const char* ZVMenuClassName = "ZVMenu";
inline constexpr const char* ZVMenuDescription = "ZV Shell Extension";
inline constexpr const char* ZVMenuCaption = "Send to Zoravel";
inline constexpr const char* ZVMenuHelpText = "Add file(s) to the Zoravel";
inline constexpr const char* ZoravelNotFound = "Zoravel not found";
// The library's file name as installed; the ProgID is its base name, a point and the class name.
inline constexpr const char* ShellLibraryName = "libzv_shell.so";
inline constexpr const char* ShellLauncherName = "zv_shell";
inline constexpr const char* ZVMenuProgId = "zv_shell.ZVMenu";
inline constexpr const char* ZVMenuClsidText = "{80B24D00-A189-4893-AD80-D48EA338661B}";

// The server's counts, read by DllCanUnloadNow: live menu objects plus locks, and references to
// the factory.
struct TServerCounts {
    std::atomic<int> Objects{0};
    std::atomic<int> FactoryRefs{0};
};
TServerCounts& ServerCounts();

class TZVMenu final : public IShellExtInit, public IContextMenu {
public:
    TZVMenu();
    TZVMenu(const TZVMenu&) = delete;
    TZVMenu& operator=(const TZVMenu&) = delete;

    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT Initialize(const char* folder, IDataObject* dataObject, void* progIdKey) override;
    HRESULT QueryContextMenu(IMenuSink* menu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                             std::uint32_t idCmdLast, std::uint32_t flags) override;
    HRESULT InvokeCommand(TInvokeCommandInfo* pici) override;
    HRESULT GetCommandString(std::uintptr_t idCmd, std::uint32_t type, std::uint32_t* reserved,
                             char* name, std::uint32_t cchMax) override;

    const QByteArray& FileList() const { return FFileList; }

private:
    ~TZVMenu();

    std::atomic<std::uint32_t> FRefCount{0};
    QByteArray FFileList;
};

class TZVMenuFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) override;
    HRESULT LockServer(bool lock) override;

    // Writes (true) or removes (false) the class entries, the three handler entries as the
    // file managers' items, and the program folder in install.ini, for the library at
    // modulePath. False when a step failed; entries already written stay.
    static bool UpdateRegistry(bool registering, const QString& modulePath);
};

// The one factory of the module.
TZVMenuFactory& ZVMenuFactory();

// The program's folder as install.ini records it ("App Path" of the section "Install"); empty
// when there is none.
QString InstalledAppPath();
// The executable the menu starts: the App Path folder + "/Zoravel"; empty without one.
QString InstalledExecutable();
// install.ini in the user's config folder.
QString InstallIniPath();
