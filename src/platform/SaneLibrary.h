#pragma once

#include <sane/sane.h>

#include <QString>

#include <set>
#include <string>

// Run-time binding of the scanner library. Nothing links against it: every call goes through
// the entry table filled here, so a machine without it only loses the scanner.
struct TSaneEntries {
    SANE_Status (*Init)(SANE_Int* version, SANE_Auth_Callback authorize) = nullptr;
    void (*Exit)() = nullptr;
    SANE_Status (*GetDevices)(const SANE_Device*** list, SANE_Bool localOnly) = nullptr;
    SANE_Status (*Open)(SANE_String_Const name, SANE_Handle* handle) = nullptr;
    void (*Close)(SANE_Handle handle) = nullptr;
    const SANE_Option_Descriptor* (*GetOptionDescriptor)(SANE_Handle handle,
                                                         SANE_Int option) = nullptr;
    SANE_Status (*ControlOption)(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                 void* value, SANE_Int* info) = nullptr;
    SANE_Status (*GetParameters)(SANE_Handle handle, SANE_Parameters* params) = nullptr;
    SANE_Status (*Start)(SANE_Handle handle) = nullptr;
    SANE_Status (*Read)(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength,
                        SANE_Int* length) = nullptr;
    void (*Cancel)(SANE_Handle handle) = nullptr;
    SANE_String_Const (*StrStatus)(SANE_Status status) = nullptr;
};

inline constexpr const char* DefaultSaneLibraryFileName = "libsane.so.1";

// One binding: the library is opened and initialised on the first Load and shut down
// (`sane_exit`) when the object goes. The library stays mapped for the life of the process,
// because backends may leave threads or handlers behind.
class TSaneLibrary {
public:
    explicit TSaneLibrary(QString fileName = QString::fromLatin1(DefaultSaneLibraryFileName));
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary&) = delete;
    TSaneLibrary& operator=(const TSaneLibrary&) = delete;

    // Opens the library, finds every entry and initialises it; false when the file cannot be
    // opened, an entry is missing or the initialisation fails. Loaded once, it stays loaded.
    bool Load();
    bool Loaded() const { return FLoaded; }
    const QString& FileName() const { return FFileName; }

    const TSaneEntries& Entries() const { return FEntries; }
    // Tests put their own entries in front of the library's.
    TSaneEntries& Entries() { return FEntries; }

    // The library's text for a status, or a text of ours when it has none.
    QString StatusText(SANE_Status status) const;

    // Keeps what the library has mapped since it was bound (the backends it opens when
    // devices are listed or opened, and their libraries) for the life of the process: its
    // shutdown closes them, but threads or handlers they started may outlive it.
    void KeepLoadedObjects() const;

private:
    QString FFileName;
    void* FHandle = nullptr;
    // The shared objects mapped before the library was bound.
    std::set<std::string> FObjectsBefore;
    bool FLoaded = false;
    TSaneEntries FEntries;
};
