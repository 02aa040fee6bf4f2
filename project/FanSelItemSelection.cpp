// The item's selection runs: the ordinary run over the ticked series, the smart run that keeps one
// best candidate, and the choice of a candidate with its motor.
#include "project/FanSelItem.h"

#include "common/lang/MultiLanguage.h"
#include "project/CPartNode.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "project/SelectionDriver.h"
#include "selection/Cal_kernel.h"

using project::FirstRecord;
using project::SelectRecords;

namespace {

// Inlet choices of the driver.
constexpr int SingleInletOnly = 0;
// The ordinary run always asks the driver for any inlet; only the smart run narrows it.
constexpr int AnyInlet = 1;
constexpr int TwinInletOnly = 2;

std::string Tr(const std::string& text)
{
    // Looks the text up in the "FanSelItem *" group and falls back to the text itself.
    return CMultiLanguage::GetInstance().GetGroup("FanSelItem *")->Translate(text, text);
}

// The windows and weights of the smart score.
struct SmartLimits {
    // Defaults for parameter rows that are missing. maxVelocity and the three priorities are
    // always overwritten from the header.
    double minVelocity = 0, maxVelocity = 20;
    double minEfficiency = 0, maxEfficiency = 100;
    double minNoise = 0, maxNoise = 150;
    int velocityPriority = 5, efficiencyPriority = 5, noisePriority = 5;
};

SmartLimits ReadSmartLimits(const CBaseInfo& header, const std::string& useCode)
{
    SmartLimits limits;
    CMyList<CMyRecord> rows(false);
    SelectRecords(rows, catalogue::SlotParameters, {});
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord* row = rows.Get(i);
        const std::string name = row->GetText("paramname");
        double* target = name == "minWindV"   ? &limits.minVelocity
                         : name == "minPEff"  ? &limits.minEfficiency
                         : name == "maxPEff"  ? &limits.maxEfficiency
                         : name == "minNoise" ? &limits.minNoise
                         : name == "maxNoise" ? &limits.maxNoise
                                              : nullptr;
        if (target)
            *target = row->GetFloat("paramvalue");
    }
    const bool fireFans = project::CurrentProjectSettings().ProductLine() == 1 && useCode == "gwfj";
    limits.maxVelocity = fireFans ? header.VelocityLimitFireValue() : header.VelocityLimitNormalValue();
    limits.velocityPriority = header.velocityPriority;
    limits.efficiencyPriority = header.efficiencyPriority;
    limits.noisePriority = header.noisePriority;
    return limits;
}

// Scores a candidate into its `score`; false when a window passes it over.
bool Score(CResultRecord& c, const SmartLimits& l)
{
    // The score is reset to 0, so a rejected candidate keeps 0 rather than an earlier score.
    c.score = 0;
    const double v = FanSelItem::GetOutletVelocity(&c);
    // Each window applies only when its max and the candidate's value are both positive, so a
    // missing (0) value neither rejects nor scores.
    if (l.maxVelocity > 0 && v > 0) {
        if (v < l.minVelocity || v > l.maxVelocity)
            return false;
        // Velocity and efficiency score by their share of the max, and noise scores by how far it
        // lies below the max. For example, velocity 12 of max 20 at priority 5 adds 3, and noise
        // 60 of max 150 at priority 5 adds another 3.
        c.score += v / l.maxVelocity * l.velocityPriority;
    }
    const double e = FanSelItem::GetEfficiency(&c);
    if (l.maxEfficiency > 0 && e > 0) {
        if (e < l.minEfficiency || e > l.maxEfficiency)
            return false;
        c.score += e / l.maxEfficiency * l.efficiencyPriority;
    }
    const double noise = FanSelItem::GetNoise(&c);
    if (l.maxNoise > 0 && noise > 0) {
        if (noise < l.minNoise || noise > l.maxNoise)
            return false;
        c.score += (l.maxNoise - noise) / l.maxNoise * l.noisePriority;
    }
    return true;
}

bool RangeHolds(const CMyRecord& row, const char* minField, const char* maxField, double value)
{
    // Both bounds are inclusive.
    return row.GetFloat(minField) <= value && value <= row.GetFloat(maxField);
}

} // namespace

std::string FanSelItem::GetSeriesListText() const
{
    std::string text;
    // Every name is followed by ";", the last one too, so series A and B give "A;B;".
    series.ForEach([&](const SerieName* s) { text += s->GetText() + ";"; });
    return text;
}

int FanSelItem::DropEightPoleCandidates()
{
    // Only an item with a second duty drops 8-pole candidates. The loop walks backwards so that
    // each deletion leaves the indices still to visit unchanged.
    if (HasSecondDuty())
        for (int i = results.GetCount() - 1; i >= 0; --i)
            if (CandidatePoles(*results.GetItem(i)) == 8)
                results.Delete(i);
    return results.GetCount();
}

