#pragma once
// Catalogue fields declared single precision (a direct-driven model's motor power, an axial
// diameter's motor power limits) are widened to double when read: 2.2 kW read from such a field
// is 2.2000000476837158, while the same 2.2 kW of a double field, a standard power or a typed duty
// is 2.2000000000000002. The helpers below compare at single precision, where the two are equal.
// They cannot tell where a number came from: StoredOrder rounds both numbers it is given, computed
// ones too (its callers hand it typed duties and worked-out ratios as well as catalogue numbers),
// and Covers rounds only a need that single precision holds exactly.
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

// Whether single precision holds a number exactly. Every number read from a single-precision field
// does, and so do a few others (5.5, 0.75); most worked-out numbers do not (2.2000000527).
constexpr bool HeldAtSinglePrecision(double value) { return static_cast<double>(AsStored(value)) == value; }

// Whether a number of a double field (a standard power, a motor's power) is at least a need. A need
// single precision holds exactly, as a fan's rated motor power read from a single-precision field
// does, is compared at that precision: a rating of 2.2 kW is met by 2.2 kW. So is a worked-out need
// that happens to be such a number (5.5 kW): a number up to half a single-precision step below it
// meets it. Any other need is compared as it is: 2.2000000527 kW is not met by 2.2 kW.
constexpr bool Covers(double available, double need)
{
    if (HeldAtSinglePrecision(need))
        return StoredOrder(available, need) >= 0;
    return available >= need;
}

} // namespace catalogue
