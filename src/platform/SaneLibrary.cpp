#include "platform/SaneLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace {

template <typename F> bool Bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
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
    if (!FHandle) {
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
    FEntries = e;
    FLoaded = true;
    return true;
}

QString TSaneLibrary::StatusText(SANE_Status status) const {
    const char* text = FEntries.StrStatus ? FEntries.StrStatus(status) : nullptr;
    if (text && *text)
        return QString::fromUtf8(text);
    return QStringLiteral("Scanner error %1").arg(static_cast<int>(status));
}
