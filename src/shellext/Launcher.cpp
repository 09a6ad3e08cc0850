// zv_shell: what the file managers call with the selected files and folders. It stands in for
// the shell: loads the context-menu library the class registry names (else the one beside it),
// creates the menu object, initialises it with the selection and invokes its one command.
//
//   zv_shell PATH...     exit status 0 when the paths reached Zoravel, 1 when they did not

#include "shellext/ClassRegistry.h"
#include "shellext/ShellInterfaces.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The selection as the file manager passed it.
class TArgumentData final : public IDataObject {
public:
    explicit TArgumentData(std::vector<std::string> paths)
        : FPaths(std::move(paths)) {}

    HRESULT QueryInterface(const IID& riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = riid == IID_IUnknown ? static_cast<IDataObject*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }

    HRESULT GetData(std::uint32_t format) override {
        return format == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    std::uint32_t DragQueryFile(std::uint32_t index, char* buffer, std::uint32_t size) override {
        if (index == 0xFFFFFFFFu)
            return static_cast<std::uint32_t>(FPaths.size());
        if (index >= FPaths.size())
            return 0;
        const std::string& path = FPaths[index];
        if (buffer && size > 0) {
            const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
            std::memcpy(buffer, path.data(), n);
            buffer[n] = '\0';
        }
        return static_cast<std::uint32_t>(path.size());
    }

private:
    std::vector<std::string> FPaths;
};

// A path as given, made absolute against the current folder (links are not resolved: the
// program gets the path the user chose).
std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> folder(PATH_MAX);
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return path;
        folder.resize(folder.size() * 2);
    }
    std::string base(folder.data());
    if (base.back() != '/')
        base += '/';
    return path == "." ? base.substr(0, base.size() > 1 ? base.size() - 1 : 1) : base + path;
}

std::string OwnFolder() {
    std::vector<char> exe(PATH_MAX + 1, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0)
        return {};
    std::string path(exe.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

// The context-menu library: the class registry's entry, else the one beside the launcher.
std::string MenuLibrary() {
    TClassRegistry registry;
    if (registry.Load(ClassRegistryPath())) {
        const std::string path = InprocServerOf(registry, "zv_shell.ZVMenu");
        if (!path.empty() && access(path.c_str(), R_OK) == 0)
            return path;
    }
    return OwnFolder() + "libzv_shell.so";
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i)
        paths.push_back(Absolute(argv[i]));

    const std::string library = MenuLibrary();
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "zv_shell: cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    const auto getClassObject =
        reinterpret_cast<TDllGetClassObject>(dlsym(module, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    if (!getClassObject || getClassObject(CLSID_ZVMenu, IID_IClassFactory,
                                          reinterpret_cast<void**>(&factory)) != S_OK) {
        std::fprintf(stderr, "zv_shell: %s serves no menu\n", library.c_str());
        return 2;
    }
    IShellExtInit* init = nullptr;
    const HRESULT created =
        factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init));
    factory->Release();
    if (created != S_OK)
        return 2;
    TArgumentData selection(std::move(paths));
    IContextMenu* menu = nullptr;
    bool delivered = false;
    if (init->Initialize(nullptr, &selection, nullptr) == S_OK &&
        init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)) == S_OK) {
        TInvokeCommandInfo info;
        info.lpVerb = MakeIntVerb(0);
        menu->InvokeCommand(&info);
        delivered = info.Delivered;
        menu->Release();
    }
    init->Release();
    return delivered ? 0 : 1;
}
