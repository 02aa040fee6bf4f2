// The filling of one item's data sheet: the common head, then the block of the chosen candidate's
// fan kind, then the performance picture and the outline drawing.
#include "current/OutputReport.h"

#include "common/HeaderConstants.h"
#include "common/lang/MultiLanguage.h"
#include "current/DwgTool.h"
#include "output/charts/AxialChart.h"
#include "output/charts/BeltSheet.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/DateTime.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "selection/Cal_kernel.h"

#include <climits>
#include <cmath>
#include <initializer_list>

namespace {

constexpr const char* Group = "COutputReport *";

OutlinePictureMaker& InstalledOutlineMaker()
{
    static OutlinePictureMaker maker;
    return maker;
}

const FanSelProject& Project() { return TheFanSelProject(); }

// Laid-out pixels per pixel of the curve box for the chart a sheet prints: the belt-driven sheet's
// many lines and the axial chart's curves crowd their labels at the box's own pixels; the single
// curve of the other kinds has the room.
double CurvePrintScale(int kind, bool multiCurve)
{
    if (kind == 0 && multiCurve)
        return BeltSheetPrintScale;
    if (kind == 2)
        return AxialChartPrintScale;
    return 1;
}

// Texts of numbers never show "NAN" or "INF": a value that is no number shows nothing.
std::string Pattern(double value, std::string_view pattern, std::string_view unit = {})
{
    return std::isfinite(value) ? FormatValueUnit(pattern, value, unit) : std::string();
}

std::string Flow(double m3h) { return std::isfinite(m3h) ? FormatFlow(Project().flowUnit, m3h) : std::string(); }

std::string Pressure(double pa)
{
    return std::isfinite(pa) ? FormatPressure(Project().pressureUnit, pa) : std::string();
}

// A current of 0 is none the catalogue gave: the field stays empty rather than claim 0 A.
std::string Current(double amperes) { return amperes == 0 ? std::string() : Pattern(amperes, "0.00"); }

std::string Whole(double value) { return std::isfinite(value) ? FormatValueTemplate(value, {}, 0) : std::string(); }

// "%.f", "%.1f": the value with that many decimals, rounded as the platform's own formatting does.
std::string Fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    return platform::FormatFloat(decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0'),
                                 value);
}

// A value truncated toward zero as "%d" takes it; what does not fit an int counts as 0.
int Truncated(double value)
{
    if (!std::isfinite(value) || value <= static_cast<double>(INT_MIN) - 1 || value >= static_cast<double>(INT_MAX) + 1)
        return 0;
    return static_cast<int>(value);
}

// "380/3/50": voltage, phases (three exactly at 380 V) and frequency.
std::string Supply(double voltage, double frequency)
{
    return platform::Sprintf("%d/%d/%d", Truncated(voltage), voltage == 380 ? 3 : 1, Truncated(frequency));
}

std::string FlowUnitName() { return std::string(hc::FlowUnitNames[hc::SafeUnitIndex(Project().flowUnit)]); }

std::string PressureUnitName()
{
    return std::string(hc::PressureUnitNames[hc::SafeUnitIndex(Project().pressureUnit)]);
}

std::string PressureKindCaption(const FanSelItem& item)
{
    return LgText(Group, item.pressureType == 0 ? "全压" : "静压");
}

int FrequencyHz(int index) { return index == 1 ? 60 : 50; }

// The units and the duty every kind but the axial one shows under the same names.
void SetDuty(FanSelItem& item, CMVQReport& r)
{
    r.SetParameter("FLOWUNIT", FlowUnitName());
    r.SetParameter("PRESUNIT", PressureUnitName());
    r.SetParameter("ZV2Title", PressureKindCaption(item));
    r.SetParameter("ZV1", item.GetFlowText());
    r.SetParameter("ZV2", item.GetPressureText());
    r.SetParameter("ZV4", item.GetModelName());
}

