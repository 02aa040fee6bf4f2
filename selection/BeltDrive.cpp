#include "selection/BeltDrive.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/DataMgr.h"
#include "common/catalogue/StoredPrecision.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "selection/BeltTables.h"
#include "selection/Cal_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::array<int, 4> PoleCounts = {2, 4, 6, 8};
// The small-pulley check sizes the pulley for the motor's rated power with this margin.
constexpr double DesignPowerFactor = 1.4;
// Bearing life of a single-inlet fan (one bearing pair carries the overhung pulley) against a
// double-inlet one.
constexpr double SingleInletLifeFactor = 0.45;
constexpr double BearingLifeConstant = 16667;
// The next standard power is asked for just above the last one tried.
constexpr double StandardPowerStep = 0.005;

const CMyRecord* First(CMyList<CMyRecord>& rows) { return rows.Count() > 0 ? rows.Get(0) : nullptr; }

// The motor of a pole count: the one the request names, else the smallest of standard
// power that covers the required power.
const CMyRecord* FindMotor(const BeltDriveRequest& rq, std::string_view category, std::string_view type,
                           std::string_view brand, int poles)
{
    const CMyTable& motors = TheDataMgr().Table(catalogue::SlotMotors);
    CMyList<CMyRecord> rows(false);
    if (!rq.motorSpecs.empty()) {
        motors.SelectByIndex("Specs2", &rows, type, brand, rq.motorSpecs);
        return First(rows);
    }
    // The table's keys start with the category: looked up without it nothing would be found.
    if (!motors.Select(&rows, category, type, brand, platform::IntToStr(poles)) || rows.Count() == 0)
        return nullptr;
    double power = TheDataMgr().NextStandardPower(rq.requiredPower);
    // Each step asks for a larger standard power, so the standard powers bound the walk.
    const int steps = TheDataMgr().Table(catalogue::SlotStandardPowers).RecordCount() + 1;
    for (int step = 0; step < steps && power > 0; ++step) {
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.Get(i)->GetDouble("Power") == power)
                return rows.Get(i);
        power = TheDataMgr().NextStandardPower(power + StandardPowerStep);
    }
    return nullptr;
}

// The "Speedratio" of every pair in look-up order. The field is found once; a field the getter
// would refuse still goes through the getter, which reports it and raises.
std::vector<double> PairRatios(CMyList<CMyRecord>& pairs)
{
    const CMyField* field = TheDataMgr().Table(catalogue::SlotPulleyPairs).FindField("Speedratio");
    const bool direct = field && field->type != CT_TEXT && field->storage >= CT_DOUBLE &&
                        field->storage <= CT_FLOAT && field->Elements() >= 1;
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(pairs.Count()));
    for (int i = 0; i < pairs.Count(); ++i) {
        const CMyRecord* pair = pairs.Get(i);
        ratios.push_back(direct ? pair->Value(*field).NumberAt(0) : pair->GetFloat("Speedratio"));
    }
    return ratios;
}

} // namespace

void BeltDriveRequest::TakeCandidate(const CResultRecord& candidate)
{
    series = candidate.Text(0);
    subType = candidate.Text(1);
    modelName = candidate.Text(2);
    fanSpeed = candidate.values[0];
    efficiency = candidate.values[1];
    specificSound = candidate.values[7];
    totalPressure = candidate.values[8];
    staticPressure = candidate.values[9];
    requiredPower = candidate.values[10];
    ratedFlow = candidate.values[46];
}

std::vector<int> PulleyPairsToTry(const std::vector<double>& ratios, double requiredRatio, bool speedTolerance)
{
    std::vector<int> tried;
    const int count = static_cast<int>(ratios.size());
    if (count == 0)
        return tried;
    if (speedTolerance) {
        for (int i = 0; i < count; ++i)
            tried.push_back(i);
        return tried;
    }
    // The pairs' ratios are single-precision catalogue numbers: a pair of the required ratio has it.
    const auto exceeds = [&](double ratio) { return catalogue::StoredOrder(ratio, requiredRatio) > 0; };
    if (exceeds(ratios.front())) {
        tried.push_back(0);
    } else if (catalogue::StoredOrder(ratios.back(), requiredRatio) <= 0) {
        // A last pair of exactly the required ratio is the best drive there is, not none.
        tried.push_back(count - 1);
    } else {
        for (int i = 1; i < count; ++i) {
            if (exceeds(ratios[static_cast<std::size_t>(i)])) {
                tried.push_back(i);
                tried.push_back(i - 1);
                break;
            }
        }
    }
    return tried;
}

