#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Enough for the window to win every contest for a core, not so much that the work starves
// behind other programs.
constexpr int BackgroundNice = 5;

} // namespace

void LowerCurrentThreadPriority() {
    // On Linux the nice value of a thread id is that thread's alone.
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (current < BackgroundNice)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BackgroundNice);
}
