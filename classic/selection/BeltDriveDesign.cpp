/*
 * For one catalogue fan model, DesignBeltDrive tries every ticked pole count and belt section, and
 * appends each accepted drive to the shared TheCalResult after clearing it. PoleMotors holds the
 * motors that cover the required power and builds each motor's DriveContext only when a drive
 * first needs it. PairsToTry picks pulley pairs from a search ratio taken from the pole's smallest
 * motor, and DesignPairDrive then uses the smallest motor that passes the power check.
 * EvaluatePulleyPair applies the speed-deviation, belt-speed, pulley-diameter, belt-count, bush
 * and bearing-life checks in that order, logging a STOP line for each rejection. ComputeBeltCount
 * rounds the belt length to a standard one and reads the belt rating tables.
 */
#include "classic/selection/BeltDriveDesign.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/MsgLog.h"
#include "classic/selection/ClassicKernel.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace classic {

namespace {

// Wrap angle of the small pulley in degrees, with its belt power factor.
struct WrapRow {
    double angle, factor;
};
// Angles descending.
constexpr WrapRow WrapTable[] = {
    {180, 1.00}, {177, 1.00}, {174, 1.00}, {171, 1.00}, {168, 0.99}, {165, 0.99}, {162, 0.99}, {160, 0.99},
    {156, 0.99}, {153, 0.98}, {150, 0.98}, {147, 0.98}, {144, 0.98}, {141, 0.97}, {139, 0.97}, {136, 0.97},
    {133, 0.96}, {130, 0.96}, {126, 0.96}, {123, 0.95}, {119, 0.94}, {115, 0.94}, {112, 0.93}, {109, 0.93},
    {106, 0.92}, {103, 0.91}, {100, 0.91}, {96, 0.90},  {92, 0.88},  {88, 0.87},  {84, 0.86},  {80, 0.84},
    {77, 0.83}};

// Speed ratios up to 1.05 are class 0, up to 1.26 class 1, up to 1.57 class 2, and above that
// class 3. For example, 1.3 is class 2.
constexpr double RatioClassLimits[] = {1.05, 1.26, 1.57};

constexpr double ClassSpeeds[8] = {500, 600, 720, 960, 1200, 1440, 1800, 2880};
constexpr double ClassPowers[20] = {1, 3, 4, 5, 7.5, 10, 15, 20, 25, 30, 40, 50, 60, 75, 90, 110, 130, 150, 220, 250};
// Indexed as [speed class][power class]. Each entry is the smallest allowed diameter of the pulley
// on the faster shaft.
constexpr int MinSmallPulley[8][20] = {
    {56, 90, 100, 112, 125, 140, 180, 200, 212, 236, 250, 280, 280, 315, 375, 400, 450, 475, 500, 560},
    {56, 85, 90, 100, 112, 125, 140, 180, 200, 212, 224, 250, 265, 280, 300, 335, 375, 400, 475, 500},
    {56, 80, 85, 90, 100, 106, 132, 150, 160, 170, 200, 236, 250, 265, 280, 300, 335, 375, 450, 500},
    {56, 75, 80, 85, 95, 100, 112, 132, 150, 180, 180, 200, 224, 250, 280, 280, 300, 335, 400, 450},
    {56, 71, 80, 80, 95, 95, 106, 118, 132, 150, 160, 180, 200, 236, 236, 250, 265, 300, 335, 355},
    {56, 63, 75, 80, 85, 85, 100, 112, 125, 140, 160, 170, 190, 212, 236, 236, 250, 280, 315, 335},
    {56, 63, 71, 75, 80, 85, 95, 106, 112, 125, 150, 160, 170, 190, 212, 224, 236, 265, 300, 335},
    {56, 60, 67, 67, 80, 80, 85, 90, 100, 112, 125, 140, 160, 170, 180, 212, 224, 236, 236, 236}};

// Mounting layout -> the fan mounting dimensions that give the horizontal and the vertical leg.
constexpr int LayoutLegs[4][2] = {{1, 2}, {1, 0}, {0, 1}, {2, 3}};

// Serviced load on a belt and the bearing life's reference.
constexpr double BeltServiceFactor = 1.3;
// EvaluatePulleyPair divides this by the fan speed, so the bearing life scales with the cubed load
// ratio over rpm.
constexpr double BearingLifeHours = 16667;

void Log(const std::string& line) { WriteMsgLog(line); }

// Straight-line interpolation that also extrapolates outside the two points. Equal x values return
// y1 instead of dividing by zero.
double Interpolate(double x, double x1, double y1, double x2, double y2)
{
    return x2 == x1 ? y1 : y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

// The motors of the list whose rated power is at least the power, smallest power first; of equal
// powers the first in list order.
std::vector<const CMotor*> MotorsCovering(CMyList<CMotor>& motors, double power)
{
    std::vector<const CMotor*> covering;
    for (int m = 0; m < motors.Count(); ++m)
        if (motors.Get(m)->RatedPower >= power)
            covering.push_back(motors.Get(m));
    const auto byPower = [](const CMotor* a, const CMotor* b) { return a->RatedPower < b->RatedPower; };
    const auto samePower = [](const CMotor* a, const CMotor* b) { return a->RatedPower == b->RatedPower; };
    std::stable_sort(covering.begin(), covering.end(), byPower);
    // After the stable sort, unique keeps only the first motor of each rated power.
    covering.erase(std::unique(covering.begin(), covering.end(), samePower), covering.end());
    return covering;
}

// The pulley pairs to try for the search ratio r (at least 1), in order.
std::vector<const CBelt*> PairsToTry(CMyList<CBelt>& pairs, double r, bool allPairs)
{
    // With ratios 1.2, 1.4 and 1.6 listed in that order: r = 1.5 gives the 1.6 and 1.4 pairs, r =
    // 1.0 gives 1.2 only, and r = 1.6 gives 1.6 only. allPairs returns the whole list in order,
    // and an empty list gives nothing.
    std::vector<const CBelt*> chosen;
    const int n = pairs.Count();
    if (n == 0)
        return chosen;
    if (allPairs) {
        for (int i = 0; i < n; ++i)
            chosen.push_back(pairs.Get(i));
        return chosen;
    }
    if (r < pairs.Get(0)->Ratio)
        return {pairs.Get(0)};
    if (r > pairs.Get(n - 1)->Ratio)
        return {pairs.Get(n - 1)};
    for (int i = 0; i < n; ++i)
        if (pairs.Get(i)->Ratio > r) {
            chosen.push_back(pairs.Get(i));
            if (i > 0)
                chosen.push_back(pairs.Get(i - 1));
            return chosen;
        }
    // The required ratio is the last pair's own: that pair meets it exactly.
    chosen.push_back(pairs.Get(n - 1));
    return chosen;
}

// The fan's speed through a pulley pair from a motor of that speed.
double FanSpeedThrough(const CBelt& pair, double motorSpeed, bool speedUp)
{
    // At 1450 rpm through a 1.25 pair, the fan turns at 1812.5 rpm when speeding up and at 1160
    // rpm otherwise.
    return speedUp ? motorSpeed * pair.Ratio : motorSpeed / pair.Ratio;
}

// The fan's internal power in kW at a flow and a total pressure, with its total efficiency in %.
double InternalPower(double flow, double totalPressure, double efficiency)
{
    // The efficiency is in percent, hence the factor 100. For example, 3600 m³/h at 1000 Pa and 80
    // % gives 1.25 kW.
    return flow * totalPressure * 100 / (efficiency * 3600 * 1000);
}

// What the motor check asks of a motor for a fan of that internal power.
double NeededMotorPower(const CFanSeries& series, double internalPower, const BeltDriveRequest& q)
{
    return internalPower * MotorSafetyFactor(series.SafetyRows, internalPower, q.margin, q.useMargin);
}

// The fan moved by the fan laws from the required speed to a drive's speed.
struct FanAtSpeed {
    double flow, totalPressure, staticPressure;
};

FanAtSpeed FanAt(const BeltDriveRequest& q, double fanSpeed)
{
    // Flow scales with speed and pressure with its square. A drive at 1100 rpm for a required 1000
    // rpm gives 1.1 times the flow and 1.21 times the pressures.
    const double ratio = fanSpeed / q.requiredSpeed;
    return {q.flow * ratio, q.totalPressure * ratio * ratio, q.staticPressure * ratio * ratio};
}

struct DriveContext {
    CParaData& catalogue;
    const BeltDriveRequest& request;
    const CFanSeries& series;
    const CFanModel& model;
    const CMotor& motor;
    int poleIndex;
    double motorSpeed;
    double centreDistance;  // of the mounting layout
    bool speedUp;           // the fan turns faster than the motor
};

bool EvaluatePulleyPair(const DriveContext& x, int section, const CBelt& pair, double length, CResultRecord& r)
{
    const BeltDriveRequest& q = x.request;
    double* v = r.values;
    // When speeding up, the motor carries the large pulley and the fan the small one.
    const double motorPulley = x.speedUp ? pair.LargeDiameter : pair.SmallDiameter;
    const double fanPulley = x.speedUp ? pair.SmallDiameter : pair.LargeDiameter;
    const double fanSpeed = FanSpeedThrough(pair, x.motorSpeed, x.speedUp);
    const double deviation = fanSpeed - q.requiredSpeed;
    // The deviation limit applies only when all pairs are tried. Otherwise PairsToTry already
    // brackets the required ratio.
    if (q.allPairs && (deviation < -q.maxDeviation || deviation > q.maxDeviation)) {
        Log(platform::Sprintf("STOP 风机转速差在用户设定范围外:%f (Max:%f Min:%f)", deviation, q.maxDeviation,
                              -q.maxDeviation));
        return false;
    }
    // Belt speed in m/s from rpm and a pulley diameter in mm. For example, 1450 rpm on 200 mm
    // gives about 15.18 m/s.
    const double beltSpeed = x.motorSpeed * motorPulley * M_PI / 60000;
    if (q.checkBeltSpeed && beltSpeed > q.maxBeltSpeed) {
        Log(platform::Sprintf("STOP 超出了用户设定的最大皮带运动速度%f (Max:%f)", beltSpeed, q.maxBeltSpeed));
        return false;
    }
    // Either way this is motor speed over fan speed.
    const double ratio = x.speedUp ? 1 / pair.Ratio : pair.Ratio;
    double standardLength = 0, standardCentre = 0;
    // A failed count comes back as −1, which CheckBeltCount rejects after the diameter check.
    const int belts = ComputeBeltCount(x.catalogue, static_cast<int>(fanPulley), static_cast<int>(motorPulley),
                                       section, length, q.requiredPower, static_cast<int>(fanSpeed),
                                       static_cast<int>(x.motorSpeed), ratio, x.centreDistance, standardLength,
                                       standardCentre);
    // The pulley check is sized on 1.4 times the motor's rated power, not on the fan's demand.
    if (!CheckMinPulleyDiameter(fanSpeed, x.motorSpeed, fanPulley, motorPulley, x.motor.RatedPower * 1.4)) {
        Log("STOP 轮径校验失败");
        return false;
    }
    if (!CheckBeltCount(section, belts)) {
        Log("STOP 皮带根数校验失败");
        return false;
    }

    r.SetText(0, x.motor.Name);
    r.SetText(1, x.motor.SecondText);
    const FanAtSpeed fan = FanAt(q, fanSpeed);
    v[0] = x.poleIndex;
    v[1] = x.motor.RatedPower;
    v[2] = x.motorSpeed;
    v[3] = ratio;
    v[4] = section;
    v[5] = motorPulley;
    v[6] = fanPulley;
    v[7] = 0.7 * (motorPulley + fanPulley);
    v[8] = 2 * (motorPulley + fanPulley);
    v[9] = belts;
    v[10] = length;
    v[11] = fanSpeed;
    v[12] = deviation;
    v[13] = beltSpeed;
    v[14] = fan.flow;
    v[15] = fan.totalPressure;
    v[16] = fan.staticPressure;
    v[17] = v[15] - v[16];
    v[18] = InternalPower(v[14], v[15], q.efficiency);
    v[19] = SoundPowerEstimate(q.specificSound, v[15], v[14]);
    v[51] = NeededMotorPower(x.series, v[18], q);

    int fanBush = 0, motorBush = 0;
    if (!LookUpBushes(x.catalogue, belts, section, static_cast<int>(fanPulley), static_cast<int>(motorPulley), fanBush,
                      motorBush)) {
        Log("STOP 计算匹配锥套号和产品代号失败");
        return false;
    }
    v[47] = motorBush;
    v[48] = fanBush;
    v[49] = standardLength;
    v[50] = standardCentre;
    v[52] = std::trunc(x.model.ShaftDiameter);
    v[53] = std::trunc(x.motor.ShaftDiameter);
    v[54] = q.speedColumn;

    OctaveBands bands;
    if (OctaveNoiseCentrifugal(x.model, v[11], v[15], v[14], bands, q.ratedFlow, x.series.NoiseCorrection)) {
        bands.Store(v, 20, 28, 29, 37, 38, 46);
        v[19] = v[37];
    } else {
        v[46] = v[19];
    }
    // Angular speed, then torque from the motor power in N·m, then belt force from torque over the
    // fan pulley radius in mm, then the doubled shaft load. For example, 7.5 kW at 1450 rpm gives
    // about 49.4 N·m, 494 N on a 200 mm pulley, and 988 N.
    v[55] = 2 * M_PI * v[11] / 60;
    v[56] = v[1] * 1000 / v[55];
    v[57] = v[56] * 2000 / v[6];
    v[58] = 2 * v[57];
    const bool twin = x.model.SubType && x.model.SubType->DoubleInlet;
    const double load = x.model.BearingLoad() / v[58];
    // The life is the cubed ratio of the model's bearing load to the shaft load, times 16667 over
    // the fan rpm, times 1.0 for a double inlet and 0.45 otherwise.
    v[59] = (twin ? 1.0 : 0.45) * load * load * load * BearingLifeHours / v[11];
    v[60] = 4 * v[59];
    v[61] = x.motor.Mounting[1];
    v[62] = x.centreDistance;
    r.kind = KindNone;
    // Besides finite values, the drive must reach the requested minimum bearing life to be stored.
    return ValuesAreFinite(r.values) && v[59] >= q.minBearingLife;
}

// The motors of a pole count that cover the required power, smallest first, each with what follows
// from it for every pair (its speed, the centre distance of the mounting layout, whether the fan
// turns faster than the motor) once a drive needs it.
class PoleMotors {
public:
    // contexts_ is sized once and never resized, so references returned by Context stay valid for
    // the object's lifetime.
    PoleMotors(CParaData& catalogue, const BeltDriveRequest& q, const CFanSeries& series, const CFanModel& model,
               std::vector<const CMotor*> motors, int poleIndex)
        : catalogue_(catalogue), q_(q), series_(series), model_(model), motors_(std::move(motors)),
          poleIndex_(poleIndex), contexts_(motors_.size())
    {
    }

    std::size_t Count() const { return motors_.size(); }

    // Whether the motor check accepts the motor for the fan at the speed it gives through the pair,
    // as the drive's values 51 and 1 will have it.
    bool Carries(std::size_t m, const CBelt& pair) const
    {
        const double speed = Speed(m);
        const FanAtSpeed fan = FanAt(q_, FanSpeedThrough(pair, speed, SpeedsUp(speed)));
        const double needed = NeededMotorPower(series_, InternalPower(fan.flow, fan.totalPressure, q_.efficiency), q_);
        return MotorCarries(needed, motors_[m]->RatedPower);
    }

    const DriveContext& Context(std::size_t m)
    {
        // The centre distance and speed of a motor are worked out only the first time one of its
        // drives is evaluated.
        if (!contexts_[m]) {
            const CMotor& motor = *motors_[m];
            const double centre =
                LayoutCentreDistance(model_, motor, q_.useLayout, q_.layout, q_.addedDistance, q_.givenDistance);
            const double speed = Speed(m);
            contexts_[m].emplace(
                DriveContext{catalogue_, q_, series_, model_, motor, poleIndex_, speed, centre, SpeedsUp(speed)});
        }
        return *contexts_[m];
    }

private:
    double Speed(std::size_t m) const { return motors_[m]->Speed(q_.speedRow, q_.speedColumn); }
    // A motor slower than the required fan speed needs a speed-up drive; 960 rpm for a required
    // 1200 rpm is one.
    bool SpeedsUp(double motorSpeed) const { return motorSpeed / q_.requiredSpeed < 1; }

    CParaData& catalogue_;
    const BeltDriveRequest& q_;
    const CFanSeries& series_;
    const CFanModel& model_;
    std::vector<const CMotor*> motors_;
    int poleIndex_;
    std::vector<std::optional<DriveContext>> contexts_;
};

bool EvaluateWith(const DriveContext& x, int section, const CBelt& pair, CResultRecord& drive)
{
    // The belt length comes from the motor's layout centre distance before it is rounded to a
    // standard length.
    return EvaluatePulleyPair(x, section, pair, BeltPitchLength(x.centreDistance, pair.LargeDiameter, pair.SmallDiameter),
                              drive);
}

// The drive of a pulley pair with the smallest motor of the pole count whose motor check accepts the
// fan at the speed that motor gives it: the selection's required power can carry a smaller margin
// than the series' safety factor the check applies, and a drive may turn the fan faster than
// required. When the check accepts none of them, the smallest one, and the check shows why the drive
// cannot be stored.
bool DesignPairDrive(PoleMotors& motors, int section, const CBelt& pair, CResultRecord& drive)
{
    std::size_t motor = 0;
    while (motor < motors.Count() && !motors.Carries(motor, pair))
        ++motor;
    // Callers only pass pole counts with at least one motor, so index 0 exists for the fallback.
    return EvaluateWith(motors.Context(motor < motors.Count() ? motor : 0), section, pair, drive);
}

} // namespace

double LayoutCentreDistance(const CFanModel& model, const CMotor& motor, bool useLayout, int layout,
                            double addedDistance, double givenDistance)
{
    // Without a usable layout in the range 0 to 3, the distance the request gives is used
    // unchanged.
    if (!useLayout || layout < 0 || layout > 3)
        return givenDistance;
    const double x = model.Mounting[static_cast<std::size_t>(LayoutLegs[layout][0])] + addedDistance + motor.Mounting[0];
    const double y = model.Mounting[static_cast<std::size_t>(LayoutLegs[layout][1])] - motor.Mounting[1] -
                     motor.Mounting[2];
    // The straight line between the shafts: legs of 300 and 400 give 500.
    return std::sqrt(x * x + y * y);
}

double BeltPitchLength(double c, double large, double small)
{
    // Open-belt pitch length. C = 500 with pulleys of 200 and 100 gives 1000 + 471.24 + 5 =
    // 1476.24.
    return 2 * c + M_PI * (large + small) / 2 + (large - small) * (large - small) / (4 * c);
}

double CentreDistanceForLength(double d1, double d2, double length)
{
    const double e = (2 * length - M_PI * (d1 + d2)) / 4;
    // The inverse of BeltPitchLength: 1476.24 with pulleys of 200 and 100 gives e = 502.5 and a
    // centre distance of 500.
    return (e + GuardedPower(e * e - (d1 - d2) * (d1 - d2) / 2, 0.5)) / 2;
}

bool FindStandardBeltLength(CParaData& catalogue, int section, double& length, double& lengthFactor)
{
    CMyList_Pair<double, double>& lengths = catalogue.MotorData().BeltLengths[static_cast<std::size_t>(section)];
    if (lengths.Count() == 0) {
        Log(platform::Sprintf("STOP 皮带类型[%d 1-SPZ 2-SPA 3-SPB 4-SPC]标准皮带信息为空", section + 1));
        return false;
    }
    double nearest = 1e14;
    double bestLength = 0, bestFactor = 0;
    // The scan stops as soon as the distance stops shrinking, and ties keep the earlier entry. In
    // a list sorted by length, lengths of 1400, 1500 and 1600 for 1476 give 1500.
    for (int i = 0; i < lengths.Count(); ++i) {
        const auto [standard, factor] = lengths.Get(i);
        const double distance = std::fabs(standard - length);
        if (!(distance < nearest))
            break;
        nearest = distance;
        bestLength = standard;
        bestFactor = factor;
    }
    length = bestLength;
    lengthFactor = bestFactor;
    return true;
}

bool WrapAngleFactor(double angle, double& factor)
{
    if (angle > 180 || angle < 77) {
        Log(platform::Sprintf("STOP C1:%f (Max:%f Min:%f)", angle, 180.0, 77.0));
        return false;
    }
    // Takes the first row at or below the angle and interpolates it with the previous, larger row.
    // For 121°, rows 119 (0.94) and 123 (0.95) give 0.945.
    for (std::size_t i = 0; i < std::size(WrapTable); ++i) {
        const WrapRow& row = WrapTable[i];
        if (row.angle > angle)
            continue;
        factor = row.angle == angle || i == 0
                     ? row.factor
                     : Interpolate(angle, row.angle, row.factor, WrapTable[i - 1].angle, WrapTable[i - 1].factor);
        return true;
    }
    factor = WrapTable[std::size(WrapTable) - 1].factor;
    return true;
}

int ComputeBeltCount(CParaData& catalogue, int fanPulley, int motorPulley, int section, double length, double power,
                     int fanSpeed, int motorSpeed, double ratio, double centreDistance, double& standardLength,
                     double& standardCentreDistance)
{
    (void)centreDistance;  // the count is taken at the standard belt's own centre distance
    double lengthFactor = 0;
    standardLength = length;
    if (!FindStandardBeltLength(catalogue, section, standardLength, lengthFactor)) {
        Log("STOP 计算的皮带长度时返回假");
        return -1;
    }
    // The count is worked at the centre distance that the standard belt length gives.
    standardCentreDistance = CentreDistanceForLength(fanPulley, motorPulley, standardLength);
    double wrap = 0;
    // The wrap angle is approximated as 180 − ΔD·60/C. A difference of 100 at C = 500 gives 168°,
    // with factor 0.99.
    if (!WrapAngleFactor(180 - std::abs(fanPulley - motorPulley) * 60.0 / standardCentreDistance, wrap))
        return -1;
    const int small = std::min(fanPulley, motorPulley);
    const double smallSpeed = fanPulley < motorPulley ? fanSpeed : motorSpeed;

    const CBeltDesignTables& tables = catalogue.MotorData().DesignTables;
    const auto& speeds = tables.Speeds[static_cast<std::size_t>(section)];
    // The speed row is ended by −1 or by DesignSpeedRows, whichever comes first.
    int rows = 0;
    while (rows < DesignSpeedRows && speeds[static_cast<std::size_t>(rows)] != -1)
        ++rows;
    int found = -1;
    // The first row whose speed reaches the small pulley's speed. For example, rows 700, 950,
    // 1450, 2800 with 1200 rpm give row 2, interpolated with row 1.
    for (int i = 0; i < rows && found < 0; ++i)
        if (speeds[static_cast<std::size_t>(i)] >= smallSpeed)
            found = i;
    if (found < 0 || rows < 2) {
        Log(platform::Sprintf("STOP 查找最接近的转速MaxSpeed:%f的索引序号失败", smallSpeed));
        return -1;
    }
    // The rows around the speed; at the first row or an exact last row the two end rows are taken,
    // never a row outside the table.
    const int exact = speeds[static_cast<std::size_t>(found)] == smallSpeed ? 1 : 0;
    int lower = std::max(found - 1, 0);
    int upper = std::min(found + exact, rows - 1);
    if (upper == lower)
        upper = lower + 1 < rows ? lower + 1 : lower;
    if (upper == lower)
        lower = upper - 1;

    const auto& diameters = tables.Diameters[static_cast<std::size_t>(section)];
    // The small pulley's diameter must match a table column exactly.
    const auto column = std::find(diameters.begin(), diameters.end(), small);
    if (column == diameters.end()) {
        Log(platform::Sprintf("STOP 原始数据中检测不到轮径%d的信息", small));
        return -1;
    }
    const auto c = static_cast<std::size_t>(column - diameters.begin());
    int ratioClass = 0;
    for (double limit : RatioClassLimits)
        if (ratio > limit)
            ++ratioClass;
    const auto& rated = tables.RatedPower[static_cast<std::size_t>(section)];
    const auto& added = tables.AddedPower[static_cast<std::size_t>(section)];
    const double s1 = speeds[static_cast<std::size_t>(lower)], s2 = speeds[static_cast<std::size_t>(upper)];
    const auto l = static_cast<std::size_t>(lower), u = static_cast<std::size_t>(upper);
    // Basic power per belt comes from the diameter column, and added power from the ratio class;
    // both are interpolated over speed.
    const double basic = Interpolate(smallSpeed, s1, rated[l][c], s2, rated[u][c]);
    const double extra = Interpolate(smallSpeed, s1, added[l][static_cast<std::size_t>(ratioClass)], s2,
                                     added[u][static_cast<std::size_t>(ratioClass)]);
    if (basic + extra == 0) {
        Log(platform::Sprintf("STOP 单根皮带功率为0 X1:%f X2:%f", basic, extra));
        return -1;
    }
    // Belts needed are the power with the 1.3 service factor over the corrected power of one belt.
    const double z = power * BeltServiceFactor / ((basic + extra) * wrap * lengthFactor);
    if (!std::isfinite(z) || z < 0 || z > 1000)
        return -1;
    const double whole = std::trunc(z);
    // Rounds up, except when the fraction is 0.01 or less: 3.005 gives 3 and 3.2 gives 4.
    return static_cast<int>(whole) + (z - whole > 0.01 ? 1 : 0);
}

bool CheckMinPulleyDiameter(double fanSpeed, double motorSpeed, double fanPulley, double motorPulley, double power)
{
    // The small pulley is on the faster shaft, which is the motor's when the speeds are equal.
    const bool motorCarriesSmall = !(fanSpeed > motorSpeed);
    const double faster = motorCarriesSmall ? motorSpeed : fanSpeed;
    const double small = motorCarriesSmall ? motorPulley : fanPulley;
    int speedClass = 0;
    // Speeds at or below 500 fall in class 0, and 2880 or more in class 7. Otherwise the nearest
    // class is used: 1450 rpm gives class 5 (1440).
    if (faster >= ClassSpeeds[7]) {
        speedClass = 7;
    } else if (faster > ClassSpeeds[0]) {
        for (int i = 1; i < 8; ++i)
            if (faster < ClassSpeeds[i]) {
                // Halfway between two classes the lower one.
                speedClass = ClassSpeeds[i] - faster < faster - ClassSpeeds[i - 1] ? i : i - 1;
                break;
            }
    }
    int powerClass = -1;
    // The first class whose power exceeds the given one. For example, 7.7 kW falls in the 10 kW
    // class, index 5, and 250 or more fails.
    for (int i = 0; i < 20 && powerClass < 0; ++i)
        if (ClassPowers[i] > power)
            powerClass = i;
    if (powerClass < 0) {
        Log(platform::Sprintf("STOP 功率%f不在范围内(1,3.0,4.0,5.0,7.5,10.0,15.0,20.0,25.0,30,40,50,60,75,90,110,130,150,"
                              "220,250)",
                              power));
        return false;
    }
    const double minimum = MinSmallPulley[speedClass][powerClass];
    if (small >= minimum)
        return true;
    Log(platform::Sprintf("STOP Diam:%f(Min:%f)", small, minimum));
    return false;
}

bool CheckBeltCount(int section, int belts)
{
    const int largest = LargestBeltCount[static_cast<std::size_t>(section)];
    // Any count from 0 up to the section's largest is accepted, so the −1 failure value is
    // rejected here.
    if (belts >= 0 && belts <= largest)
        return true;
    Log(platform::Sprintf("STOP Belt Count:%d (Min:%d Max:%d)", belts, 0, largest));
    return false;
}

bool LookUpBushes(CParaData& catalogue, int belts, int section, int fanPulley, int motorPulley, int& fanBush,
                  int& motorBush)
{
    if (belts < 0 || belts >= BushBeltCounts)
        return false;
    CMyList_Pair<int, int>& list =
        catalogue.MotorData().BushLists[static_cast<std::size_t>(section)][static_cast<std::size_t>(belts)];
    const auto find = [&](int diameter, int& bush) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i).first == diameter) {
                bush = list.Get(i).second;
                return true;
            }
        Log(platform::Sprintf("STOP Diam:%d不在Bush列表(BeltType:%d[1-SPZ 2-SPA 3-SPB 4-SPC]  BeltCount:%d)中", diameter,
                              section + 1, belts));
        return false;
    };
    // The fan pulley is looked up first, and the motor pulley only if the fan pulley's bush was
    // found.
    return find(fanPulley, fanBush) && find(motorPulley, motorBush);
}

