// The data sheets: each kind's parameters of its report template, from the current item and its
// chosen candidate. A parameter the template lacks is ignored by the report, so every kind sets
// its whole list.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "common/lang/MultiLanguage.h"
#include "output/charts/PictureResolution.h"
#include "output/report/MVQReport.h"
#include "platform/base/DateTime.h"
#include "platform/base/Numbers.h"

#include <array>
#include <string>

namespace classic {

namespace {

// Any indexable table with size() works; an index outside the table gives an empty string instead
// of reading past it, so a FlowUnit of -1 or one past the last name yields "".
template <typename Names>
std::string NameAt(const Names& names, int index)
{
    return index >= 0 && index < static_cast<int>(names.size()) ? std::string(names[index]) : std::string();
}

// Both unit names index the shared name tables by the item's stored unit index, so an unknown
// index shows an empty unit.
std::string FlowUnitName(const FanSelItem& item) { return NameAt(FlowUnitNames, item.FlowUnit); }
std::string PressureUnitName(const FanSelItem& item) { return NameAt(PressureUnitNames, item.PressureUnit); }

// "全压" for a total-pressure duty, "静压" for a static one.
std::string PressureKindWord(const FanSelItem& item)
{
    // Only pressure type 1 selects entry 1; type 0 and any other value fall back to entry 0.
    return std::string(PressureTypeNames[item.PressureType == 1 ? 1 : 0][0]);
}

// The Chinese text passed in is the fallback handed to the group's Translate along with the key.
std::string Translate(const std::string& group, const std::string& key, const std::string& fallback)
{
    return CMultiLanguage::GetInstance().GetGroup(group)->Translate(key, fallback);
}

// The unit defaults to empty, so most callers get the bare formatted number.
std::string Fvu(double value, std::string_view format, std::string_view unit = {})
{
    return FormatValueUnit(format, value, unit);
}

// A number without decimals, rounded as the platform's formatting rounds.
std::string Whole(double value) { return platform::FormatFloat("0", value); }

} // namespace

// Sets only the parameters every kind shares; with no current item the report is left untouched.
// "Index" is passed as a value, not as text.
void SelectCal::FillReport(CMVQReport& report)
{
    const FanSelItem* item = Current();
    if (!item)
        return;
    report.SetParameter("XPRJ", TheProject().Name);
    report.SetParameter("XNO", item->EquipmentNo);
    report.SetParameter("XDATE", platform::FormatDate(item->CreateTime));
    report.SetParameter("XREMARK", item->Remark);
    report.SetParameterValue("Index", item->Index);
}

// The outline goes into "PIC2" at the box's size as read from the report. Unlike the curve
// picture, a zero size is not checked here; GetDrawingBitmap and its maker decide what to do with
// it.
bool SelectCal::FillReportPicture(CMVQReport& report)
{
    // The print scope must outlive the bitmap's creation, so it is held as a local until the
    // method returns.
    const output::PrintPictureScope forPrint;
    int width = 0;
    int height = 0;
    report.GetControlSize("PIC2", width, height);
    const std::string path = GetDrawingBitmap(width, height);
    if (path.empty())
        return false;
    report.LoadPicture("PIC2", path);
    return true;
}

// Shared by every kind's FillReport: the kind's SheetCurvePicture supplies the path, and this
// decides whether the path goes into a picture box or a text parameter.
void SelectCal::FillCurvePicture(CMVQReport& report, bool asParameter)
{
    const output::PrintPictureScope forPrint;
    int width = 0;
    int height = 0;
    report.GetControlSize("PIC1", width, height);
    // A box of no pixels gets no picture: a bitmap of that size cannot be made.
    if (width <= 0 || height <= 0)
        return;
    const std::string path = SheetCurvePicture(width, height);
    if (path.empty())
        return;
    if (asParameter)
        report.SetParameter("PIC1", path);
    else
        report.LoadPicture("PIC1", path);
}

void SelectCal::FillDirectOrPipeReport(CMVQReport& report, const std::string& languageGroup, bool pipe)
{
    // Qualified so that the common parameters are set without virtual dispatch; an unqualified
    // call would reach CDirectSelection::FillReport or CPipeSelection::FillReport again and
    // recurse forever.
    SelectCal::FillReport(report);
    const FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    // Without a chosen candidate only the common parameters are on the sheet.
    if (!item || !r)
        return;
    const auto& v = r->values;
    report.SetParameter("FLOWUNIT", FlowUnitName(*item));
    report.SetParameter("PRESUNIT", PressureUnitName(*item));
    report.SetParameterFloat("ZV1", item->Flow);
    report.SetParameterFloat("ZV2", item->Pressure);
    report.SetParameter("ZV2Title", LgText(languageGroup, PressureKindWord(*item)));
    report.SetParameter("ZV4", GetModelName(-1));
    // Values 2 and 3 of the candidate are pressures, converted to the unit the duty pressure was
    // typed in.
    report.SetParameter("ZV5", FormatPressure(item->PressureUnit, v[2]));
    report.SetParameter("ZV6", FormatPressure(item->PressureUnit, v[3]));
    report.SetParameter("ZV7", r->Text(2));
    report.SetParameter("ZV8", Fvu(v[0], "0.00"));
    report.SetParameter("ZV9", FormatKnownValueUnit("0.00", v[1], {}));
    report.SetParameter("ZV10", FormatKnownValueUnit("0.00", v[4], {}));
    report.SetParameter("ZV11", Fvu(v[5], "0"));
    // Rotation 0 gives "L", anything else "R", followed by the outlet position in degrees; for
    // example, rotation 1 and OutletAngle 2 give "R180".
    report.SetParameter("ZV12", (item->Rotation == 0 ? "L" : "R") + platform::IntToStr(item->OutletAngle * 90LL));
    report.SetParameterFloat("ZV13", v[8]);
    report.SetParameterFloat("ZV14", v[9]);
    report.SetParameterFloat("ZV15", v[10]);
    report.SetParameter("ZV16", Fvu(v[7], "0"));
    // The pipe sheet sets "D15" before the picture and "DIANYA" after it; value 22 of 0 means the
    // 380 V variant and anything else 220 V.
    if (pipe)
        report.SetParameter("D15", FormatKnownValueUnit("0.00 m/s", v[15], {}));
    FillCurvePicture(report, pipe);
    if (pipe)
        report.SetParameter("DIANYA", v[22] == 0 ? "380" : "220");
}

void CDirectSelection::FillReport(CMVQReport& report) { FillDirectOrPipeReport(report, "CDirectSelection *", false); }

void CPipeSelection::FillReport(CMVQReport& report) { FillDirectOrPipeReport(report, "CPipeSelection *", true); }

void CAxialSelection::FillReport(CMVQReport& report)
{
    SelectCal::FillReport(report);
    const FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!item || !r)
        return;
    // The fallbacks are the Chinese texts used when the group has no entry for a key.
    const std::string group = "AxialSelectionReport";
    const std::string totalWord = Translate(group, "TPres", "全压");
    const std::string staticWord = Translate(group, "SPres", "静压");
    const std::string aluminium = Translate(group, "YePian_0", "铝");
    const std::string plastic = Translate(group, "YePian_1", "塑料");

