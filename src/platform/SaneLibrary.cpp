/*
 * Binds the scanner library at run time: Load opens it, looks each entry up into a scratch table
 * and calls sane_init, and only then publishes the table and marks it loaded. The mapped objects
 * are recorded before opening, so that what the library maps later can be pinned. The destructor
 * calls sane_exit only after a successful Load.
 */
#include "platform/SaneLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace {

template <typename F> bool Bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// The shared objects mapped in the process, by file name.
std::set<std::string> MappedObjects() {
    std::set<std::string> names;
    // Visits every loaded object; returning 0 continues the walk, and objects with an empty name
    // are skipped.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

} // namespace

TSaneLibrary::TSaneLibrary(QString fileName)
    : FFileName(std::move(fileName)) {}

TSaneLibrary::~TSaneLibrary() {
    if (FLoaded && FEntries.Exit)
        FEntries.Exit();
}

bool TSaneLibrary::Load() {
    if (FLoaded)
        return true;
    // A handle from an earlier failed attempt is reused, keeping the first baseline of mapped
    // objects.
    if (!FHandle) {
        FObjectsBefore = MappedObjects();
        FHandle =
            dlopen(FFileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!FHandle)
            return false;
    }
    TSaneEntries e;
    const bool all = Bind(FHandle, "sane_init", e.Init) && Bind(FHandle, "sane_exit", e.Exit) &&
                     Bind(FHandle, "sane_get_devices", e.GetDevices) &&
                     Bind(FHandle, "sane_open", e.Open) && Bind(FHandle, "sane_close", e.Close) &&
                     Bind(FHandle, "sane_get_option_descriptor", e.GetOptionDescriptor) &&
                     Bind(FHandle, "sane_control_option", e.ControlOption) &&
                     Bind(FHandle, "sane_get_parameters", e.GetParameters) &&
                     Bind(FHandle, "sane_start", e.Start) && Bind(FHandle, "sane_read", e.Read) &&
                     Bind(FHandle, "sane_cancel", e.Cancel) &&
                     Bind(FHandle, "sane_strstatus", e.StrStatus);
    if (!all)
        return false;
    SANE_Int version = 0;
    if (e.Init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    // Entries are stored only after initialisation succeeds, so a failed Load leaves FEntries
    // unchanged.
    FEntries = e;
    FLoaded = true;
    KeepLoadedObjects();
    return true;
}

void TSaneLibrary::KeepLoadedObjects() const {
    for (const std::string& name : MappedObjects())
        if (!FObjectsBefore.count(name))
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

QString TSaneLibrary::StatusText(SANE_Status status) const {
    const char* text = FEntries.StrStatus ? FEntries.StrStatus(status) : nullptr;
    if (text && *text)
        return QString::fromUtf8(text);
    return QStringLiteral("Scanner error %1").arg(static_cast<int>(status));
}
