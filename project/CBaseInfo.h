#pragma once
// The header of a Norvo4 project: name and contact data, the air state and supply every selection
// uses, the motor safety factor, the display units, the quick-selection air velocities, the motor
// brand chosen per part, and the smart-selection settings. It is also one block of the project
// file, written and read field by field in declaration order.
#include "common/MyList.h"
#include "platform/base/ByteStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace project {
class RecordWriter;
}

// Project files from this version on write the smart-selection settings and, after the header, the
// item count: one of them that ends before those is cut short, not an older file.
inline constexpr int FirstVersionWithSmartSettings = 4;

class CBaseInfo {
public:
    // Empty texts and zeros; Reset gives the defaults.
    CBaseInfo() = default;

    std::string projectName;
    double createTime = 0; // days since 30 December 1899, the fraction the time of day
    std::string creator;
    std::string customerName;
    std::string contact;
    std::string telephone;
    std::string fax;
    std::string mobile;
    std::string remark;
    double altitude = 0;
    double temperature = 0;
    double airDensity = 0;
    std::int32_t singlePhaseVoltageIndex = 0;   // 0 220 V, 1 380 V
    std::int32_t singlePhaseFrequencyIndex = 0; // 0 50 Hz, 1 60 Hz
    std::int32_t threePhaseVoltageIndex = 0;
    std::int32_t threePhaseFrequencyIndex = 0;
    bool useMotorSafetyFactor = false;
    double motorSafetyFactor = 0; // percent
    std::int32_t flowUnit = 0;
    std::int32_t pressureUnit = 0;
    double axialVelocityNormal = 0;
    double axialVelocityFire = 0;
    double centrifugalVelocityNormal = 0;
    double centrifugalVelocityFire = 0;
    CMyMap<std::string, std::string> brandByPart; // part code -> brand code
    std::int32_t velocityPriority = 0;
    std::int32_t noisePriority = 0;
    std::int32_t efficiencyPriority = 0;
    // The smart-selection limits, decimal numbers kept as the settings dialog took them.
    std::string speedLimitPercent;
    std::string velocityLimitNormal;
    std::string velocityLimitFire;
    std::string motorSpeedMinPercent;
    std::string motorSpeedMaxPercent;

    // Every field its default; the brand map rebuilt from the catalogue's parts table.
    void Reset();
    // Gives the brand map the "brandfirst" of every row of the parts table ("code" as key).
    void RebuildBrandByPart();

    // The header block at the writer's end.
    bool Write(project::RecordWriter& out) const;
    // Reads the block over these fields. The brand map is not emptied first: entries read are
    // added, overwriting equal part codes. A file older than FirstVersionWithSmartSettings that
    // ends cleanly where the smart-selection settings begin gives those their defaults (and sets
    // *endedEarly); any other short or impossible read returns false (the fields are then partly
    // overwritten: read into a copy to keep a header intact).
    bool Read(platform::ByteReader& in, int version, bool* endedEarly = nullptr);

    // The smart-selection limits as numbers. A text that is not a number gives the limit's default
    // (85, 14, 16, 85, 110), so a selection run never fails on a conversion.
    double SpeedLimitPercentValue() const;
    double VelocityLimitNormalValue() const;
    double VelocityLimitFireValue() const;
    double MotorSpeedMinPercentValue() const;
    double MotorSpeedMaxPercentValue() const;
    // True when the text is a decimal number (blanks around it allowed), read locale-free.
    static bool IsValidLimitText(std::string_view text);
    // The captions of the limits whose texts are not numbers, in field order.
    std::vector<std::string> InvalidLimitCaptions() const;

private:
    void ResetSmartSettings();
};
