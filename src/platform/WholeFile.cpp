#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the first error: removing the new file must not hide why it failed.
class TSavedErrno {
public:
    TSavedErrno()
        : FErrno(errno) {}
    ~TSavedErrno() { errno = FErrno; }
    TSavedErrno(const TSavedErrno&) = delete;
    TSavedErrno& operator=(const TSavedErrno&) = delete;

private:
    int FErrno;
};

// A name beside `path` that no other writer picks: same folder, so the rename stays on one disk.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string::size_type slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%02x.tmp", static_cast<unsigned>(random()),
                  attempt & 0xFFu);
    return folder + '.' + name + suffix;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // The mode of the file it replaces (not of a link's target).
    struct stat old {};
    const bool replaces = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(path, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = WriteAll(fd, static_cast<const char*>(data), size);
    if (ok && replaces)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Room on some file systems is taken only when the data reaches the disk.
    if (ok)
        ok = ::fdatasync(fd) == 0;
    if (::close(fd) != 0 && ok && errno != EINTR)
        ok = false;
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const TSavedErrno keep;
        ::unlink(temporary.c_str());
    }
    return ok;
}
