// A stand-in image library that only counts the life-cycle calls the binding makes and, like
// the real one with its coders, opens a module when initialised and closes it at its shutdown.
// Built a second time with ZV_FAKE_SIGNAL_HANDLERS, it also takes over SIGTERM when
// initialised, as the real library does when asked to, and leaves the handler in place.
#include <csignal>

#include <dlfcn.h>
#include <unistd.h>

extern "C" {

int ZVFakeInitializeCalls = 0;
int ZVFakeDestroyCalls = 0;
const char* ZVFakeClientPath = nullptr;
static void* FakeModule = nullptr;

#if defined(ZV_FAKE_SIGNAL_HANDLERS)
static void FakeSignalHandler(int signalNumber) {
    _exit(signalNumber);
}
#endif

__attribute__((visibility("default"))) void InitializeMagick(const char* path) {
    ++ZVFakeInitializeCalls;
    ZVFakeClientPath = path;
    FakeModule = dlopen(ZV_FAKE_MODULE, RTLD_NOW | RTLD_LOCAL);
#if defined(ZV_FAKE_SIGNAL_HANDLERS)
    struct sigaction action {};
    if (sigaction(SIGTERM, nullptr, &action) == 0 && action.sa_handler == SIG_DFL)
        std::signal(SIGTERM, FakeSignalHandler);
#endif
}

__attribute__((visibility("default"))) void DestroyMagick() {
    ++ZVFakeDestroyCalls;
    if (FakeModule)
        dlclose(FakeModule);
    FakeModule = nullptr;
}

__attribute__((visibility("default"))) void* ReadImage(void*, void*) {
    return nullptr;
}
}
