#pragma once

#include <cstddef>

// Decoding a large photo touches a hundred megabytes of fresh memory per image; backed by
// 4 KiB pages that is tens of thousands of page faults, which cost as much as the decoding
// on some machines. Two things keep them down, both set up inside the process:
// - the C library keeps what one image frees for the next: blocks up to its largest mmap
//   threshold come from one heap shared by every thread, and the heap is not trimmed
//   after each image;
// - the image library's pixel caches, its largest blocks, get mappings of their own that
//   are aligned to and advised for transparent huge pages.

// The C library's settings, made first thing in main (and in the benchmark's job) before any
// thread starts. Touches no environment variable and starts nothing.
void SetUpImageMemory();

// Blocks of at least this size get a mapping of their own.
inline constexpr size_t LargeImageBlockSize = 2u << 20;

// The image library's aligned-memory methods: large blocks on huge-page mappings, the rest
// from the C library. Releasing takes any block either the C library's aligned allocation or
// AcquireImageBlock made, so the methods may be installed while blocks are out.
void* AcquireImageBlock(size_t size, size_t alignment);
void ReleaseImageBlock(void* block);
// How many blocks AcquireImageBlock mapped that are not yet released.
size_t MappedImageBlockCount();
// Released blocks of up to 12 MiB are kept (24 MiB in all, never while a new mapping is made)
// and handed out again, already faulted in, for the next request they fit. What they hold,
// and giving it back to the system, for when no more pictures are coming.
size_t KeptImageBlockBytes();
void ReleaseKeptImageBlocks();
