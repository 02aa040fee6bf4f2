#pragma once
// Catalogue fields declared single precision (a direct-driven model's motor power, an axial
// diameter's motor power limits) are widened to double when read: 2.2 kW read from such a field
// is 2.2000000476837158, while the same 2.2 kW of a double field, a standard power or a typed duty
// is 2.2000000000000002. Where a value of the first kind meets one of the second in a comparison,
// both are taken at the precision the catalogue stores them, so that equal catalogue numbers are
// equal and a motor as large as a fan's rating is as large as it.
#include <compare>
#include <limits>

namespace catalogue {

// A number as a single-precision field holds it; beyond that range, an infinity of its sign.
constexpr float AsStored(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The order of two numbers at single precision; a NaN is unordered.
constexpr std::partial_ordering StoredOrder(double a, double b) { return AsStored(a) <=> AsStored(b); }

} // namespace catalogue
