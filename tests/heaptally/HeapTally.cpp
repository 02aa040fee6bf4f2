/*
 * Counts heap use by routing the global operator new and delete, and pugixml's allocations,
 * through one pair of functions. Take counts the usable size malloc gave the block, not the size
 * asked for, into the process-wide held bytes, the peak and the calling thread's tally; Give
 * subtracts that same usable size before freeing, so held returns exactly to where it was.
 */
#include "tests/heaptally/HeapTally.h"

#include <malloc.h>
#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
thread_local heap_tally::Taken taken;

void* Take(std::size_t size) noexcept
{
    // A request of zero bytes still gets a real block, so new returns a distinct pointer even
    // then.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) return nullptr;
    const std::size_t bytes = malloc_usable_size(p);
    ++taken.blocks;
    taken.bytes += bytes;
    // fetch_add returns the old total, so now includes this block; a failed exchange reloads top,
    // and the loop ends once peak is at least now, whichever thread raised it.
    const std::size_t now = held.fetch_add(bytes) + bytes;
    std::size_t top = peak.load();
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
    return p;
}

void Give(void* p) noexcept
{
    if (!p) return;
    held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

void* TakeForTree(std::size_t size)
{
    return Take(size);
}

void GiveForTree(void* p)
{
    Give(p);
}

// Set before any test runs; pugixml frees what it took through the functions it was given then.
[[maybe_unused]] const bool treesCounted = (pugi::set_memory_management_functions(TakeForTree, GiveForTree), true);

} // namespace

namespace heap_tally {

std::size_t Held()
{
    return held.load();
}

std::size_t Peak()
{
    return peak.load();
}

void ResetPeak()
{
    peak.store(held.load());
}

Taken TakenByThisThread()
{
    return taken;
}

} // namespace heap_tally

void* operator new(std::size_t size)
{
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Take(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Take(size);
}

void operator delete(void* p) noexcept
{
    Give(p);
}

void operator delete[](void* p) noexcept
{
    Give(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Give(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Give(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Give(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Give(p);
}