// The octave-band rows "X8_<band>_<row>": bands 1 to 8 from the first slot after each row's
// start, the total (band 9) at the row's start plus 9.
void SetNoiseRows(CMVQReport& r, const double* v, std::initializer_list<int> rowStarts)
{
    for (int n = 1; n <= 8; ++n) {
        int row = 1;
        for (int start : rowStarts)
            r.SetParameter(platform::Sprintf("X8_%d_%d", n, row++), Whole(v[start + n]));
    }
    int row = 1;
    for (int start : rowStarts)
        r.SetParameter(platform::Sprintf("X8_9_%d", row++), Whole(v[start + 9]));
}

// The motor speed of the item's motor at the supply frequency, "" without a motor row. A row
// without the speed field raises (after the catalogue's message).
std::string MotorSpeedText(const FanSelItem& item, int frequencyHz)
{
    const CMyRecord* row =
        project::FirstRecord(catalogue::SlotMotors, "Specs2", {item.motorType, item.motorBrand, item.motorSpecs});
    if (!row)
        return {};
    return Pattern(row->GetFloat(platform::Sprintf("Sped_%d", frequencyHz)), "0");
}

std::string BeltSectionName(double index)
{
    const int i = Truncated(index);
    return i >= 0 && i < static_cast<int>(hc::BeltSectionNames.size())
               ? std::string(hc::BeltSectionNames[static_cast<std::size_t>(i)])
               : std::string();
}

} // namespace

OutlinePictureMaker SetOutlinePictureMaker(OutlinePictureMaker maker)
{
    OutlinePictureMaker previous = std::move(InstalledOutlineMaker());
    InstalledOutlineMaker() = std::move(maker);
    return previous;
}

void COutputReport::FillDataSheet(FanSelItem& item, CMVQReport& report)
{
    FillCommonHead(item, report);
    switch (item.GetKind()) {
    case 0:
        FillBelt(item, report);
        break;
    case 1:
        FillDirect(item, report);
        break;
    case 2:
        FillAxial(item, report);
        break;
    case 3:
        FillPipe(item, report);
        break;
    case 4:
        FillRoof(item, report);
        break;
    default:
        break;
    }
}

void COutputReport::FillCommonHead(FanSelItem& item, CMVQReport& r)
{
    r.SetParameter("XPRJ", Project().projectName);
    r.SetParameter("XNO", item.tagNo);
    r.SetParameter("XDATE", platform::FormatDate(Project().createTime));
    r.SetParameter("XREMARK", item.remark);
    r.SetParameterValue("Index", item.number);
    r.SetParameter("TotalWeight", Fixed(item.GetTotalWeight(item.GetSelectedResult()), 1));
}

void COutputReport::FillBelt(FanSelItem& item, CMVQReport& r)
{
    const double* v = item.GetSelectedResult()->values;
    // Only a drive saved on the belt-drive page counts: the state alone may be left over from a
    // drive of another candidate or of no design at all.
    const bool saved = item.beltDriveSaved;
    const double* d = item.beltDrive.Get().values;
    const int frequency = FrequencyHz(v[52] == 380 ? Project().threePhaseFrequencyIndex : Project().singlePhaseFrequencyIndex);

    SetDuty(item, r);
    r.SetParameter("ZV5", Flow(saved ? d[14] : item.GetFlowM3h()));
    r.SetParameter("ZV6", Pressure(saved ? d[15] : v[8]));
    r.SetParameter("ZV7", Pressure(saved ? d[16] : v[9]));
    r.SetParameter("ZV8", Pressure(saved ? d[17] : v[39]));
    r.SetParameter("ZV9", Pattern(v[6], "0.00"));
    r.SetParameter("ZV10", Pattern(v[1], "0.0"));
    r.SetParameter("ZV27", Pattern(v[2], "0.0"));
    r.SetParameter("ZV12", Pattern(saved ? d[11] : v[0], "0"));
    r.SetParameter("ZV13", Pattern(saved ? d[18] : v[3], "0.00"));
    r.SetParameter("ZV11", Pattern(v[42], "0.0"));
    r.SetParameter("ZV14", item.GetMotorTag());
    r.SetParameter("ZV16", saved ? Pattern(d[2], "0") : MotorSpeedText(item, frequency));
    r.SetParameter("ZV17", saved ? Pattern(d[54] * 10 + 50, "0") + "HZ/380V" : Supply(v[52], frequency));
    r.SetParameter("ZV18", saved ? Fixed(d[6], 0) + "mm/" + Fixed(d[48], 0) + "-" + Fixed(d[52], 0) + "mm" : "");
    r.SetParameter("ZV19", saved ? Fixed(d[5], 0) + "mm/" + Fixed(d[47], 0) + "-" + Fixed(d[53], 0) + "mm" : "");
    r.SetParameter("ZV20", saved ? BeltSectionName(d[4]) + "*" + Fixed(d[9], 0) : "");
    r.SetParameter("ZV21", saved ? Fixed(d[49], 0) + " mm/" + Fixed(d[13], 1) + " m/s" : "");
    r.SetParameter("ZV22", saved ? Fixed(d[59], 0) + "/" + Fixed(d[60], 0) : "");
    r.SetParameter("ZV23", Pattern(v[45], "0", " r/min"));
    r.SetParameter("ZV24", Pattern(v[44], "0.00", " kw"));
    r.SetParameter("ZV25", Fixed(v[41], 0) + "~" + Fixed(v[40], 0) + " ℃");
    r.SetParameter("ZV26", Pattern(v[43], "0.0", " N"));
    SetNoiseRows(r, v, {10, 19, 28});
    FillPictures(item, r, platform::CAtoi(Project().viewSettings.Get("curvetype")) == 1);
}