int DesignBeltDrive(CParaData& catalogue, const BeltDriveRequest& request)
{
    CCalResult& results = TheCalResult();
    results.Clear();
    CFanSeries* series = nullptr;
    CFanSubType* sub = nullptr;
    CFanModel* model = nullptr;
    if (!catalogue.FindBeltFan(request.seriesCode, request.subType, request.model, &series, &sub, &model) || !model)
        return 0;
    // speedRow must be 0 or 1, speedColumn 0 to 3, and the required speed positive, which FanAt
    // divides by.
    if (request.motorGroup < 0 || request.motorGroup >= MotorGroups || request.speedRow < 0 || request.speedRow > 1 ||
        request.speedColumn < 0 || request.speedColumn > 3 || !(request.requiredSpeed > 0))
        return 0;
    CurveFaultNoticeScope notice;
    for (int p = 0; p < PoleClasses; ++p) {
        if (!request.poles[static_cast<std::size_t>(p)])
            continue;
        Log(platform::Sprintf("Pole %d", 2 * p + 2));
        Log("极数,电压,功率[>=理论电机功率]从电机库中匹配电机");
        PoleMotors motors(catalogue, request, *series, *model,
                          MotorsCovering(catalogue.GetMotorList(request.motorGroup, p), request.requiredPower), p);
        if (motors.Count() == 0)
            continue;
        // The log names the pole count's smallest motor; each drive names its own.
        const DriveContext& context = motors.Context(0);
        Log(platform::Sprintf("寻找到匹配电机%s", context.motor.Name.c_str()));
        Log(platform::Sprintf("获得中心距%f", context.centreDistance));
        // The search ratio is at least 1. A 1450 rpm motor for 1000 rpm gives 1.45; a 960 rpm
        // motor for 1200 rpm speeds up and gives 1.25.
        const double r0 = context.motorSpeed / request.requiredSpeed;
        const double r = context.speedUp ? 1 / r0 : r0;
        for (int s = 0; s < BeltSections; ++s) {
            if (!request.sections[static_cast<std::size_t>(s)])
                continue;
            Log(platform::Sprintf("皮带类型循环 %d(1-SPZ 2-SPA 3-SPB 4-SPC)", s + 1));
            // The same pairs, chosen from the smallest motor's speed, serve every motor of this
            // pole count.
            for (const CBelt* pair : PairsToTry(catalogue.MotorData().BeltLists[static_cast<std::size_t>(s)], r,
                                                 request.allPairs)) {
                CResultRecord record;
                if (DesignPairDrive(motors, s, *pair, record))
                    results.Append(record);
            }
        }
    }
    return results.Count();
}

int DesignBeltDrive(const BeltDriveRequest& request) { return DesignBeltDrive(TheParaData(), request); }

} // namespace classic
