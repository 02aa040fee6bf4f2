#include "selection/CheckCommon.h"

#include "common/catalogue/DataMgr.h"
#include "common/catalogue/StoredPrecision.h"
#include "selection/Calresultunit.h"
#include "selection/SelectionHost.h"

#include <cmath>

namespace {

// Slots of a belt-driven candidate the check reads and writes.
constexpr int SpeedSlot = 0;
constexpr int PolesSlot = 38;
constexpr int MotorPowerSlot = 47;

constexpr double NoExcess = 9999;

void AllMotorRows(CMyList<CMyRecord>& rows)
{
    TheDataMgr().Table(catalogue::SlotRatedSpeedMotors).Select(&rows);
}

} // namespace

CCheckCommon& TheCheckCommon()
{
    static CCheckCommon instance;
    return instance;
}

bool CCheckCommon::IsCheckedSeries(std::string_view series) const
{
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(catalogue::SlotCheckList).Select(&rows);
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Get(i)->GetText("Series") == series)
            return true;
    return false;
}

double CCheckCommon::GetMotorSpeed(double power, int poles) const
{
    CMyList<CMyRecord> rows(false);
    AllMotorRows(rows);
    const CMyRecord* kept = nullptr;
    double keptExcess = NoExcess;
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* row = rows.Get(i);
        if (row->GetInt("Pole") != poles)
            continue;
        // The table may store its powers in single precision: a motor of the asked power is that
        // motor, whichever way single precision rounds it.
        const double rowPower = row->GetFloat("Power");
        const std::partial_ordering order = catalogue::StoredOrder(rowPower, power);
        if (order == 0)
            return row->GetFloat("RatingSped");
        const double excess = rowPower - power;
        if (order > 0 && excess < keptExcess) {
            kept = row;
            keptExcess = excess;
        }
    }
    return kept ? kept->GetFloat("RatingSped") : 0;
}

bool CCheckCommon::CheckMotor(int kind, double safetyFactor, double absorbedPower) const
{
    // Both tests only accept; the cheap one first.
    if (!selection::CurrentSelectionHost().WorkbenchExists())
        return true;
    if (!IsCheckedSeries(ResultTextAt(ResultTexts, 0)))
        return true;
    if (kind != 0)
        return true;
    const double speed = ResultValues[SpeedSlot];
    const double motorPower = ResultValues[MotorPowerSlot];
    // A pole count that is no whole number in int range finds no motor row, as 0 poles would.
    const double polesValue = std::trunc(ResultValues[PolesSlot]);
    const int poles = std::isfinite(polesValue) && std::fabs(polesValue) < 1e9 ? static_cast<int>(polesValue) : 0;

    const double motorSpeed = GetMotorSpeed(motorPower, poles);
    if (speed >= motorSpeed)
        return true;
    const double required = safetyFactor * absorbedPower;
    const double slowdown = speed / motorSpeed;
    if (required <= slowdown * motorPower)
        return true;

    CMyList<CMyRecord> rows(false);
    AllMotorRows(rows);
    double running = motorPower;
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* row = rows.Get(i);
        const double rowPower = row->GetFloat("Power");
        if (!(catalogue::StoredOrder(rowPower, running) > 0) || row->GetInt("Pole") != poles)
            continue;
        running = rowPower;
        if (required <= slowdown * running) {
            ResultValues[MotorPowerSlot] = running;
            return true;
        }
    }
    return false;
}
