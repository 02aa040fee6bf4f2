#pragma once
// A map of 64-bit keys to 32-bit values, open-addressed, whose memory is kept from one use to the
// next: a node per key (std::unordered_map) costs an allocation each, and a paint may set a key
// for every shape and every dot.
#include "platform/base/LargeBuffers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cadimage {

class FlatMap {
public:
    // Forgets every key.
    void Reset()
    {
        for (const std::uint32_t i : used_)
            slots_[i].used = false;
        used_.clear();
    }
    // Makes room for `count` keys in all, keeping those set.
    void Reserve(std::size_t count)
    {
        while (slots_.size() < 2 * count)
            Grow();
    }
    void Set(std::uint64_t key, std::uint32_t value) { Find(key).value = value; }
    // The value set last for `key`, which was set.
    std::uint32_t Get(std::uint64_t key) { return Find(key).value; }
    bool Empty() const { return used_.empty(); }
    std::size_t Size() const { return used_.size(); }
    // Calls f(key, value) for each key set, in the order the keys were first set.
    template <typename F>
    void ForEach(F f) const
    {
        for (const std::uint32_t i : used_)
            f(slots_[i].key, slots_[i].value);
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
        bool used = false;
    };
    Slot& Find(std::uint64_t key)
    {
        if (2 * (used_.size() + 1) > slots_.size())
            Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = (key ^ (key >> 29) ^ (key >> 47)) * 0x9E3779B97F4A7C15ull >> 20 & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                slot = Slot{key, 0, true};
                used_.push_back(static_cast<std::uint32_t>(i));
                return slot;
            }
            if (slot.key == key)
                return slot;
        }
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        std::vector<std::uint32_t> was;
        was.swap(used_);
        const std::size_t size = std::max<std::size_t>(16, 2 * old.size());
        slots_.reserve(size);
        platform::AdviseLargePages(slots_.data(), size * sizeof(Slot));
        slots_.assign(size, Slot{});
        for (const std::uint32_t i : was)
            Find(old[i].key).value = old[i].value;
    }
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> used_;   // slots in use, in the order they were taken
};

} // namespace cadimage
