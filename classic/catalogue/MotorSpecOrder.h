#pragma once
// The order in which the accessory panel offers motor variants: filtered by the fan's motor
// poles and ordered by how close each motor's power comes to the power the fan needs.
#include "classic/catalogue/PartMeta.h"

#include <optional>
#include <string_view>
#include <vector>

namespace classic {

struct MotorDescription {
    double Power = 0;
    int Poles = 0;
    double Third = 0;
    int Fourth = 0;
};

// The text split at every '/' and '-': power, poles (truncated), a third value and a fourth
// (truncated), 0 when absent. None when a present field is not a decimal number.
std::optional<MotorDescription> ParseMotorDescription(std::string_view text);

// The motor variants of one provider in the panel's order: equal powers, then the nearest
// larger, then the nearest smaller power, each by pole class 2, 4, 6, 8; a motor whose poles differ
// from the fan's (both known), or whose power is below the fan's shaft power (it could not drive
// the fan), is left out. Variants without a description, or with one that is no number or names
// a pole count outside 2 to 8, follow unordered.
std::vector<const CPartSpec*> OrderMotorSpecs(const std::vector<const CPartSpec*>& specs, double requiredPower, int fanPoles,
                                              double shaftPower = 0);

} // namespace classic
