#include "selection/BeltTables.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <cmath>
#include <numbers>
#include <string>

namespace belt {

int SectionNumber(std::string_view section)
{
    for (int i = 0; i < SectionCount; ++i)
        if (hc::BeltSectionNames[static_cast<std::size_t>(i)] == section)
            return i;
    return -1;
}

} // namespace belt

namespace {

// Speed classes of the small pulley (rows of the minimum table) and design-power classes (columns).
constexpr std::array<double, 8> SpeedClasses = {500, 600, 720, 960, 1200, 1440, 1800, 2880};
constexpr std::array<double, 20> PowerClasses = {1,  3,  4,  5,  7.5, 10,  15,  20,  25,  30,
                                                 40, 50, 60, 75, 90,  110, 130, 150, 220, 250};
// Smallest small-pulley diameter, mm: a column holds the minimum for design powers below its
// heading and not below the heading to its left.
constexpr int MinSmallPulley[8][20] = {
    {56, 90, 100, 112, 125, 140, 180, 200, 212, 236, 250, 280, 280, 315, 375, 400, 450, 475, 500, 560},
    {56, 85, 90, 100, 112, 125, 140, 180, 200, 212, 224, 250, 265, 280, 300, 335, 375, 400, 475, 500},
    {56, 80, 85, 90, 100, 106, 132, 150, 160, 170, 200, 236, 250, 265, 280, 300, 335, 375, 450, 500},
    {56, 75, 80, 85, 95, 100, 112, 132, 150, 180, 180, 200, 224, 250, 280, 280, 300, 335, 400, 450},
    {56, 71, 80, 80, 95, 95, 106, 118, 132, 150, 160, 180, 200, 236, 236, 250, 265, 300, 335, 355},
    {56, 63, 75, 80, 85, 85, 100, 112, 125, 140, 160, 170, 190, 212, 236, 236, 250, 280, 315, 335},
    {56, 63, 71, 75, 80, 85, 95, 106, 112, 125, 150, 160, 170, 190, 212, 224, 236, 265, 300, 335},
    {56, 60, 67, 67, 80, 80, 85, 90, 100, 112, 125, 140, 160, 170, 180, 212, 224, 236, 236, 236},
};

struct WrapRow {
    double angle;
    double factor;
};
// Falling angles.
constexpr WrapRow WrapAngleTable[] = {
    {180, 1.00}, {177, 1.00}, {174, 1.00}, {171, 1.00}, {168, 0.99}, {165, 0.99}, {162, 0.99},
    {160, 0.99}, {156, 0.99}, {153, 0.98}, {150, 0.98}, {147, 0.98}, {144, 0.98}, {141, 0.97},
    {139, 0.97}, {136, 0.97}, {133, 0.96}, {130, 0.96}, {126, 0.96}, {123, 0.95}, {119, 0.94},
    {115, 0.94}, {112, 0.93}, {109, 0.93}, {106, 0.92}, {103, 0.91}, {100, 0.91}, {96, 0.90},
    {92, 0.88},  {88, 0.87},  {84, 0.86},  {80, 0.84},  {77, 0.83},
};

// Safety on the power a belt is asked to carry.
constexpr double BeltServiceFactor = 1.3;
// A fraction of a belt above this asks for one belt more.
constexpr double BeltFractionAllowance = 0.01;

int SpeedClass(double speed)
{
    if (speed < SpeedClasses.front())
        return 0;
    if (speed >= SpeedClasses.back())
        return static_cast<int>(SpeedClasses.size()) - 1;
    for (std::size_t i = 1; i < SpeedClasses.size(); ++i) {
        if (speed < SpeedClasses[i]) {
            // Equally near goes to the lower class.
            return speed - SpeedClasses[i - 1] <= SpeedClasses[i] - speed ? static_cast<int>(i) - 1
                                                                         : static_cast<int>(i);
        }
    }
    return static_cast<int>(SpeedClasses.size()) - 1;
}

// Linear interpolation (or extrapolation) at x through (x0, y0) and (x1, y1); not finite when the
// two x are equal.
double Interpolate(double x, double x0, double y0, double x1, double y1)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

const CMyTable& BeltTable(int slot) { return TheDataMgr().Table(slot); }

// The first power-rating row of the section whose speed is exactly that; null when none.
const CMyRecord* RatingRowAt(std::string_view section, int speed)
{
    CMyList<CMyRecord> rows(false);
    if (!BeltTable(catalogue::SlotBeltPowerRatings).Select(&rows, section, platform::IntToStr(speed)) ||
        rows.Count() == 0)
        return nullptr;
    return rows.Get(0);
}

bool IsPulleyOfSection(std::string_view section, int diameter)
{
    if (diameter == 0)
        return false;
    const CMyTable& pulleys = BeltTable(catalogue::SlotPulleys);
    CMyList<CMyRecord> rows(false);
    if (!pulleys.Select(&rows, section))
        return false;
    // The field is found once for the whole walk; a field the getter would refuse still goes
    // through the getter, which reports it.
    const CMyField* field = pulleys.FindField("diameter");
    const bool direct = field && field->type == CT_INT && field->storage == CT_INT && field->Elements() >= 1;
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* row = rows.Get(i);
        const int value = direct ? row->Value(*field).Ints()[0] : row->GetInt("diameter");
        if (value == diameter)
            return true;
    }
    return false;
}

