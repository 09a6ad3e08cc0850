#pragma once

// Plain C++ (no toolkit): the launcher builds it in as well.

#include <cstddef>
#include <string>

// Writes `size` bytes as the whole new content of `path`: into a new file beside it, flushed to
// the disk and checked, then renamed over the old name. Any failure on the way (a full disk, a
// file-size limit, a write error reported only at the flush) removes the new file and leaves
// the old one as it was; false then, with errno telling why. A link at `path` is replaced
// itself, its target is never written. An existing file's mode is kept; a new one gets 0666
// less the umask.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size);
