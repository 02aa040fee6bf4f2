// The single-fan chart's drawing operations: the model's record is looked up in the catalogue table
// of its kind, read into the chart's model description, and the chart recomputed and drawn.
// The catalogue comes before any Qt header: Qt's "slots" keyword macro would empty a field of the
// catalogue layout of that name.
#include "common/catalogue/DataMgr.h"

#include "output/charts/SingleChart.h"
#include "platform/base/Numbers.h"

namespace {

// Each kind's lookup data: the catalogue table slot, the record field that holds the pressure
// polynomial, and how many of its numbers are read. Belt-driven and roof fans read 6 coefficients;
// direct-driven and pipe fans read 4.
struct KindTable {
    int slot;
    const char* curveField;
    int coefficientCount;
};

// The first record under the keys, or null.
const CMyRecord* FindModel(int slot, std::string_view k1, std::string_view k2, std::string_view k3,
                           std::string_view k4 = hc::NullStringMarker)
{
    // Select fills `found` with the records that match all four keys. A failed select and an empty
    // result both give null. When several records match, only the first is used.
    CMyList<CMyRecord> found;
    if (!TheDataMgr().Table(slot).Select(&found, k1, k2, k3, k4) || found.Count() == 0)
        return nullptr;
    return found.Get(0);
}

// Reads coefficients 0 to count-1 from the kind's curve field. Only belt-driven fans take the
// caller's speed and the record's catalogue speed, and they leave both pressure bounds at 0. The
// other kinds keep speed -1 (not speed-scaled) and read the pressure bounds. Only pipe fans get a
// curve label.
SingleCurveModel ReadModel(const CMyRecord& record, SingleFanKind kind, const KindTable& table, double speed)
{
    SingleCurveModel m;
    m.kind = kind;
    m.offset = record.GetFloat("A_Averge");
    const CMyValue curve = record.GetValuePtr(table.curveField);
    for (int i = 0; i < table.coefficientCount; ++i)
        m.coefficients.push_back(curve.NumberAt(i));
    m.maxFlow = record.GetFloat("MaxFlow");
    m.minFlow = record.GetFloat("MinFlow");
    if (kind == SingleFanKind::Belt) {
        m.speed = speed;
        m.catalogueSpeed = record.GetFloat("NormalSped");
    } else {
        m.maxPressure = record.GetFloat("MaxTPres");
        m.minPressure = record.GetFloat("MinTPres");
    }
    if (kind == SingleFanKind::Pipe)
        m.curveLabel = record.GetText("Voltage");
    return m;
}

// Bundles the arguments the four drawing operations share. `title` and `canvas` are held by
// reference, so a Call must not outlive the operation that builds it.
struct Call {
    const std::optional<std::string>& title;
    ChartCanvas& canvas;
    int width, height;
    double density;
    ChartMarks marks;
    bool recompute;
};

// With `recompute`, a missing record returns false before SingleDrawBuf is touched, so the last
// chart stays intact. Without it, `record` is ignored and the stored state is redrawn with the new
// marks, which always returns true.
bool Draw(SingleFanKind kind, const KindTable& table, const CMyRecord* record, const Call& call,
          const std::string& key1, const std::string& key2, double speed)
{
    if (call.recompute) {
        if (!record)
            return false;
        const SingleCurveModel model = ReadModel(*record, kind, table, speed);
        SingleDrawBuf.Recompute(model, call.canvas, call.width, call.height, call.density, call.title, key1,
                                key2, call.marks.dutyPressure);
    }
    DrawSingleChart(call.canvas, call.marks);
    return true;
}

} // namespace

bool DrawBeltFanCurve(const std::string& series, const std::string& subType, const std::string& model,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double speed, double density, double dutyFlow, double dutyPressure,
                      double operatingFlow, double operatingPressure, double referenceFlow,
                      double referencePressure, int displayFlowUnit, int displayPressureUnit, bool recompute)
{
    const KindTable table{catalogue::SlotBeltModels, "TPRS_FLOW", 6};
    // The record is looked up only when recomputing. Belt-driven fans use three keys (series,
    // sub-type, model), and the fourth key keeps FindModel's null marker default.
    const CMyRecord* record = recompute ? FindModel(table.slot, series, subType, model) : nullptr;
    const Call call{title, canvas, width, height, density,
                    {dutyFlow, dutyPressure, operatingFlow, operatingPressure, referenceFlow, referencePressure},
                    recompute};
    // The series and sub-type are passed as the chart's two keys. The speed reaches only the
    // belt-driven model read.
    if (!Draw(SingleFanKind::Belt, table, record, call, series, subType, speed))
        return false;
    // The display units are stored only when this returns true, and after the chart has been
    // drawn. They are stored on redraws too, while a failed lookup keeps the previous units.
    SingleDrawBuf.displayFlowUnit = displayFlowUnit;
    SingleDrawBuf.displayPressureUnit = displayPressureUnit;
    return true;
}

bool DrawDirectFanCurve(const std::string& series, const std::string& model, const std::string& motor,
                        const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                        double density, double dutyFlow, double dutyPressure, double operatingFlow,
                        double operatingPressure, double referenceFlow, double referencePressure,
                        int frequency, bool recompute)
{
    const KindTable table{catalogue::SlotDirectModels, "TPRS_FLOW_D", 4};
    // The supply frequency, as decimal text, is the fourth catalogue key.
    const CMyRecord* record =
        recompute ? FindModel(table.slot, series, model, motor, platform::IntToStr(frequency)) : nullptr;
    const Call call{title, canvas, width, height, density,
                    {dutyFlow, dutyPressure, operatingFlow, operatingPressure, referenceFlow, referencePressure},
                    recompute};
    // The speed -1 is never read: ReadModel takes a speed only for belt-driven fans.
    return Draw(SingleFanKind::Direct, table, record, call, series, model, -1);
}

bool DrawPipeFanCurve(const std::string& series, const std::string& model, const std::string& voltage,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double density, double dutyFlow, double dutyPressure, double operatingFlow,
                      double operatingPressure, double referenceFlow, double referencePressure,
                      int frequency, bool recompute)
{
    const KindTable table{catalogue::SlotPipeModels, "TPRS_FLOW_P", 4};
    // Pipe fans are keyed like direct-driven ones, with the voltage in place of the motor.
    const CMyRecord* record =
        recompute ? FindModel(table.slot, series, model, voltage, platform::IntToStr(frequency)) : nullptr;
    const Call call{title, canvas, width, height, density,
                    {dutyFlow, dutyPressure, operatingFlow, operatingPressure, referenceFlow, referencePressure},
                    recompute};
    return Draw(SingleFanKind::Pipe, table, record, call, series, model, -1);
}

bool DrawRoofFanCurve(const std::string& series, const std::string& model, const std::string& pole,
                      const std::optional<std::string>& title, ChartCanvas& canvas, int width, int height,
                      double density, double dutyFlow, double dutyPressure, double operatingFlow,
                      double operatingPressure, double referenceFlow, double referencePressure,
                      bool recompute)
{
    const KindTable table{catalogue::SlotRoofModels, "TPRS_FLOW_R", 6};
    // Roof fans use three keys, with the pole as the third; the frequency plays no part.
    const CMyRecord* record = recompute ? FindModel(table.slot, series, model, pole) : nullptr;
    const Call call{title, canvas, width, height, density,
                    {dutyFlow, dutyPressure, operatingFlow, operatingPressure, referenceFlow, referencePressure},
                    recompute};
    return Draw(SingleFanKind::Roof, table, record, call, series, model, -1);
}