int BushOf(std::string_view section, int belts, int diameter, bool& found)
{
    CMyList<CMyRecord> rows(false);
    if (!BeltTable(catalogue::SlotPulleys)
             .Select(&rows, section, platform::IntToStr(belts), platform::IntToStr(diameter)) ||
        rows.Count() == 0) {
        found = false;
        return 0;
    }
    found = true;
    return rows.Get(0)->GetInt("Sleeve");
}

} // namespace

bool CheckMinSmallPulley(double fanSpeed, double motorSpeed, double fanPulleyDiameter, double motorPulleyDiameter,
                         double designPower)
{
    const bool fanFaster = fanSpeed > motorSpeed;
    const double speed = fanFaster ? fanSpeed : motorSpeed;
    const double diameter = fanFaster ? fanPulleyDiameter : motorPulleyDiameter;
    const int row = SpeedClass(speed);
    for (std::size_t column = 0; column < PowerClasses.size(); ++column)
        if (PowerClasses[column] > designPower)
            return diameter >= MinSmallPulley[row][column];
    return false;  // 250 kW or more (or a power that is no number)
}

double CentreDistanceFromLength(int diameter1, int diameter2, double length)
{
    const double e = (2 * length - std::numbers::pi * (diameter1 + diameter2)) / 4;
    const double difference = static_cast<double>(diameter1) - diameter2;
    const double radicand = e * e - difference * difference / 2;
    // A belt shorter than the pulleys need has no centre distance; a made-up one would become a
    // drive that cannot be built.
    if (!std::isfinite(radicand) || radicand < 0)
        return -1;
    const double c = (e + std::sqrt(radicand)) / 2;
    return c > 0 ? c : -1;
}

bool WrapAngleFactor(double& angle)
{
    if (!(angle <= WrapAngleTable[0].angle && angle >= std::end(WrapAngleTable)[-1].angle))
        return false;
    for (std::size_t i = 0; i < std::size(WrapAngleTable); ++i) {
        const WrapRow& row = WrapAngleTable[i];
        if (row.angle > angle)
            continue;
        if (row.angle == angle || i == 0) {
            angle = row.factor;
        } else {
            const WrapRow& above = WrapAngleTable[i - 1];
            angle = Interpolate(angle, row.angle, row.factor, above.angle, above.factor);
        }
        return true;
    }
    return false;
}

double BeltDesignLength(double centreDistance, double diameter1, double diameter2)
{
    const double difference = diameter1 - diameter2;
    return 2 * centreDistance + std::numbers::pi * (diameter1 + diameter2) / 2 +
           difference * difference / (4 * centreDistance);
}

bool NearestStandardBeltLength(std::string_view section, double& length, double& lengthFactor)
{
    if (!std::isfinite(length))
        return false;
    try {
        CMyList<CMyRecord> rows(false);
        if (!BeltTable(catalogue::SlotBeltLengths).Select(&rows, section) || rows.Count() == 0)
            return false;
        const CMyRecord* best = nullptr;
        double bestDistance = 0;
        for (int i = 0; i < rows.Count(); ++i) {
            const CMyRecord* row = rows.Get(i);
            const double distance = std::fabs(row->GetInt("STDLen") - length);
            if (best && !(distance < bestDistance))
                break;  // the lengths rise: none further on is nearer
            best = row;
            bestDistance = distance;
        }
        const double standard = best->GetInt("STDLen");
        lengthFactor = best->GetFloat("C3");
        length = standard;
        return true;
    } catch (const platform::Exception&) {
        return false;
    }
}

