// The axial chart's drawing operation over the catalogue's axial performance table.
// The catalogue comes before any Qt header (Qt's "slots" keyword macro).
#include "common/catalogue/DataMgr.h"

#include "output/charts/AxialChart.h"
#include "platform/base/Numbers.h"

namespace {

// Copies one performance record into the chart's curve and keeps a pointer to the record, so the
// record must still exist whenever that pointer is read. Exactly six coefficients are read for
// each pressure kind, whatever the record holds.
AxialAngleCurve ReadAngle(const CMyRecord& r)
{
    AxialAngleCurve c;
    c.record = &r;
    c.angleText = r.GetText("Agio");
    // The angle is a key, stored as text or as a number; its text reads either way.
    c.angle = platform::CAtof(c.angleText);
    c.minFlow = r.GetFloat("MinFlow");
    c.maxFlow = r.GetFloat("MaxFlow");
    c.offset = r.GetFloat("A_Averge");
    const CMyValue total = r.GetValuePtr("TPRS_FLOW_A");
    const CMyValue statik = r.GetValuePtr("SPRS_FLOW_A");
    for (int i = 0; i < 6; ++i) {
        c.total.push_back(total.NumberAt(i));
        c.statik.push_back(statik.NumberAt(i));
    }
    c.minPressureTotal = r.GetFloat("MinPres1_P");
    c.minPressureStatic = r.GetFloat("MinPres2_P");
    c.maxPressureTotal = r.GetFloat("MaxPres1_P");
    c.maxPressureStatic = r.GetFloat("MaxPres2_P");
    c.maxPower = r.GetFloat("MaxPower");
    return c;
}

} // namespace

// With recompute false the catalogue is not read, and the chart is redrawn from the state
// AxialDrawBuf kept from its last recompute with only the marks new; the result is then true.
bool DrawAxialFanCurve(const std::string& series, const std::string& diameter, const std::string& bladeCount,
                       const std::string& poles, const std::string& bladeAngle, ChartCanvas& canvas, int width,
                       int height, double dutyFlow, double dutyPressure, int pressureKind, double operatingFlow,
                       double operatingTotal, double operatingStatic, double referenceFlow, double referenceTotal,
                       double referenceStatic, const std::string& title, bool recompute, double density, int hz60)
{
    if (recompute) {
        const CMyTable& table = TheDataMgr().Table(catalogue::SlotAxialPerformance);
        CMyList<CMyRecord> model, exact;
        // The model's records are every blade angle under the first four keys, and the exact
        // record is selected with all five. An empty or failed selection of either returns before
        // Recompute, so the kept state stays as it was.
        if (!table.Select(&model, series, diameter, bladeCount, poles) || model.Count() == 0)
            return false;
        if (!table.Select(&exact, series, diameter, bladeCount, poles, bladeAngle) || exact.Count() == 0)
            return false;
        // Only the first exact record is used, even when several match.
        const CMyRecord* chosenRecord = exact.Get(0);
        std::vector<AxialAngleCurve> angles;
        int chosen = -1;
        // The chosen index is found by record identity, so it counts positions in the model list's
        // catalogue order.
        for (int i = 0; i < model.Count(); ++i) {
            const CMyRecord* r = model.Get(i);
            if (r == chosenRecord)
                chosen = i;
            angles.push_back(ReadAngle(*r));
        }
        if (chosen < 0) { // the exact record always lies below the model's node; keep it safe anyway
            chosen = static_cast<int>(angles.size());
            angles.push_back(ReadAngle(*chosenRecord));
        }
        // The keys go to Recompute in the order series, diameter, blade count, poles, blade angle.
        const std::string keys[5] = {series, diameter, bladeCount, poles, bladeAngle};
        AxialDrawBuf.Recompute(angles, chosen, canvas, width, height, dutyFlow, dutyPressure, pressureKind, title,
                               keys, density, hz60);
    }
    // The marks are drawn on every call, whether or not the state was recomputed.
    DrawAxialChart(canvas, AxialMarks{dutyFlow, dutyPressure, operatingFlow, operatingTotal, operatingStatic,
                                      referenceFlow, referenceTotal, referenceStatic});
    return true;
}