bool FanSelItem::Select()
{
    // Cleared before the run, so a run that finds nothing returns false with an empty list.
    results.Clear();
    const CBaseInfo& h = TheFanSelProject();
    const int found = project::CurrentSelectionDriver()(
        fanTypeCode, useCode, GetSeriesListText(), flow, flowUnit, pressure, pressureUnit, pressureType, h.airDensity,
        h.singlePhaseFrequencyIndex, h.threePhaseFrequencyIndex, h.useMotorSafetyFactor, h.motorSafetyFactor,
        HasSecondDuty(), AnyInlet, h.SpeedLimitPercentValue(), h.MotorSpeedMinPercentValue(),
        h.MotorSpeedMaxPercentValue(), false);
    if (found == 0)
        return false;
    results.AppendFrom(GlobalCalResult());
    // The first candidate is chosen before the drop and chosen again if the drop removed anything,
    // since index 0 may then hold a different candidate.
    ChooseFirstWithItsOwnMotor();
    const int before = results.GetCount();
    if (DropEightPoleCandidates() == 0) {
        // Nothing of the run is left to choose: no candidate chosen, nothing pointing past the list.
        ClearResults();
        return false;
    }
    if (results.GetCount() != before)
        ChooseFirstWithItsOwnMotor();
    // A completed run always starts the belt-drive state at 0.
    beltDriveState = 0;
    return true;
}

void FanSelItem::ChooseFirstWithItsOwnMotor()
{
    // The motor settled for the candidate chosen before would stay on this one whenever its tree
    // offers it under another pole count: a four-pole motor on a two-pole fan. The first candidate
    // starts from the motor type alone, as on a new item.
    SetMotorSpecs({});
    motorName.clear();
    // On an empty list, SelectResult(0) returns false and changes nothing.
    SelectResult(0);
}

bool FanSelItem::SmartSelect(const std::string& useCode_, const std::string& fanTypeCode_)
{
    const CBaseInfo& h = TheFanSelProject();
    const double q = GetFlowM3h();
    const double p = GetPressurePa();
    // An empty use code falls back to "ptfj".
    useCode = useCode_.empty() ? std::string("ptfj") : useCode_;

    std::string typeCode = fanTypeCode_;
    std::string seriesText;
    CMyList<CMyRecord> rows(false);
    // Without a type code, the flow table's rows are scanned until a type code is found. A row
    // qualifies when its flow or its pressure range holds. Its series text is kept even when no
    // series entry gives a code.
    if (typeCode.empty()) {
        SelectRecords(rows, catalogue::SlotSmartByFlow, {});
        for (int i = 0; i < rows.Count() && typeCode.empty(); ++i) {
            const CMyRecord* row = rows.Get(i);
            if (!RangeHolds(*row, "MinFlow", "MaxFlow", q) && !RangeHolds(*row, "MinTPres", "MaxTPres", p))
                continue;
            seriesText = row->GetText("series");
            if (const CMyRecord* entry = FirstRecord(catalogue::SlotSeriesEntries, "name", {seriesText}))
                typeCode = entry->GetText("ccode");
        }
    } else if (SelectRecords(rows, catalogue::SlotSmartByCode, {}, {typeCode}) && rows.Count() > 0) {
        for (int i = 0; i < rows.Count(); ++i) {
            const CMyRecord* row = rows.Get(i);
            const bool open = row->GetFloat("MinFlow") == 0 && row->GetFloat("MaxFlow") == 0 &&
                              row->GetFloat("MinTPres") == 0 && row->GetFloat("MaxTPres") == 0;
            if (open || (RangeHolds(*row, "MinFlow", "MaxFlow", q) && RangeHolds(*row, "MinTPres", "MaxTPres", p))) {
                seriesText = row->GetText("series");
                break;
            }
        }
    } else if (const CMyRecord* entry = FirstRecord(catalogue::SlotSeriesEntries, {}, {typeCode})) {
        seriesText = entry->GetText("name") + ";";
    }
    // A design series, when set, replaces whatever series was found.
    if (!designSeries.empty())
        seriesText = designSeries;

    const std::string doubleFan = Tr(designDoubleFan);
    // The inlet is chosen by comparing translated texts: the first text gives single inlet only,
    // the second gives twin inlet only, and anything else gives any inlet.
    const int inlet = doubleFan == Tr("单联") ? SingleInletOnly : doubleFan == Tr("双联") ? TwinInletOnly : AnyInlet;
    const SmartLimits limits = ReadSmartLimits(h, useCode);
    const int line = project::CurrentProjectSettings().ProductLine();

    CMyList_S<std::string> seriesNames;
    SplitToList(seriesText, seriesNames, ';');
    for (int s = 0; s < seriesNames.Count(); ++s) {
        // Without a type code, no series is run and the call returns false.
        if (typeCode.empty())
            continue;
        // Once a series run starts, the item's type code, series list and candidates are replaced,
        // so a failed smart run leaves them changed.
        fanTypeCode = typeCode;
        series.Clear();
        results.Clear();
        const int found = project::CurrentSelectionDriver()(
            typeCode, useCode, seriesNames.Get(s), flow, flowUnit, pressure, pressureUnit, pressureType,
            h.airDensity, h.singlePhaseFrequencyIndex, h.threePhaseFrequencyIndex, h.useMotorSafetyFactor,
            h.motorSafetyFactor, HasSecondDuty(), inlet, h.SpeedLimitPercentValue(), h.MotorSpeedMinPercentValue(),
            h.MotorSpeedMaxPercentValue(), true);
        CCalResult& list = GlobalCalResult();
        CResultRecord* best = nullptr;
        // Only the first `found` entries are examined, and never more than the list holds.
        for (int i = 0; i < found && i < list.GetCount(); ++i) {
            CResultRecord* c = list.GetItem(i);
            const std::string code = GetListedSeries(c);
            const bool lightest220 = code == "KOJ" || code == "KOX";
            const bool lightest = code == "DUQM" || code == "QXKU" || code == "QXM" ||
                                  (line == 0 && c->kind == 1 && (code == "RUQ" || code == "RUJ"));
            // These series are chosen by lightest fan weight instead of score, and KOJ or KOX at
            // 380 V are skipped. Both groups compete for the one best: a light candidate replaces
            // a heavier best, and a scored candidate replaces a best with a lower score.
            if (lightest220 || lightest) {
                if (lightest220 && GetMotorVoltage(c) == 380)
                    continue;
                if (!best || GetFanWeight(best) > GetFanWeight(c))
                    best = c;
                continue;
            }
            // Score rejects candidates outside a window. On equal scores the earlier candidate
            // stays.
            if (Score(*c, limits) && (!best || c->score > best->score))
                best = c;
        }
        // The first series that yields a best ends the search. That candidate is copied in as the
        // only one and chosen.
        if (best) {
            results.AddCopy(*best);
            SelectResult(0);
            beltDriveState = 0;
            return true;
        }
    }
    return false;
}