int CountBelts(int fanDiameter, int motorDiameter, std::string_view section, double designLength, double power,
               int fanSpeed, int motorSpeed, double speedRatio, double& standardLength, double& centreDistance)
{
    double length = designLength;
    double lengthFactor = 0;
    if (!NearestStandardBeltLength(section, length, lengthFactor))
        return -1;
    standardLength = length;
    centreDistance = CentreDistanceFromLength(fanDiameter, motorDiameter, length);
    if (centreDistance <= 0)
        return -1;

    double wrapFactor = 180 - std::abs(fanDiameter - motorDiameter) * 60.0 / centreDistance;
    if (!WrapAngleFactor(wrapFactor))
        return -1;

    const int smallDiameter = fanDiameter < motorDiameter ? fanDiameter : motorDiameter;
    const int smallSpeed = fanDiameter < motorDiameter ? fanSpeed : motorSpeed;

    // The two rating rows around the small pulley's speed. A speed beyond the last row, or a
    // section with fewer than two rows, has no rating: that drive fails, no row past the end is read.
    CMyList<CMyRecord> rows(false);
    const CMyTable& ratings = BeltTable(catalogue::SlotBeltPowerRatings);
    if (!ratings.Select(&rows, section) || rows.Count() < 2)
        return -1;
    int upper = -1;
    for (int k = 1; k < rows.Count(); ++k) {
        if (rows.Get(k)->GetInt("sped") >= smallSpeed) {
            upper = k;
            break;
        }
    }
    if (upper < 0)
        return -1;
    const int lowerSpeed = rows.Get(upper - 1)->GetInt("sped");
    const int upperSpeed = rows.Get(upper)->GetInt("sped");

    const std::string diameterField = platform::Sprintf("d%d", smallDiameter);
    if (!IsPulleyOfSection(section, smallDiameter) || !TableHasField(ratings, diameterField))
        return -1;
    const CMyRecord* lowerRow = RatingRowAt(section, lowerSpeed);
    const CMyRecord* upperRow = RatingRowAt(section, upperSpeed);
    if (!lowerRow || !upperRow)
        return -1;

    const double basicPower = Interpolate(smallSpeed, lowerSpeed, lowerRow->GetFloat(diameterField), upperSpeed,
                                          upperRow->GetFloat(diameterField));
    int ratioClass = 0;
    for (double limit : belt::RatioClassLimits)
        if (speedRatio > limit)
            ++ratioClass;
    const std::string extraField = platform::Sprintf("sped%d", ratioClass);
    const double extraPower = Interpolate(smallSpeed, lowerSpeed, lowerRow->GetFloat(extraField), upperSpeed,
                                          upperRow->GetFloat(extraField));

    const double beltPower = basicPower + extraPower;
    if (beltPower == 0)
        return -1;
    const double z = power * BeltServiceFactor / (beltPower * wrapFactor * lengthFactor);
    // Two rows of one speed, or a factor of 0, leave no number; so does a count beyond any drive.
    if (!std::isfinite(z) || std::fabs(z) > 1e6)
        return -1;
    const double whole = std::trunc(z);
    int belts = static_cast<int>(whole);
    if (z - whole > BeltFractionAllowance)
        ++belts;
    return belts;
}

bool TableHasField(const CMyTable& table, std::string_view field)
{
    return table.HasField(field);
}

bool BeltCountAllowed(int section, int belts)
{
    if (section < 0 || section >= belt::SectionCount)
        return false;
    return belts >= 1 && belts <= belt::MaxBeltsPerSection[static_cast<std::size_t>(section)];
}

bool FindTaperBushes(int belts, std::string_view section, int fanDiameter, int motorDiameter, int& fanBush,
                     int& motorBush)
{
    bool found = false;
    const int fan = BushOf(section, belts, fanDiameter, found);
    if (!found)
        return false;
    const int motor = BushOf(section, belts, motorDiameter, found);
    if (!found)
        return false;
    fanBush = fan;
    motorBush = motor;
    return true;
}
