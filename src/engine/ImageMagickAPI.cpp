#include "engine/ImageMagickAPI.h"

#include "platform/ImageMemory.h"

#include <magick/MagickCore.h>

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace ImageMagickAPI {

namespace {

struct TBindingState {
    std::mutex Lock;
    void* Handle = nullptr;
    int LoadCount = 0;
    std::array<void*, EntryCount> Entries{};
    std::array<void*, static_cast<int>(TMagickExtraEntry::Count)> ExtraEntries{};
    // The shared objects mapped before the library was bound.
    std::set<std::string> ObjectsBefore;
};

// Created in ModuleStart and destroyed in ModuleEnd, never by static initialisation order.
std::unique_ptr<TBindingState> State;
QString FileName = QString::fromLatin1(DefaultLibraryFileName);

constexpr std::array<const char*, EntryCount> Names = {
#define ZV_ENTRY_NAME(name) #name,
    ZV_MAGICK_ENTRIES(ZV_ENTRY_NAME)
#undef ZV_ENTRY_NAME
};

constexpr std::array<const char*, static_cast<int>(TMagickExtraEntry::Count)> ExtraNames = {
#define ZV_ENTRY_NAME(name) #name,
    ZV_MAGICK_EXTRA_ENTRIES(ZV_ENTRY_NAME)
#undef ZV_ENTRY_NAME
};

// The library's limits, set here rather than left to whatever its installation's policy says
// (which can only make them tighter): with them the pixel caches of one picture stay in a few
// hundred MiB of memory, and a larger picture is refused or kept on disk.
void SetResourceLimits(const TBindingState& s) {
    using TSetLimit = MagickBooleanType (*)(const ResourceType, const MagickSizeType);
    auto setLimit = reinterpret_cast<TSetLimit>(
        s.ExtraEntries[static_cast<int>(TMagickExtraEntry::SetMagickResourceLimit)]);
    if (!setLimit)
        return;
    constexpr MagickSizeType MiB = 1ull << 20;
    setLimit(WidthResource, 16384);
    setLimit(HeightResource, 16384);
    setLimit(AreaResource, 128'000'000);
    setLimit(MemoryResource, 256 * MiB);
    setLimit(MapResource, 256 * MiB);
    // A small temporary folder must not fill: one picture's cache spills at most this far.
    setLimit(DiskResource, 256 * MiB);
    // The program keeps the cores busy with threads of its own (a run prepares two images at
    // once, the list makes thumbnails on one thread per core); the library's own threads on
    // top of them only contend: a run took half as long again with them.
    setLimit(ThreadResource, 1);
}

TBindingState& Current() {
    if (!State)
        ModuleStart();
    return *State;
}

// The shared objects mapped in the process, by file name.
std::set<std::string> MappedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Keeps every object mapped since the library was bound (its coder modules and the libraries
// they brought) for the life of the process, as the library itself: its shutdown closes them,
// but what they installed may outlive it.
void KeepLoadedObjects(const TBindingState& s) {
    for (const std::string& name : MappedObjects())
        if (!s.ObjectsBefore.count(name))
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

const std::array<const char*, EntryCount>& EntryNames() {
    return Names;
}

void ModuleStart() {
    if (!State)
        State = std::make_unique<TBindingState>();
}

void ModuleEnd() {
    if (!State)
        return;
    // A failed load still counted a user, so this always balances the count.
    while (LoadCount() > 0)
        UnloadMagickLibrary();
    State.reset();
}

bool LoadMagickLibrary(const QString& clientPath) {
    TBindingState& s = Current();
    std::lock_guard guard(s.Lock);
    ++s.LoadCount;
    if (s.Handle)
        return true;
    s.ObjectsBefore = MappedObjects();
    s.Handle = dlopen(FileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!s.Handle)
        return false;
    for (int i = 0; i < EntryCount; ++i)
        s.Entries[i] = dlsym(s.Handle, Names[i]);
    for (size_t i = 0; i < ExtraNames.size(); ++i)
        s.ExtraEntries[i] = dlsym(s.Handle, ExtraNames[i]);
    // Its pixel caches, the largest blocks it takes, on huge-page mappings of their own.
    using TSetAlignedMemoryMethods = void (*)(void* (*)(size_t, size_t), void (*)(void*));
    if (auto setMethods = reinterpret_cast<TSetAlignedMemoryMethods>(
            s.ExtraEntries[static_cast<int>(TMagickExtraEntry::SetMagickAlignedMemoryMethods)]))
        setMethods(AcquireImageBlock, ReleaseImageBlock);
    using TInitializeMagick = void (*)(const char*);
    if (auto init = reinterpret_cast<TInitializeMagick>(
            s.Entries[static_cast<int>(TMagickEntry::InitializeMagick)])) {
        const QByteArray path = clientPath.toLocal8Bit();
        init(path.constData());
    }
    SetResourceLimits(s);
    return true;
}

bool UnloadMagickLibrary() {
    TBindingState& s = Current();
    std::lock_guard guard(s.Lock);
    if (s.LoadCount > 0)
        --s.LoadCount;
    if (!s.Handle || s.LoadCount > 0)
        return s.Handle == nullptr;
    KeepLoadedObjects(s);
    using TDestroyMagick = void (*)();
    if (auto destroy = reinterpret_cast<TDestroyMagick>(
            s.Entries[static_cast<int>(TMagickEntry::DestroyMagick)]))
        destroy();
    // Never closed: the library stays mapped until the process ends, because what it leaves
    // behind (signal handlers it installed, its OpenMP threads and their thread-specific
    // data) may still point into it. A later load finds the same mapping.
    s.Handle = nullptr;
    s.Entries.fill(nullptr);
    s.ExtraEntries.fill(nullptr);
    return true;
}

bool IsLibraryLoaded() {
    TBindingState& s = Current();
    std::lock_guard guard(s.Lock);
    return s.Handle != nullptr;
}

int LoadCount() {
    TBindingState& s = Current();
    std::lock_guard guard(s.Lock);
    return s.LoadCount;
}

void SetLibraryFileName(const QString& fileName) {
    FileName = fileName;
}
QString LibraryFileName() {
    return FileName;
}

void* EntryAddress(TMagickEntry entry) {
    return State ? State->Entries[static_cast<int>(entry)] : nullptr;
}

void* ExtraEntryAddress(TMagickExtraEntry entry) {
    return State ? State->ExtraEntries[static_cast<int>(entry)] : nullptr;
}

} // namespace ImageMagickAPI
