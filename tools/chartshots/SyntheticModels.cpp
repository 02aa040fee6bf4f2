/*
 * Builds small synthetic catalogue tables in memory, loads them into the process-wide DataMgr, and
 * lists the chart shots drawn against them. Each table builder returns a TableSpec. LoadTable
 * serializes it with WriteTable and reads the bytes back through CMyTable::Load, so the tables go
 * through the same byte format as compiled catalogue files. The keys of the shots from
 * SyntheticShots match rows of these tables, so LoadSyntheticModels has to run before those shots
 * are drawn.
 */
#include "tools/chartshots/SyntheticModels.h"

using catalogue::TableSpec;

#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"

namespace chartshots {

void LoadTable(int slot, const TableSpec& spec)
{
    platform::ByteWriter w;
    catalogue::WriteTable(w, spec);
    platform::ByteReader r(w.Bytes());
    // The target table is the one the slot number selects, and Slots is indexed by that same
    // number.
    CMyTable& table = TheDataMgr().Table(slot);
    const catalogue::SlotLayout& layout = catalogue::Slots[static_cast<std::size_t>(slot)];
    table.Load(r, layout.keyList);
    // Index entries with an empty name are skipped; only named ones are added.
    for (const catalogue::NamedIndex& index : layout.indexes)
        if (!index.name.empty())
            table.AddIndex(std::string(index.name), index.keyList);
}

namespace {

using catalogue::ValueSpec;

TableSpec SeriesTable()
{
    TableSpec t;
    t.fields = {TextField("Category"), TextField("Series"), TextField("NoiseType")};
    t.records.push_back({Text("C1"), Text("KT"), Text("声功率级")});
    return t;
}

// Rows are positional, so each row's values must follow this field order: 20 base fields, then 20
// speed lines, then 20 efficiency lines, 60 values in all. A_Averge 9000 is the flow offset that
// SyntheticBelt's formulas subtract.
TableSpec BeltTable()
{
    TableSpec t;
    t.fields = {TextField("Series"), TextField("SubType"), TextField("ModelName"), FloatField("A_Averge"),
                CurveField("TPRS_FLOW", 6), CurveField("TEFF_FLOW", 6), CurveField("IPOW_FLOW", 6), CurveField("SDBA_FLOW", 6),
                FloatField("NormalSped"), FloatField("MaxSped"), FloatField("MaxFlow"), FloatField("MinFlow"),
                FloatField("AreaMin"), FloatField("AreaMax"), FloatField("MinInPow_Pic"), FloatField("MaxInPow_Pic"),
                FloatField("MindBA_Pic"), FloatField("MaxdBA_Pic"), FloatField("OutwindArea"), TextField("DoubleFan")};
    for (int i = 1; i <= 20; ++i)
        t.fields.push_back(FloatField("SameSpedLineData" + std::to_string(i)));
    for (int i = 1; i <= 20; ++i)
        t.fields.push_back(FloatField("SameEffLineData" + std::to_string(i)));
    // Speed lines are padded with zeros up to 20, and every model shares seven efficiency lines
    // followed by 13 zeros. For example, the flat model's {1450, 1700, 2000} gives three speed
    // lines and 17 zeros.
    auto row = [&](const char* model, const char* twin, std::vector<double> speeds) {
        std::vector<ValueSpec> r = {Text("KT"), Text("A"), Text(model), Num(9000),
                                    Nums({1184, -0.078, -6e-6, 0, 0, 0}), Nums({0.82, 0, -1.2e-8, 0, 0, 0}),
                                    Nums({3610, 0.1905, 1.714e-5, 0, 0, 0}), Nums({30, 0, 2.5e-8, 0, 0, 0}),
                                    Num(1450), Num(2000), Num(15000), Num(3000), Num(3000), Num(15000), Num(1),
                                    Num(10), Num(80), Num(100), Num(208000), Text(twin)};
        for (int i = 0; i < 20; ++i)
            r.push_back(Num(i < static_cast<int>(speeds.size()) ? speeds[i] : 0));
        const std::vector<double> effs = {60, 70, 75, 80, 75, 70, 60};
        for (int i = 0; i < 20; ++i)
            r.push_back(Num(i < static_cast<int>(effs.size()) ? effs[i] : 0));
        t.records.push_back(std::move(r));
    };
    // The three rows differ only in their DoubleFan text and speed list. The flat model's lowest
    // speed equals its rated 1450.
    row(SyntheticBelt::model, "否", {800, 1000, 1200, 1450, 1700, 2000});
    row(SyntheticBelt::twinModel, "是", {800, 1000, 1200, 1450, 1700, 2000});
    row(SyntheticBelt::flatModel, "否", {1450, 1700, 2000});
    return t;
}

TableSpec DirectTable()
{
    TableSpec t;
    t.fields = {TextField("Series"), TextField("ModelName"), TextField("MotorName"), TextField("Frequency"),
                FloatField("A_Averge"), CurveField("TPRS_FLOW_D", 4), FloatField("MaxFlow"), FloatField("MinFlow"),
                FloatField("MaxTPres"), FloatField("MinTPres")};
    t.records.push_back({Text("DF"), Text("DF-315"), Text("YE3-90L-4"), Text("50"), Num(2500),
                         Nums({620, -0.12, -4e-5, 0}), Num(4500), Num(1200), Num(850), Num(300)});
    return t;
}

TableSpec PipeTable()
{
    TableSpec t;
    t.fields = {TextField("Series"), TextField("ModelName"), TextField("Voltage"), TextField("Frequency"),
                FloatField("A_Averge"), CurveField("TPRS_FLOW_P", 4), FloatField("MaxFlow"), FloatField("MinFlow"),
                FloatField("MaxTPres"), FloatField("MinTPres")};
    // With A_Averge 0 the curve, written in the same form as SyntheticBelt::Pressure, is taken in
    // Q itself. It gives 480 − 2.2e-4 × 300² ≈ 460 at MinFlow and about 79 at MaxFlow 1350, close
    // to the listed pressure limits.
    t.records.push_back({Text("GD"), Text("GD-250"), Text("220V"), Text("50"), Num(0),
                         Nums({480, 0, -2.2e-4, 0}), Num(1350), Num(300), Num(460), Num(80)});
    return t;
}

TableSpec RoofTable()
{
    TableSpec t;
    t.fields = {TextField("Series"), TextField("ModelName"), TextField("Pole"), FloatField("A_Averge"),
                CurveField("TPRS_FLOW_R", 6), FloatField("MaxFlow"), FloatField("MinFlow"), FloatField("MaxTPres"),
                FloatField("MinTPres")};
    // The roof curve falls to 350 + 100 − 400 = 50 at MaxFlow 5000, matching MinTPres.
    t.records.push_back({Text("WD"), Text("WD-400"), Text("4"), Num(0), Nums({350, 0.02, -1.6e-5, 0, 0, 0}),
                         Num(5000), Num(1000), Num(370), Num(50)});
    return t;
}

TableSpec AxialTable()
{
    TableSpec t;
    t.fields = {TextField("Series"), TextField("Diameter"), TextField("LaminaCount"), TextField("tPole"),
                TextField("Agio"), FloatField("MinFlow"), FloatField("MaxFlow"), FloatField("A_Averge"),
                CurveField("TPRS_FLOW_A", 6), CurveField("SPRS_FLOW_A", 6), FloatField("MinPres1_P"), FloatField("MinPres2_P"),
                FloatField("MaxPres1_P"), FloatField("MaxPres2_P"), FloatField("MaxPower")};
    // There are five angle rows, scaled by angle / 25. At 25° the flow runs from 8000 to 16000 and
    // top = 320 + 12 × 25 = 620. Total pressure falls to 40% of top at maxFlow, while static
    // pressure starts 60 lower and falls to 25% of its start. MaxPower is 1.5 + 0.1 × angle, which
    // is 4 at 25°.
    for (int angle : {15, 20, 25, 30, 35}) {
        const double scale = angle / 25.0;
        const double minFlow = 8000 * scale, maxFlow = 16000 * scale;
        const double top = 320 + 12 * angle;
        t.records.push_back({Text("AX"), Text("630"), Text("6"), Text("4"), Text(std::to_string(angle)),
                             Num(minFlow), Num(maxFlow), Num(0),
                             Nums({top, 0, -top * 0.6 / (maxFlow * maxFlow), 0, 0, 0}),
                             Nums({top - 60, 0, -(top - 60) * 0.75 / (maxFlow * maxFlow), 0, 0, 0}), Num(150), Num(90),
                             Num(800), Num(700), Num(1.5 + angle * 0.1)});
    }
    return t;
}

} // namespace

void LoadSyntheticModels()
{
    LoadTable(catalogue::SlotCategorySeries, SeriesTable());
    LoadTable(catalogue::SlotBeltModels, BeltTable());
    LoadTable(catalogue::SlotDirectModels, DirectTable());
    LoadTable(catalogue::SlotPipeModels, PipeTable());
    LoadTable(catalogue::SlotRoofModels, RoofTable());
    LoadTable(catalogue::SlotAxialPerformance, AxialTable());
}

std::vector<ChartShot> SyntheticShots()
{
    std::vector<ChartShot> shots;
    const double beltDuty = 10000, beltPressure = 1250;
    {
        // The belt curve shot uses speed 1530, with the operating point equal to the duty point.
        ChartShot s{"belt-curve", 0, {"KT", "A", "KT-500"}, "KT-500 A"};
        s.speed = 1530;
        s.dutyFlow = s.operatingFlow = beltDuty;
        s.dutyPressure = s.operatingPressure = beltPressure;
        shots.push_back(s);
    }
    // One sheet per belt model, each given only the duty point.
    for (const char* model : {SyntheticBelt::model, SyntheticBelt::twinModel, SyntheticBelt::flatModel}) {
        ChartShot s{std::string("belt-sheet-") + model, 5, {"KT", "A", model}, model};
        s.dutyFlow = beltDuty;
        s.dutyPressure = beltPressure;
        shots.push_back(s);
    }
    {
        ChartShot s{"direct", 1, {"DF", "DF-315", "YE3-90L-4", "50"}, "DF-315"};
        s.dutyFlow = 3000, s.dutyPressure = 520, s.operatingFlow = 3080, s.operatingPressure = 537;
        shots.push_back(s);
    }
    {
        ChartShot s{"pipe", 3, {"GD", "GD-250", "220V", "50"}, "GD-250"};
        s.dutyFlow = 900, s.dutyPressure = 290, s.operatingFlow = 930, s.operatingPressure = 290;
        shots.push_back(s);
    }
    {
        ChartShot s{"roof", 4, {"WD", "WD-400", "4"}, "WD-400"};
        s.dutyFlow = 3000, s.dutyPressure = 200, s.operatingFlow = 3150, s.operatingPressure = 254;
        shots.push_back(s);
    }
    // Both shots use the 25° row. The operating values come from that row's curves at 12400 m3/h,
    // where (12400/16000)² = 0.600625: total 620 − 372 × 0.600625 ≈ 396.6 and static 560 − 420 ×
    // 0.600625 ≈ 307.7. Only the frequency differs between the two.
    for (int hz : {50, 60}) {
        ChartShot s{"axial-" + std::to_string(hz) + "hz", 2, {"AX", "630", "6", "4", "25"}, "AX-630/6-4(25)"};
        s.dutyFlow = 12000, s.dutyPressure = 420, s.operatingFlow = 12400;
        s.operatingPressure = 620 - 620 * 0.6 * (12400.0 / 16000) * (12400.0 / 16000);
        s.operatingStatic = 560 - 560 * 0.75 * (12400.0 / 16000) * (12400.0 / 16000);
        s.frequency = hz;
        shots.push_back(s);
    }
    {
        // Uses pressure kind 1 with no duty, no operating point and an empty title.
        ChartShot s{"axial-all-angles-static", 2, {"AX", "630", "6", "4", "25"}, ""};
        s.pressureKind = 1;
        shots.push_back(s);
    }
    return shots;
}

} // namespace chartshots
