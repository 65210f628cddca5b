#pragma once

#include <cstddef>

// Large blocks, from pictures' buffers up, come from one range of addresses of the process's own, where freed pages
// stay mapped for the next block and go back to the system only when asked. glibc maps every block past 32 MiB
// afresh, and a thread's heap holds none past 64 MiB, so each 12-megapixel picture was faulted in page by page; and
// each thread's heap kept a free top of up to twice the largest block freed there, which no trim gives back. The range
// is in parts with a lock each, and a thread takes from its own part first, as glibc gives threads heaps of their own.
//
// The process's malloc, free and their kin are this library's, which hands smaller blocks on to glibc's. They come
// before the C library's only where the program links this library itself, as the C library comes last.

namespace LargeBlocks {

/// Blocks from this size up come from the range, once it is set up.
constexpr std::size_t kLeast = 256 << 10;

/// Reserves the range and starts taking large blocks. False where this library's functions are not the process's
/// (under a sanitizer, or when another library's come first) or the addresses cannot be had.
bool setUp();

struct Figures {
    /// Bytes of blocks in use, counted in whole pages.
    std::size_t used = 0;
    /// Bytes of freed pages that may still be resident: kept for the next blocks until `giveBack`.
    std::size_t kept = 0;
};
Figures figures();

/// Gives the kept pages back to the system; their addresses stay for later blocks.
void giveBack();
/// Called by `giveBack` as each run's pages go back, for tests to take blocks meanwhile; it must not free what it
/// takes in the caller's thread. None unless set.
void setGivingBackProbe(void (*probe)());

} // namespace LargeBlocks