bool EvaluateBeltDrive(const BeltDriveParts& parts, const BeltDriveRequest& rq)
{
    ClearScratchCandidate();
    ResultValueBlock& v = ResultValues;

    const int fanSide = parts.pair->GetInt("Fdiameter");
    const int motorSide = parts.pair->GetInt("Mdiameter");
    const double pairRatio = parts.pair->GetFloat("Speedratio");
    // Speeding the fan up puts the pair's larger pulley on the motor.
    const int motorDiameter = parts.speedUp ? fanSide : motorSide;
    const int fanDiameter = parts.speedUp ? motorSide : fanSide;

    const double motorSpeed = parts.motor->GetDouble(parts.motorSpeedField);
    const double fanSpeed = parts.speedUp ? motorSpeed * pairRatio : motorSpeed / pairRatio;
    const double speedRatio = parts.speedUp ? 1 / pairRatio : pairRatio;
    if (!std::isfinite(fanSpeed) || !std::isfinite(speedRatio) || !(fanSpeed > 0))
        return false;
    if (rq.speedTolerance && std::fabs(fanSpeed - rq.fanSpeed) > rq.allowedSpeedDeviation)
        return false;

    const double beltSpeed = std::numbers::pi * motorDiameter * motorSpeed / 60000;
    if (rq.limitBeltSpeed && beltSpeed > rq.maxBeltSpeed)
        return false;

    const std::string_view section = hc::BeltSectionNames[static_cast<std::size_t>(parts.section)];
    double standardLength = 0;
    double centreDistance = 0;
    const int belts = CountBelts(fanDiameter, motorDiameter, section, parts.designLength, rq.requiredPower,
                                 static_cast<int>(fanSpeed), static_cast<int>(motorSpeed), speedRatio,
                                 standardLength, centreDistance);
    const double motorPower = parts.motor->GetDouble("Power");
    if (!CheckMinSmallPulley(fanSpeed, motorSpeed, fanDiameter, motorDiameter, motorPower * DesignPowerFactor) ||
        !BeltCountAllowed(parts.section, belts))
        return false;

    const std::string motorName = parts.motor->GetText("MotorName");
    SetResultTextAt(ResultTexts, 0, motorName);
    SetResultTextAt(ResultTexts, 1, motorName);
    SetResultTextAt(ResultTexts, 2, section);

    // The fan laws from the candidate's speed to the drive's.
    const double r = fanSpeed / rq.fanSpeed;
    v[0] = parts.poles;
    v[1] = motorPower;
    v[2] = motorSpeed;
    v[3] = motorSpeed / fanSpeed;
    v[4] = parts.section;
    v[5] = motorDiameter;
    v[6] = fanDiameter;
    v[7] = 0.75 * (fanSide + motorSide);
    v[8] = 2.0 * (fanSide + motorSide);
    v[9] = belts;
    v[10] = parts.designLength;
    v[11] = fanSpeed;
    v[12] = fanSpeed - rq.fanSpeed;
    v[13] = beltSpeed;
    v[14] = rq.dutyFlow * r;
    v[15] = rq.totalPressure * r * r;
    v[16] = rq.staticPressure * r * r;
    v[17] = v[15] - v[16];
    v[18] = v[14] * v[15] * 100 / (rq.efficiency * 3600 * 1000);
    v[19] = 10 * std::log10(v[15] * v[15] * v[14] / 60) + rq.specificSound - 19.8;
    v[51] = v[18] * MotorSafetyFactor(parts.seriesRow->GetText("Series"), v[18], rq.safetyValue, rq.useSafetyValue);

    int fanBush = 0;
    int motorBush = 0;
    if (!FindTaperBushes(belts, section, fanDiameter, motorDiameter, fanBush, motorBush))
        return false;
    v[47] = motorBush;
    v[48] = fanBush;
    v[49] = standardLength;
    v[50] = centreDistance;
    v[52] = std::trunc(parts.model->GetFloat("BoreDia"));
    v[53] = std::trunc(parts.motor->GetFloat("BoreDia"));
    v[54] = parts.motorSpeedField == "Sped_60" ? 1 : 0;

    const bool doubleInlet = parts.model->GetText("DoubleFan") == DoubleInletMark;
    const std::vector<OctaveRow> rows = ReadOctaveRows(*parts.model);
    OctaveLevels levels;
    if (OctaveNoiseCentrifugal(doubleInlet, rows, parts.model->GetFloat("Sped8"), parts.model->GetInt("ImplDiam"),
                               fanSpeed, v[15], v[14], levels, rq.ratedFlow, parts.seriesRow->GetFloat("disvoice"))) {
        levels.StoreTo(v, 20);
        v[19] = v[37];
    } else {
        v[46] = v[19] - CentrifugalSoundPressureOffset;
    }

    v[55] = 2 * std::numbers::pi * fanSpeed / 60;
    v[56] = v[1] * 1000 / v[55];
    v[57] = v[56] * 2000 / v[6];
    v[58] = 2 * v[57];
    const double loadRatio = parts.model->GetFloat("BearLoad") / v[58];
    v[59] = loadRatio * loadRatio * loadRatio * BearingLifeConstant / fanSpeed *
            (doubleInlet ? 1.0 : SingleInletLifeFactor);
    v[60] = 4 * v[59];
    v[62] = rq.centreDistance;

    // The original's floating-point exceptions dropped such a drive; nothing that is no number
    // may reach the list.
    if (!ValuesAreFinite(v) || !(v[59] >= rq.minBearingLife))
        return false;
    GlobalCalResult().AddFromParts(ResultTexts, v, KindBeltDrive);
    return true;
}