bool FanSelItem::SelectResult(int index)
{
    // An index out of range returns false and changes nothing.
    if (index < 0 || index >= results.GetCount())
        return false;
    selectedIndex = index;
    // A motor type is looked up only when none is set, with "ptdj" as the last fallback, so a set
    // type carries over to later choices.
    if (motorType.empty()) {
        if (const CMyRecord* entry = FirstRecord(catalogue::SlotSelectionEntries, {}, {useCode, fanTypeCode}))
            motorType = entry->GetText("motor_type");
        if (motorType.empty())
            motorType = "ptdj";
    }
    SetMotor(motorType, TheFanSelProject().brandByPart.Get(motorType));
    // Cleared so the required accessories are re-added for the new candidate only.
    accessories.Clear();
    AddRequiredAccessories();

    // Cleared first, so a candidate without a series entry, outlet form or arrangement row leaves
    // them empty rather than keeping earlier values.
    outletForm.clear();
    arrangement.clear();
    if (const CMyRecord* entry = FirstRecord(catalogue::SlotSeriesEntries, "base", {GetSelectedResult()->Text(8)})) {
        const std::string sizeType = entry->GetText("sizetypename");
        if (const CMyRecord* form = FirstRecord(catalogue::SlotOutletForms, {}, {sizeType})) {
            outletForm = form->GetText("itemindex");
            if (const CMyRecord* arr = FirstRecord(catalogue::SlotOutletArrangements, {}, {sizeType, outletForm}))
                arrangement = arr->GetText("itemindex2");
        }
    }
    beltDriveSaved = false;
    std::string templateName;
    // Rebuilding the outline also updates outlineSize and drawingName. The template name isn't
    // kept.
    BuildOutlineDrawing(templateName);
    RefreshDisplayMap();
    return true;
}

void FanSelItem::SetMotor(const std::string& type, const std::string& brand)
{
    CPartNode::ChoicePath path{type, brand, motorSpecs, motorName};
    CPartNode root;
    // The option tree is built for the chosen candidate, and ResolveChoice adjusts the path of
    // type, brand, specs and name against it. At part level, the brand is filled from the
    // project's brand map.
    root.BuildOptions(*this, GetSelectedResult());
    root.DumpTree();
    const CMyMap<std::string, std::string>& brands = TheFanSelProject().brandByPart;
    root.ResolveChoice(path, [&](std::string& out, const CPartNode& node) {
        if (node.level == CPartNode::PartLevel)
            out = brands.Get(node.code);
    });
    motorType = path[0];
    motorBrand = path[1];
    // Specs go through SetMotorSpecs, so a changed spec resets the belt-drive state.
    SetMotorSpecs(path[2]);
    motorName = path[3];
}
