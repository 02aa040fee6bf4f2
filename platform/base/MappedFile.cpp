#include "platform/base/MappedFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// Far more mappings than a program parses at the same time.
constexpr std::size_t kSlotCount = 64;

// One open mapping as the bus-error handler sees it. The handler may interrupt any code, the
// registering of a mapping included, so everything it reads is a lock-free atomic: a mapping is
// visible to it from the store of its start to the store of zero there.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0}; // whole pages
    std::atomic<bool> lost{false};
};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::uintptr_t>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free);

std::array<Slot, kSlotCount> slots;
std::uintptr_t pageSize = 0;
struct sigaction previousAction {};

// Whether the kernel raised the signal for a fault of this thread: a signal sent by a process
// (kill, sigqueue, raise) carries a code of zero or below, and no fault address.
bool IsFault(const siginfo_t* info)
{
    return info->si_code > 0;
}

// Hands a bus error that is none of our mappings' to whatever took the signal before. Under the
// default action the program ends, as it did before the guard: a fault comes again when the
// handler returns, a sent signal is raised again; either way under SIG_DFL, so it is never lost.
void PassOn(int signal, siginfo_t* info, void* context)
{
    if ((previousAction.sa_flags & SA_SIGINFO) && previousAction.sa_sigaction) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    const auto handler = previousAction.sa_handler;
    if (handler == SIG_IGN && !IsFault(info))
        return; // ignored, as it was; the guard stays
    if (!(previousAction.sa_flags & SA_SIGINFO) && handler != SIG_DFL && handler != SIG_IGN) {
        handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    // Blocked while the handler runs: delivered, and fatal, as soon as it returns.
    if (!IsFault(info))
        ::raise(signal);
}

// A bus error inside one of our mappings: the file has no bytes left from the faulting page on.
// Zeros take the place of the rest of the mapping, and the reader goes on.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const auto address = IsFault(info) ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    for (Slot& slot : slots) {
        const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
        const std::size_t length = slot.length.load(std::memory_order_acquire);
        if (start == 0 || address < start || address - start >= length)
            continue;
        const std::uintptr_t page = address & ~(pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.lost.store(true, std::memory_order_release);
            errno = savedErrno;
            return;
        }
        break;
    }
    errno = savedErrno;
    PassOn(signal, info, context);
}

bool InstallHandler()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    pageSize = static_cast<std::uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previousAction) == 0;
}

int TakeSlot()
{
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].taken.exchange(true, std::memory_order_acq_rel))
            return static_cast<int>(i);
    return -1;
}

} // namespace

MappedFile::MappedFile(int descriptor, std::size_t size)
{
    static const bool guarded = InstallHandler();
    if (!guarded || size == 0)
        return;
    const int slot = TakeSlot();
    if (slot < 0)
        return;
    // Populated at once: one call instead of a page fault per few pages while parsing.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    Slot& s = slots[static_cast<std::size_t>(slot)];
    if (map == MAP_FAILED) {
        s.taken.store(false, std::memory_order_release);
        return;
    }
    s.lost.store(false, std::memory_order_relaxed);
    s.length.store((size + pageSize - 1) & ~(pageSize - 1), std::memory_order_relaxed);
    s.start.store(reinterpret_cast<std::uintptr_t>(map), std::memory_order_release);
    map_ = map;
    size_ = size;
    slot_ = slot;
}

MappedFile::~MappedFile()
{
    if (!map_)
        return;
    Slot& s = slots[static_cast<std::size_t>(slot_)];
    s.start.store(0, std::memory_order_release);
    ::munmap(map_, size_);
    s.taken.store(false, std::memory_order_release);
}

std::string_view MappedFile::Bytes() const
{
    return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view();
}

bool MappedFile::LostPages() const
{
    return map_ && slots[static_cast<std::size_t>(slot_)].lost.load(std::memory_order_acquire);
}

} // namespace platform
