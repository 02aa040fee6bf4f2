#include "platform/cad/DxfBoxTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace cadimage {

namespace {

constexpr std::size_t kNodeItems = 16;

// Twice a centre's coordinate; a box of no finite centre sorts as one about the origin.
double CentreX(const BoxSlot& s)
{
    const double c = s.box.left + s.box.right;
    return c == c ? c : 0;
}

double CentreY(const BoxSlot& s)
{
    const double c = s.box.top + s.box.bottom;
    return c == c ? c : 0;
}

// A key whose order as an unsigned number is the order of `v` as a float (of no NaN).
std::uint64_t OrderKey(double v)
{
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(v));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Sorts `keys` by their upper 32 bits, eleven bits at a time from the lowest (a radix sort): three
// passes over the keys, however many, where a comparison sort of a large drawing's boxes took
// twenty. Bits all keys share are passed over.
void SortByUpperHalf(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare)
{
    if (keys.empty())
        return;
    spare.resize(keys.size());
    constexpr int kBits = 11;
    constexpr std::uint64_t kDigit = (1u << kBits) - 1;
    std::vector<std::size_t> counts(std::size_t{1} << kBits);
    for (int shift = 32; shift < 64; shift += kBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const std::uint64_t k : keys)
            ++counts[(k >> shift) & kDigit];
        if (counts[(keys.front() >> shift) & kDigit] == keys.size())
            continue;
        std::size_t at = 0;
        for (std::size_t& c : counts)
            at += std::exchange(c, at);
        for (const std::uint64_t k : keys)
            spare[counts[(k >> shift) & kDigit]++] = k;
        keys.swap(spare);
    }
}

// Puts `items` into `ordered` so that each run of kNodeItems lies close together, and gives a node
// for each run.
// The items are sorted by a float of their centres' x, and each slice by a float of the y: near
// enough an order for a tree, whose searches look at every box a node holds whatever the order.
// Keys, each with its item's place, are sorted rather than the items, which are moved once.
std::vector<BoxSlot> PackLevel(const std::vector<BoxSlot>& items, std::vector<BoxSlot>& ordered)
{
    const std::size_t n = items.size();
    const std::size_t nodes = (n + kNodeItems - 1) / kNodeItems;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    const std::size_t perSlice = (nodes + slices - 1) / slices * kNodeItems;
    std::vector<std::uint64_t> keys(n), slice, spare;
    std::vector<std::uint32_t> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = OrderKey(CentreX(items[i])) << 32 | i;
        ys[i] = static_cast<std::uint32_t>(OrderKey(CentreY(items[i])));
    }
    SortByUpperHalf(keys, spare);
    for (std::size_t at = 0; at < n; at += perSlice) {
        const std::size_t end = std::min(at + perSlice, n);
        slice.clear();
        for (std::size_t j = at; j < end; ++j) {
            const std::uint64_t i = keys[j] & 0xFFFFFFFFu;
            slice.push_back(std::uint64_t{ys[i]} << 32 | i);
        }
        SortByUpperHalf(slice, spare);
        std::copy(slice.begin(), slice.end(), keys.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ordered.clear();
    ordered.reserve(n);
    for (const std::uint64_t k : keys)
        ordered.push_back(items[k & 0xFFFFFFFFu]);
    std::vector<BoxSlot> level;
    level.reserve(nodes);
    for (std::size_t at = 0; at < n; at += kNodeItems) {
        const std::size_t end = std::min(at + kNodeItems, n);
        ClosedBox box = ordered[at].box;
        for (std::size_t i = at + 1; i < end; ++i)
            box = box.United(ordered[i].box);
        level.push_back({box, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at)});
    }
    return level;
}

} // namespace

BoxTree::BoxTree(const std::vector<BoxSlot>& items)
{
    if (items.empty())
        return;
    levels_.push_back(PackLevel(items, entities_));
    while (levels_.back().size() > 1) {
        std::vector<BoxSlot> ordered;
        std::vector<BoxSlot> above = PackLevel(levels_.back(), ordered);
        levels_.back().swap(ordered);
        levels_.push_back(std::move(above));
    }
}

void BoxTree::Query(const QRectF& area, std::vector<std::uint32_t>& out) const
{
    if (levels_.empty())
        return;
    struct Visit {
        std::size_t level;
        std::uint32_t node;
    };
    // Depth first: at most a node's children wait at each level.
    std::vector<Visit> waiting;
    waiting.reserve(kNodeItems * levels_.size());
    waiting.push_back({levels_.size() - 1, 0});
    while (!waiting.empty()) {
        const Visit visit = waiting.back();
        waiting.pop_back();
        const BoxSlot& node = levels_[visit.level][visit.node];
        if (!node.box.Meets(area))
            continue;
        const std::uint32_t end = node.id + node.count;
        if (visit.level > 0) {
            for (std::uint32_t child = node.id; child < end; ++child)
                waiting.push_back({visit.level - 1, child});
            continue;
        }
        for (std::uint32_t i = node.id; i < end; ++i)
            if (entities_[i].box.Meets(area))
                out.push_back(entities_[i].id);
    }
}

std::size_t BoxTree::Bytes() const
{
    std::size_t bytes = entities_.capacity() * sizeof(BoxSlot);
    for (const auto& level : levels_)
        bytes += sizeof(level) + level.capacity() * sizeof(BoxSlot);
    return bytes;
}

} // namespace cadimage
