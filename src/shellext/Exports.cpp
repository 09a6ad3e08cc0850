// The four exports of libzv_shell.so, with C linkage; nothing else of the library is visible
// (exports.map).

#include "shellext/ZVMenu.h"

#include <QFile>

#include <dlfcn.h>

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library's own file, as it was loaded.
QString ModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

} // namespace

ZV_EXPORT HRESULT DllGetClassObject(const CLSID& rclsid, const IID& riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_ZVMenu))
        return CLASS_E_CLASSNOTAVAILABLE;
    return ZVMenuFactory().QueryInterface(riid, ppv);
}

ZV_EXPORT HRESULT DllCanUnloadNow() {
    const TServerCounts& counts = ServerCounts();
    return counts.Objects == 0 && counts.FactoryRefs == 0 ? S_OK : S_FALSE;
}

ZV_EXPORT HRESULT DllRegisterServer() {
    const QString module = ModulePath();
    return !module.isEmpty() && TZVMenuFactory::UpdateRegistry(true, module) ? S_OK : E_FAIL;
}

ZV_EXPORT HRESULT DllUnregisterServer() {
    const QString module = ModulePath();
    return !module.isEmpty() && TZVMenuFactory::UpdateRegistry(false, module) ? S_OK : E_FAIL;
}
