#pragma once

#include <QString>

#include <sys/resource.h>

namespace ZVTest {

// A folder where writes run out of room on request, as on a full disk. Where the test may
// mount (as root) the folder becomes a small file system of its own; elsewhere a file-size
// limit on the process gives the same short writes (SIGXFSZ ignored, the write fails with
// EFBIG). Files made before Fill stay readable throughout.
class TTinyDisk {
public:
    enum class TKind { Mounted, SizeLimit };

    // `folder` must exist and be empty. `allowMount` false always takes the file-size limit.
    explicit TTinyDisk(const QString& folder, bool allowMount = true);
    ~TTinyDisk();
    TTinyDisk(const TTinyDisk&) = delete;
    TTinyDisk& operator=(const TTinyDisk&) = delete;

    TKind Kind() const { return FKind; }
    const char* KindName() const;
    // From now until Free, hardly a byte more can be written in the folder.
    void Fill();
    void Free();

private:
    QString FFolder;
    TKind FKind = TKind::SizeLimit;
    bool FFull = false;
    rlimit FLimit{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace ZVTest
