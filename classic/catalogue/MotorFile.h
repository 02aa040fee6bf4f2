#pragma once
// The contents of ".motor.para": motors by supply group and pole class, the standard pulley pairs
// and belt lengths of each belt section, the design tables, the taper-bush table and the standard
// motor powers.
#include "classic/catalogue/MotorRecords.h"
#include "common/MyList.h"

#include <array>

namespace classic {

struct CMotorFile {
    // [supply group][pole class]
    std::array<std::array<CMyList<CMotor>, PoleClasses>, MotorGroups> MotorLists;
    // Standard pulley pairs per belt section, ascending ratio.
    std::array<CMyList<CBelt>, BeltSections> BeltLists;
    // (datum length, length factor) of the standard belts per section, ascending length.
    std::array<CMyList_Pair<double, double>, BeltSections> BeltLengths;
    CBeltDesignTables DesignTables;
    // [section][number of belts]: (pulley datum diameter, taper-bush number).
    std::array<std::array<CMyList_Pair<int, int>, BushBeltCounts>, BeltSections> BushLists;
    CMyList_S<double> StdMotorPowers;

    // The body after the header, section by section.
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

} // namespace classic
