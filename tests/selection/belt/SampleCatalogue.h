#pragma once
// The sample catalogue the build compiled from data/catalogue and staged beside Norvo4, loaded
// once into the process-wide catalogue, and a selection run over it with plain defaults.
#include "common/catalogue/DataMgr.h"
#include "selection/Calresultunit.h"
#include "selection/FanSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belt_test {

inline void LoadSampleCatalogue()
{
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    ASSERT_TRUE(loaded);
}

struct Duty {
    std::string typeCode = "0101";
    std::string useCode = "ptfj";
    std::string series = "KT4-72;KT11-74;MOXT";
    double flow = 6000;
    int flowUnit = 0;
    double pressure = 600;
    int pressureUnit = 0;
    int pressureKind = 0;
    double density = 1.2;
    double safetyValue = -1;
    bool range = false;
    int inletChoice = 1;
    double maxSpeedShare = 100;
    double lowMotorSpeedShare = 85;
    double highMotorSpeedShare = 110;
    bool smart = false;

    int Run() const
    {
        return RunFanSelection(typeCode, useCode, series, flow, flowUnit, pressure, pressureUnit, pressureKind,
                               density, 0, 0, safetyValue != -1, safetyValue, range, inletChoice, maxSpeedShare,
                               lowMotorSpeedShare, highMotorSpeedShare, smart);
    }
};

inline Duty DutyAt(double flow, double pressure)
{
    Duty duty;
    duty.flow = flow;
    duty.pressure = pressure;
    return duty;
}

// Copies of the global candidate list, so a later run cannot change them.
inline std::vector<CResultRecord> Candidates()
{
    std::vector<CResultRecord> out;
    CCalResult& list = GlobalCalResult();
    for (int i = 0; i < list.GetCount(); ++i) {
        out.emplace_back();
        out.back().Assign(*list.GetItem(i));
    }
    return out;
}

inline std::vector<std::string> ShownNames(const std::vector<CResultRecord>& candidates)
{
    std::vector<std::string> names;
    for (const CResultRecord& c : candidates)
        names.push_back(c.Text(9));
    return names;
}

// The model row of a candidate.
inline const CMyRecord* ModelRow(const CResultRecord& c)
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotBeltModels).Select(&rows, c.Text(0), c.Text(1), c.Text(2));
    return rows.Count() > 0 ? rows.Get(0) : nullptr;
}

} // namespace belt_test