void COutputReport::FillDirect(FanSelItem& item, CMVQReport& r)
{
    const CResultRecord& c = *item.GetSelectedResult();
    const double* v = c.values;
    SetDuty(item, r);
    r.SetParameter("volumn_sel", Flow(v[11]));
    r.SetParameter("ZV5", Pressure(v[2]));
    r.SetParameter("ZV6", Pressure(v[3]));
    r.SetParameter("ZV7", c.Text(2));
    r.SetParameter("ZV8", Pattern(v[0], "0.00"));
    r.SetParameter("ZV9", Pattern(v[1], "0.00"));
    r.SetParameter("ZV10", Pattern(v[4], "0.00"));
    r.SetParameter("ZV11", Pattern(v[5], "0"));
    r.SetParameter("lpa", Pattern(v[5] - 7, "0"));
    r.SetParameter("ZV13", Supply(v[8], v[9]));
    r.SetParameter("ZV16", Pattern(v[7], "0"));
    FillPictures(item, r, true);
}

void COutputReport::FillPipe(FanSelItem& item, CMVQReport& r)
{
    const CResultRecord& c = *item.GetSelectedResult();
    const double* v = c.values;
    SetDuty(item, r);
    r.SetParameter("ZV5", Pressure(v[2]));
    r.SetParameter("ZV6", Pressure(v[3]));
    r.SetParameter("ZV7", c.Text(2));
    r.SetParameter("ZV8", Pattern(v[0], "0.00"));
    r.SetParameter("ZV9", Current(v[1]));
    r.SetParameter("ZV10", Current(v[4]));
    r.SetParameter("ZV11", Pattern(v[5], "0"));
    r.SetParameter("lpa", Pattern(v[5] - 7, "0"));
    r.SetParameter("DIANYA", Supply(v[8], v[9]));
    r.SetParameterFloat("ZV13", v[8]);
    r.SetParameter("ZV16", Pattern(v[7], "0"));
    // The unit is part of the pattern, so the decimals stay.
    r.SetParameter("D15", std::isfinite(v[15]) ? platform::FormatFloat("0.00 m/s", v[15]) : std::string());
    r.SetParameter("CNData6", item.GetMotorTag());
    FillPictures(item, r, true);
}

