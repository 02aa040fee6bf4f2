#pragma once
// What ".motor.para" holds besides its lists' layout: catalogue motors, standard pulley pairs and
// the fixed-size design tables of the V-belt drive.
#include "classic/catalogue/CatalogueRecord.h"

#include <array>
#include <cstdint>
#include <string>

namespace classic {

inline constexpr int MotorGroups = 2;     // 0: 380 V supply, 1: 220 V supply
inline constexpr int PoleClasses = 4;     // 2, 4, 6 and 8 poles: poles / 2 - 1
inline constexpr int BeltSections = 4;    // SPZ, SPA, SPB, SPC
inline constexpr int BushBeltCounts = 5;  // taper-bush lists for 0 to 4 belts
inline constexpr int DesignSpeedRows = 100;
inline constexpr int DesignDiameterColumns = 20;
inline constexpr int RatioClasses = 4;

// One catalogue motor. In the file the rated power follows the two texts.
struct CMotor {
    static constexpr std::size_t MinBytes = 4 + 4 + 8 + 64 + 8 + 24 + 8;
    std::string Name;
    std::string SecondText;
    // Two rows of four: row 0, column f is the rated speed at frequency index f (0: 50 Hz, 1: 60 Hz).
    std::array<double, 8> SpeedTable{};
    double ShaftDiameter = 0;  // mm
    double RatedPower = 0;     // kW
    std::array<double, 3> Mounting{};  // mm, for the centre distance of a belt drive
    double Weight = 0;                 // kg

    double Speed(int row, int column) const { return SpeedTable[static_cast<std::size_t>(row * 4 + column)]; }
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// One standard pulley pair of a belt section: ratio (large over small, at least 1) and the two
// datum diameters.
struct CBelt {
    static constexpr std::size_t MinBytes = 24;
    double Ratio = 0;
    double SmallDiameter = 0;
    double LargeDiameter = 0;
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// The four design tables of the V-belt drive, row-major, little-endian on file.
struct CBeltDesignTables {
    // Table 1: per section the speeds of the rows of tables 3 and 4, ascending, -1 after the last.
    std::array<std::array<std::int32_t, DesignSpeedRows>, BeltSections> Speeds{};
    // Table 2: per section the small-pulley diameters of the columns of table 3.
    std::array<std::array<std::int32_t, DesignDiameterColumns>, BeltSections> Diameters{};
    // Table 3: rated power of one belt (kW) by section, speed row and diameter column.
    std::array<std::array<std::array<double, DesignDiameterColumns>, DesignSpeedRows>, BeltSections> RatedPower{};
    // Table 4: additional power of one belt (kW) by section, speed row and speed-ratio class.
    std::array<std::array<std::array<double, RatioClasses>, DesignSpeedRows>, BeltSections> AddedPower{};

    static constexpr std::size_t Table1Bytes = 1600, Table2Bytes = 320, Table3Bytes = 64000, Table4Bytes = 12800;
    void ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

} // namespace classic
