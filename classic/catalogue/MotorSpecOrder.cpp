/*
 * Parses motor description texts and orders a provider's motor variants by them. OrderMotorSpecs
 * sorts each described variant into buckets by pole class (equal power, nearest larger, nearest
 * smaller), then flattens the buckets in that order and appends the variants it could not place.
 */
#include "classic/catalogue/MotorSpecOrder.h"

#include "platform/base/Numbers.h"

#include <array>
#include <cmath>
#include <limits>

namespace classic {

namespace {

constexpr int Categories = 3;
constexpr int PoleClasses = 4;
using Buckets = std::array<std::array<std::vector<const CPartSpec*>, PoleClasses>, Categories>;

// Empty fields are kept: "7.5//4" gives "7.5", "" and "4", and an empty text gives one empty
// field.
std::vector<std::string_view> SplitFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '/' || text[i] == '-') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

bool Number(std::string_view text, double& value) { return platform::TryParseDouble(text, value) && std::isfinite(value); }

// Keeps the variants of the nearest power seen so far on one side of the required power.
struct Nearest {
    std::vector<const CPartSpec*> specs;
    double power = 0;
    // The first offer always fills the bucket. A closer one replaces everything held, one at the
    // same power joins it, and a farther one is dropped.
    void Offer(const CPartSpec* spec, double candidate, bool closer)
    {
        if (specs.empty() || closer) {
            specs.assign(1, spec);
            power = candidate;
        } else if (candidate == power) {
            specs.push_back(spec);
        }
    }
};

} // namespace

std::optional<MotorDescription> ParseMotorDescription(std::string_view text)
{
    const std::vector<std::string_view> fields = SplitFields(text);
    MotorDescription out;
    std::array<double, 4> values{};
    // Only the first four fields are read. Further fields are ignored and missing ones stay 0, so
    // "7.5/4" gives power 7.5 and 4 poles.
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
        if (!Number(fields[i], values[i]))
            return std::nullopt;
    out.Power = values[0];
    // The range check comes before the casts, because converting a double beyond int's range to
    // int is undefined.
    if (std::fabs(values[1]) >= std::numeric_limits<int>::max() || std::fabs(values[3]) >= std::numeric_limits<int>::max())
        return std::nullopt;
    out.Poles = static_cast<int>(std::trunc(values[1]));
    out.Third = values[2];
    out.Fourth = static_cast<int>(std::trunc(values[3]));
    return out;
}

std::vector<const CPartSpec*> OrderMotorSpecs(const std::vector<const CPartSpec*>& specs, double requiredPower, int fanPoles,
                                              double shaftPower)
{
    Buckets equal;
    std::array<std::array<Nearest, PoleClasses>, Categories> larger, smaller;
    std::vector<const CPartSpec*> plain;
    for (const CPartSpec* spec : specs) {
        if (spec->SecondText.empty()) {
            plain.push_back(spec);
            continue;
        }
        const std::optional<MotorDescription> motor = ParseMotorDescription(spec->SecondText);
        if (!motor) {
            plain.push_back(spec);
            continue;
        }
        // A pole count of 0 on either side counts as unknown and lets the motor through.
        if (fanPoles != 0 && motor->Poles != 0 && motor->Poles != fanPoles)
            continue;
        if (motor->Power < shaftPower)
            continue;
        // Poles 0 go to class 0, as 2 poles do. 4 poles give class 1 and 8 give class 3, while 10
        // or 1 fall outside and join the plain list.
        const int poleClass = motor->Poles != 0 ? motor->Poles / 2 - 1 : 0;
        if (poleClass < 0 || poleClass >= PoleClasses) {
            plain.push_back(spec);
            continue;
        }
        const int category = 0; // the description carries no category
        const double power = motor->Power;
        // Example: required 5.5 kW, shaft 4.2 kW, four-pole motors of 4, 5.5, 7.5, 7.5 and 11 kW.
        // The 4 kW motor was dropped above, 5.5 is equal, both 7.5 share the larger bucket and 11
        // is dropped, giving 5.5, 7.5, 7.5.
        if (power == requiredPower)
            equal[category][poleClass].push_back(spec);
        else if (power > requiredPower) {
            Nearest& bucket = larger[category][poleClass];
            bucket.Offer(spec, power, power < bucket.power);
        } else {
            Nearest& bucket = smaller[category][poleClass];
            bucket.Offer(spec, power, power > bucket.power);
        }
    }
    std::vector<const CPartSpec*> ordered;
    for (const auto& category : equal)
        for (const auto& bucket : category)
            ordered.insert(ordered.end(), bucket.begin(), bucket.end());
    for (const auto* side : {&larger, &smaller})
        for (const auto& category : *side)
            for (const Nearest& bucket : category)
                ordered.insert(ordered.end(), bucket.specs.begin(), bucket.specs.end());
    ordered.insert(ordered.end(), plain.begin(), plain.end());
    return ordered;
}

} // namespace classic
