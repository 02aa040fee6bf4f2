#pragma once
// A 64-bit digest of what a shape paints with: its kind, colour and numbers, each number by its
// bits. Equal digests are taken as equal shapes, painted the same way.
#include <QColor>
#include <QPointF>

#include <bit>
#include <cstdint>

namespace cadimage {

class ShapeDigest {
public:
    void Add(std::uint64_t v)
    {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ = (h_ ^ (h_ >> 31)) * 0xBF58476D1CE4E5B9ull;
    }
    void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
    void Add(const QPointF& p)
    {
        Add(p.x());
        Add(p.y());
    }
    void Add(const QColor& c) { Add(static_cast<std::uint64_t>(c.rgba())); }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 0x84222325CBF29CE4ull;
};

} // namespace cadimage
