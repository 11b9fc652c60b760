/*
 * Replaces the program's global operator new and delete with malloc and free, recording the
 * biggest request while watching is on; switching it off leaves the record readable.
 */
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
}  // namespace

void fg::watchAllocations(bool on) {
    if (on) largest = 0;
    watching = on;
}
std::size_t fg::largestAllocation() { return largest.load(); }

void* operator new(std::size_t size) {
    if (watching.load(std::memory_order_relaxed) && size > largest.load(std::memory_order_relaxed)) largest = size;
    // malloc(0) may return null, which would be mistaken for running out of memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