    report.SetParameter("IFLOW", Fvu(item->Flow, "0.00"));
    report.SetParameter("IPRES", Fvu(item->Pressure, "0.00"));
    report.SetParameter("FLOWUNIT", FlowUnitName(*item));
    report.SetParameter("PRESUNIT", PressureUnitName(*item));
    report.SetParameter("PRESTYPE", item->PressureType == 1 ? staticWord : totalWord);
    const std::string modelName = GetModelName(-1);
    report.SetParameter("MODELNAME", modelName);
    report.SetParameter("VOL", item->Voltage == 0 ? "380v" : "220v");
    report.SetParameter("HZ", item->Frequency == 0 ? "50HZ" : "60HZ");
    // A blade material of 1 is plastic; every other value is shown as aluminium.
    report.SetParameter("yepian", item->BladeMaterial == 1 ? plastic : aluminium);
    FillCurvePicture(report, false);
    report.SetParameter("MODELNAME", modelName);

    // The parameter passes overwrite one another, so their order matters. First every "D0" to
    // "D99" gets two decimals, which needs at least 100 values. Then D30 to D56 are rewritten as
    // whole numbers, and then D15, D16, D57, D21 and D5 are rewritten whole too. D5 finally holds
    // value 38, not value 5.
    for (int k = 0; k < 10; ++k)
        report.SetParameter("S" + std::to_string(k), r->Text(k));
    const auto& v = r->values;
    for (int k = 0; k < 100; ++k)
        report.SetParameter("D" + std::to_string(k), Fvu(v[k], "0.00"));
    for (int k = 30; k <= 56; ++k)
        report.SetParameter("D" + std::to_string(k), Fvu(v[k], "0"));
    for (int k : {15, 16, 57, 21, 5})
        report.SetParameter("D" + std::to_string(k), Fvu(v[k == 5 ? 38 : k], "0"));
    report.SetParameter("D60", Fvu(v[60], "0.0"));
    report.SetParameter("D61", Fvu(v[61], "0.0"));
}

