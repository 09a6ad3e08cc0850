#include "platform/ImageMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t HugePageSize = 2u << 20;
// Freed memory at the top of the heap beyond this goes back to the system.
constexpr int TrimThreshold = 256 << 20;
// The heap grows in steps that hold a photo's decoder buffers.
constexpr int TopPad = 16 << 20;
// Room made at start-up at the top of the heap and advised for huge pages before anything
// touches it; it takes memory only where it is used.
constexpr size_t InitialHeapRoom = 64u << 20;

uintptr_t HeapStart = 0;

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// Advises the heap, as far as it reaches now, for huge pages: what it gains later starts
// without the advice.
void AdviseHeap() {
    if (!HeapStart)
        return;
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0)) / HugePageSize * HugePageSize;
    if (top > HeapStart)
        madvise(reinterpret_cast<void*>(HeapStart), top - HeapStart, MADV_HUGEPAGE);
}

// The blocks AcquireImageBlock mapped, by address, with their lengths.
struct TMappedBlocks {
    std::mutex Lock;
    std::map<void*, size_t> Lengths;
    // Released blocks kept for the next picture, by length: a fresh mapping costs the kernel
    // zeroing every page of it, a tenth of a photo's time.
    std::multimap<size_t, void*> Kept;
    size_t KeptBytes = 0;
};

// What the kept blocks may hold at most, and the largest block kept: the pixels of photos of
// a few megapixels, whose time the zeroing weighs on most. Larger ones would stay held while
// the next picture's decoder takes its own memory, and raise the program's peak.
constexpr size_t KeptBlocksLimit = 24u << 20;
constexpr size_t KeptBlockLimit = 12u << 20;

TMappedBlocks& MappedBlocks() {
    // Never destroyed: the image library may release blocks while the program ends.
    static auto* blocks = new TMappedBlocks;
    return *blocks;
}

// A mapping of `length` bytes that starts on a huge-page boundary.
void* MapAligned(size_t length) {
    const size_t span = length + HugePageSize;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, HugePageSize);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = aligned + length;
    if (start + span > end)
        munmap(reinterpret_cast<void*>(end), start + span - end);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void SetUpImageMemory() {
    // One heap for every thread, so that what one image frees serves the next whichever
    // thread prepares it.
    mallopt(M_ARENA_MAX, 1);
    // Blocks from that heap up to the decoder's row and block buffers of large photos: a
    // block the C library mapped on its own would be unmapped when freed and faulted in anew
    // for the next image. Only the coefficients a progressive JPEG of many megapixels holds
    // whole go to mappings of their own: left in the heap, what the next image's threads
    // allocate meanwhile splits them, and the heap grows by as much again.
    mallopt(M_MMAP_THRESHOLD, 24 << 20);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
    mallopt(M_TOP_PAD, TopPad);
    HeapStart = RoundUp(reinterpret_cast<uintptr_t>(sbrk(0)), HugePageSize);
    void* volatile room = std::malloc(InitialHeapRoom);
    std::free(room);
    AdviseHeap();
}

void* AcquireImageBlock(size_t size, size_t alignment) {
    if (size < LargeImageBlockSize) {
        void* block = nullptr;
        return posix_memalign(&block, std::max(alignment, sizeof(void*)), size) == 0 ? block
                                                                                     : nullptr;
    }
    const size_t length = RoundUp(size, HugePageSize);
    TMappedBlocks& blocks = MappedBlocks();
    std::multimap<size_t, void*> unfit;
    {
        std::lock_guard guard(blocks.Lock);
        const auto fit = blocks.Kept.lower_bound(length);
        if (fit != blocks.Kept.end()) {
            void* kept = fit->second;
            blocks.KeptBytes -= fit->first;
            blocks.Lengths.emplace(kept, fit->first);
            blocks.Kept.erase(fit);
            return kept;
        }
        // None fits: they go before a new mapping is made, so that keeping them never adds
        // to what the program holds at its peak.
        unfit.swap(blocks.Kept);
        blocks.KeptBytes = 0;
    }
    for (const auto& [unfitLength, unfitBlock] : unfit)
        munmap(unfitBlock, unfitLength);
    void* block = MapAligned(length);
    if (!block) {
        errno = ENOMEM;
        return nullptr;
    }
    // Huge pages where the kernel has them; the block works the same without.
    madvise(block, length, MADV_HUGEPAGE);
    AdviseHeap();
    std::lock_guard guard(blocks.Lock);
    blocks.Lengths.emplace(block, length);
    return block;
}

void ReleaseImageBlock(void* block) {
    if (!block)
        return;
    TMappedBlocks& blocks = MappedBlocks();
    size_t length = 0;
    std::multimap<size_t, void*> evicted;
    {
        std::lock_guard guard(blocks.Lock);
        const auto found = blocks.Lengths.find(block);
        if (found != blocks.Lengths.end()) {
            length = found->second;
            blocks.Lengths.erase(found);
            if (length <= KeptBlockLimit) {
                // The largest go first: the next picture is most likely the size of this one.
                while (blocks.KeptBytes + length > KeptBlocksLimit) {
                    const auto largest = std::prev(blocks.Kept.end());
                    blocks.KeptBytes -= largest->first;
                    evicted.insert(*largest);
                    blocks.Kept.erase(largest);
                }
                blocks.Kept.emplace(length, block);
                blocks.KeptBytes += length;
                length = 0;
                block = nullptr;
            }
        }
    }
    for (const auto& [evictedLength, evictedBlock] : evicted)
        munmap(evictedBlock, evictedLength);
    if (length > 0)
        munmap(block, length);
    else if (block)
        std::free(block);
}

void ReleaseKeptImageBlocks() {
    TMappedBlocks& blocks = MappedBlocks();
    std::multimap<size_t, void*> kept;
    {
        std::lock_guard guard(blocks.Lock);
        kept.swap(blocks.Kept);
        blocks.KeptBytes = 0;
    }
    for (const auto& [length, block] : kept)
        munmap(block, length);
}

size_t KeptImageBlockBytes() {
    TMappedBlocks& blocks = MappedBlocks();
    std::lock_guard guard(blocks.Lock);
    return blocks.KeptBytes;
}

size_t MappedImageBlockCount() {
    TMappedBlocks& blocks = MappedBlocks();
    std::lock_guard guard(blocks.Lock);
    return blocks.Lengths.size();
}