void COutputReport::FillAxial(FanSelItem& item, CMVQReport& r)
{
    const CResultRecord& c = *item.GetSelectedResult();
    const double* v = c.values;
    r.SetParameter("IFLOW", item.GetFlowText());
    r.SetParameter("IPRES", item.GetPressureText());
    r.SetParameter("FLOWUNIT", FlowUnitName());
    r.SetParameter("PRESUNIT", PressureUnitName());
    r.SetParameter("PRESTYPE", PressureKindCaption(item));
    r.SetParameter("MODELNAME", item.GetModelName());
    for (int n = 0; n < ResultTextCount; ++n)
        r.SetParameter(platform::Sprintf("S%d", n), c.Text(n));
    for (int n = 0; n < ResultValueCount; ++n) {
        std::string text;
        if (n == 15)
            text = std::isfinite(v[15]) ? Pattern(FlowFromM3h(Project().flowUnit, v[15]), "0.00") : std::string();
        else if (n == 16 || n == 21 || n == 57)
            text = Pressure(v[n]);
        else if (n >= 30 && n <= 56)
            text = Pattern(v[n], "0");
        else if (n == 60 || n == 61)
            text = Pattern(v[n], "0.0");
        else
            text = Pattern(v[n], "0.00");
        r.SetParameter(platform::Sprintf("D%d", n), text);
    }
    r.SetParameter("motorinfo", item.GetMotorTag());
    r.SetParameter("VOL", Supply(v[8], v[9]));
    FillPictures(item, r, true);
}

void COutputReport::FillRoof(FanSelItem& item, CMVQReport& r)
{
    const double* v = item.GetSelectedResult()->values;
    CMultiLgGroup* roofGroup = CMultiLanguage::GetInstance().GetGroup("RoofSelectionReport");
    r.SetParameter("FLOWUNIT", FlowUnitName());
    r.SetParameter("PRESUNIT", PressureUnitName());
    r.SetParameter("ZT1", roofGroup->Translate("LeftTitle0", std::string(hc::CaptionInputFlow)) + " " + FlowUnitName());
    r.SetParameter("ZT2", roofGroup->Translate("LeftTitle1", std::string(hc::CaptionInput)) + PressureKindCaption(item) + " " + PressureUnitName());
    SetDuty(item, r);
    r.SetParameter("ZV5", Flow(v[1]));
    r.SetParameter("ZV6", Pressure(v[2]));
    r.SetParameter("ZV7", Pressure(v[3]));
    r.SetParameter("ZV8", Pressure(v[2] - v[3]));
    r.SetParameter("ZV9", Pattern(v[41], "0.00"));
    r.SetParameter("ZV10", Pattern(v[8], "0.0"));
    r.SetParameter("ZV27", Pattern(v[9], "0.0"));
    r.SetParameter("ZV11", Pattern(v[0], "0.0"));
    r.SetParameter("ZV13", Pattern(v[10], "0.00"));
    r.SetParameter("ZV14", Pattern(v[12], "0.00"));
    r.SetParameter("ZV15", Pattern(v[7], "0"));
    r.SetParameter("ZV16", Supply(v[5], v[6]));
    SetNoiseRows(r, v, {12, 21, 30});
    FillPictures(item, r, true);
    r.SetParameter("motorinfo", item.GetMotorTag());
}

void COutputReport::FillPictures(FanSelItem& item, CMVQReport& r, bool multiCurve)
{
    const output::PrintPictureScope forPrint;
    int width = 0, height = 0;
    r.GetControlSize("PIC1", width, height);
    // A template without the box gets no picture: none of no size is ever drawn.
    if (width > 0 && height > 0) {
        const QSize laidOut = output::ChartPrintSize(width, height, CurvePrintScale(item.GetKind(), multiCurve));
        const std::string curve = project::CurrentProjectSettings().CurvePicturePath();
        if (item.SaveCurvePicture(item.GetSelectedResult(), laidOut.width(), laidOut.height(), multiCurve))
            r.LoadPicture("PIC1", curve);
    }
    r.GetControlSize("PIC2", width, height);
    if (width > 0 && height > 0) {
        const OutlinePictureMaker& maker = InstalledOutlineMaker();
        // An item without outline drawing leaves the box empty.
        const std::string outline = maker ? maker(item, width, height) : TheDwgTool().MakeReportPicture(item, width, height);
        if (!outline.empty())
            r.LoadPicture("PIC2", outline);
    }
}