void CBeltSelection::FillReport(CMVQReport& report)
{
    SelectCal::FillReport(report);
    const FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!item || !r)
        return;
    const std::string group = "BeltSelectionReport";
    const bool fromCandidate = item->BeltDriveState == 0;
    const auto& v = r->values;
    const auto& d = item->BeltDriveResult.Get().values;
    // The candidate's slot when the drive came with it, else the stored drive design's.
    auto pick = [&](int candidateSlot, int driveSlot) { return fromCandidate ? v[candidateSlot] : d[driveSlot]; };

    const std::string flowUnit = FlowUnitName(*item);
    const std::string pressureUnit = PressureUnitName(*item);
    const std::string kindWord = LgText("CBeltSelection *", PressureKindWord(*item));
    report.SetParameter("FLOWUNIT", flowUnit);
    report.SetParameter("PRESUNIT", pressureUnit);
    report.SetParameter("ZT1", Translate(group, "LeftTitle0", "输入流量") + " " + flowUnit);
    report.SetParameter("ZT2", Translate(group, "LeftTitle1", "输入") + kindWord + " " + pressureUnit);
    report.SetParameter("ZV2Title", kindWord);
    report.SetParameterFloat("ZV1", item->Flow);
    report.SetParameterFloat("ZV2", item->Pressure);
    report.SetParameter("ZV4", GetModelName(-1));
    // The actual flow is the item's m³/h flow when the drive came with the candidate, else the
    // stored drive design's value 14; either way it is shown in the item's flow unit.
    report.SetParameter("ZV5", FormatFlow(item->FlowUnit, fromCandidate ? item->FlowM3h : d[14]));
    report.SetParameter("ZV6", FormatPressure(item->PressureUnit, pick(8, 15)));
    report.SetParameter("ZV7", FormatPressure(item->PressureUnit, pick(9, 16)));
    report.SetParameter("ZV8", FormatPressure(item->PressureUnit, pick(39, 17)));
    report.SetParameter("ZV9", Fvu(v[6], "0.00"));
    report.SetParameter("ZV10", Fvu(v[1], "0.0"));
    report.SetParameter("ZV11", Fvu(v[2], "0.0"));
    report.SetParameter("ZV12", Fvu(pick(0, 11), "0"));
    report.SetParameter("ZV13", Fvu(pick(3, 18), "0.00"));
    // With a designed drive, the poles come from the drive's value 0 as 2·d0+2; for example, d0 =
    // 1 gives "4p".
    if (fromCandidate)
        report.SetParameter("ZV14", Fvu(v[19], "0.00", " kw"));
    else
        report.SetParameter("ZV14", Fvu(d[1], "0.00", " kw") + "/" + platform::FloatToStr(2 * d[0] + 2) + "p");
    // The title follows state 1, while the values above follow state 0.
    report.SetParameter("ZV14_Title", item->BeltDriveState == 1 ? Translate(group, "Motor Power/Pole", "电机功率/极数")
                                                                : Translate(group, "Rec. Power", "推荐电机功率"));
    // The drive texts are still built from the drive result on every call; they are only blanked
    // when the drive came with the candidate.
    const auto drive = [&](const std::string& text) { return fromCandidate ? std::string() : text; };
    report.SetParameter("ZV16", drive(Fvu(d[2], "0")));
    // Drive value 54 indexes the frequency: 0 gives 50 HZ and 1 gives 60 HZ.
    report.SetParameter("ZV17", drive(Fvu(10 * d[54] + 50, "0") + "HZ/380V"));
    report.SetParameter("ZV18", drive(Whole(d[6]) + "mm/" + Whole(d[48]) + "-" + Whole(d[52]) + "mm"));
    report.SetParameter("ZV19", drive(Whole(d[5]) + "mm/" + Whole(d[47]) + "-" + Whole(d[53]) + "mm"));
    // The belt section name comes from drive value 4 (empty when out of range), and the belt count
    // from value 9.
    report.SetParameter("ZV20", drive(NameAt(BeltSectionNames, static_cast<int>(d[4])) + "*" + Whole(d[9])));
    report.SetParameter("ZV21", drive(Whole(d[49]) + " mm/" + platform::FormatFloat("0.0", d[13]) + " m/s"));
    report.SetParameter("ZV22", drive(Whole(d[59]) + "/" + Whole(d[60])));
    report.SetParameter("ZV23", Fvu(v[45], "0", " r/min"));
    report.SetParameter("ZV24", Fvu(v[44], "0.00", " kw"));
    report.SetParameter("ZV25", Whole(v[41]) + "~" + Whole(v[40]) + " ℃");
    report.SetParameter("ZV26", Fvu(v[43], "0.0", " N"));
    // Sound power, A-weighted sound power and sound pressure in eight octave bands, then the totals.
    for (int band = 1; band <= 9; ++band) {
        const std::array<int, 3> candidateSlots =
            band == 9 ? std::array<int, 3>{20, 29, 38} : std::array<int, 3>{10 + band, 20 + band, 29 + band};
        const std::array<int, 3> driveSlots =
            band == 9 ? std::array<int, 3>{28, 37, 46} : std::array<int, 3>{19 + band, 28 + band, 37 + band};
        for (int row = 0; row < 3; ++row)
            report.SetParameterValue("X8_" + std::to_string(band) + "_" + std::to_string(row + 1),
                                     RoundByFirstDecimal(pick(candidateSlots[row], driveSlots[row])));
    }
    FillCurvePicture(report, false);
    // The drive state is passed as a value, which lets the template tell the candidate's drive
    // from a designed one.
    report.SetParameterValue("XCTRL", item->BeltDriveState);
}

} // namespace classic