int DesignBeltDrive(const BeltDriveRequest& rq)
{
    CCalResult& result = GlobalCalResult();
    result.Clear();
    const std::string brand = rq.motorBrand.empty() ? std::string(DefaultMotorBrand) : rq.motorBrand;
    const std::string type = rq.motorType.empty() ? std::string(DefaultMotorType) : rq.motorType;
    const std::string_view speedField = rq.sixtyHertz ? "Sped_60" : "Sped_50";
    // Without a centre distance or a fan speed there is no belt length and no ratio to design for.
    if (!(rq.centreDistance > 0) || !std::isfinite(rq.centreDistance) || !(rq.fanSpeed > 0) ||
        !std::isfinite(rq.fanSpeed))
        return 0;

    DataMgr& data = TheDataMgr();
    CMyList<CMyRecord> seriesRows(false), modelRows(false), entryRows(false), selectionRows(false);
    data.Table(catalogue::SlotCategorySeries).SelectByIndex("series", &seriesRows, rq.series);
    data.Table(catalogue::SlotBeltModels).Select(&modelRows, rq.series, rq.subType, rq.modelName);
    data.Table(catalogue::SlotSeriesEntries).SelectByIndex("name", &entryRows, rq.series);
    if (seriesRows.Count() == 0 || modelRows.Count() == 0 || entryRows.Count() == 0)
        return 0;
    data.Table(catalogue::SlotSelectionEntries).SelectByIndex("code", &selectionRows, entryRows.Get(0)->GetText("ccode"));
    if (selectionRows.Count() == 0)
        return 0;
    const std::string category = selectionRows.Get(0)->GetText("code_r");

    BeltDriveParts parts;
    parts.seriesRow = seriesRows.Get(0);
    parts.model = modelRows.Get(0);
    parts.motorSpeedField = speedField;

    for (std::size_t p = 0; p < PoleCounts.size(); ++p) {
        if (!rq.poles[p])
            continue;
        parts.poles = PoleCounts[p];
        parts.motor = FindMotor(rq, category, type, brand, parts.poles);
        if (!parts.motor)
            continue;
        double required = parts.motor->GetDouble(speedField) / rq.fanSpeed;
        parts.speedUp = required < 1;
        if (parts.speedUp)
            required = 1 / required;

        for (int s = 0; s < belt::SectionCount; ++s) {
            if (!rq.sections[static_cast<std::size_t>(s)])
                continue;
            parts.section = s;
            try {
                CMyList<CMyRecord> pairs(false);
                if (!data.Table(catalogue::SlotPulleyPairs)
                         .Select(&pairs, hc::BeltSectionNames[static_cast<std::size_t>(s)]) ||
                    pairs.Count() == 0)
                    continue;
                const std::vector<double> ratios = PairRatios(pairs);
                for (int i : PulleyPairsToTry(ratios, required, rq.speedTolerance)) {
                    parts.pair = pairs.Get(i);
                    parts.designLength = BeltDesignLength(rq.centreDistance, parts.pair->GetInt("Fdiameter"),
                                                          parts.pair->GetInt("Mdiameter"));
                    EvaluateBeltDrive(parts, rq);
                }
            } catch (const platform::Exception&) {
                // A missing field (already reported by its getter) ends this section only.
            }
        }
    }
    return result.GetCount();
}
