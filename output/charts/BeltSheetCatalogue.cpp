// The belt-driven fan sheet's drawing operation over the catalogue: the series' record (for its
// noise type) and the model's record, read into the sheet's model description.
// The catalogue comes before any Qt header (Qt's "slots" keyword macro).
#include "common/catalogue/DataMgr.h"

#include "output/charts/BeltSheet.h"

#include <array>

namespace {

// Always returns exactly six numbers, the first six entries of the field, whatever the field
// holds.
std::vector<double> Coefficients(const CMyRecord& r, const char* field)
{
    const CMyValue v = r.GetValuePtr(field);
    std::vector<double> c;
    for (int i = 0; i < 6; ++i)
        c.push_back(v.NumberAt(i));
    return c;
}

// Reads up to 20 numbered fields into a zeroed array and keeps as many as the reader reports. A
// negative count gives an empty list.
std::vector<double> Numbered(const CMyRecord& r, const char* base)
{
    std::array<double, 20> values{};
    const int n = TheDataMgr().ReadNumberedFields(r, base, 20, values);
    return std::vector<double>(values.begin(), values.begin() + std::max(0, n));
}

// noiseIsSoundPower stays 0 here; it comes from the series record, which the caller sets.
BeltSheetModel ReadSheetModel(const CMyRecord& r)
{
    BeltSheetModel m;
    m.record = &r;
    m.normalSpeed = r.GetFloat("NormalSped");
    m.maxSpeed = r.GetFloat("MaxSped");
    m.pressure = Coefficients(r, "TPRS_FLOW");
    m.efficiency = Coefficients(r, "TEFF_FLOW");
    m.power = Coefficients(r, "IPOW_FLOW");
    m.noise = Coefficients(r, "SDBA_FLOW");
    m.offset = r.GetFloat("A_Averge");
    m.areaMin = r.GetFloat("AreaMin");
    m.areaMax = r.GetFloat("AreaMax");
    m.speeds = Numbered(r, "SameSpedLineData");
    m.efficiencies = Numbered(r, "SameEffLineData");
    m.minPowerLine = r.GetFloat("MinInPow_Pic");
    m.maxPowerLine = r.GetFloat("MaxInPow_Pic");
    m.minNoiseLine = r.GetFloat("MindBA_Pic");
    m.maxNoiseLine = r.GetFloat("MaxdBA_Pic");
    m.outletArea = r.GetFloat("OutwindArea");
    // A twin fan only when the text is exactly "是"; any other text, empty included, counts as
    // single.
    m.doubleFan = r.GetText("DoubleFan") == "是";
    return m;
}

} // namespace

int DrawBeltFanSheet(ChartCanvas& canvas, const std::string& series, const std::string& subType,
                     const std::string& modelName, double dutyFlow, double dutyPressure, int width, int height,
                     bool redraw, double density, const std::string& title)
{
    // The duty is stored before the lookups, so a failed lookup still leaves the new duty, title
    // and density beside the previous model.
    BeltDriveDraw.SetDuty(dutyFlow, dutyPressure, density, title);
    if (redraw) {
        CMyList<CMyRecord> seriesRows, modelRows;
        if (!TheDataMgr().Table(catalogue::SlotCategorySeries).SelectByIndex("series", &seriesRows, series) ||
            seriesRows.Count() == 0)
            return 0;
        // Only the series' first matching row decides the noise type, and it is read before the
        // model is looked up.
        const int noiseIsSoundPower = seriesRows.Get(0)->GetText("NoiseType") == "声功率级" ? 1 : 0;
        if (!TheDataMgr().Table(catalogue::SlotBeltModels).Select(&modelRows, series, subType, modelName) ||
            modelRows.Count() == 0)
            return 0;
        BeltSheetModel model = ReadSheetModel(*modelRows.Get(0));
        model.noiseIsSoundPower = noiseIsSoundPower;
        // The model is replaced only after both lookups succeed. On a failure the earlier model
        // and cached sheet stay as they were, and nothing is copied.
        BeltDriveDraw.model = std::move(model);
        BeltDriveDraw.noiseIsSoundPower = noiseIsSoundPower;
        BeltDriveDraw.doubleFan = BeltDriveDraw.model.doubleFan;
        BeltDriveDraw.RenderSheet(canvas, width, height);
    }
    // Without redraw, this copies whatever sheet an earlier rendering left in the cache.
    BeltDriveDraw.DrawCached(canvas);
    return 1;
}
