// The equipment-list row of the current item and the values its outline drawing is filled with.
#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "platform/base/Numbers.h"

#include <string>

namespace classic {

namespace {

std::string Fvu(double value, std::string_view format) { return FormatValueUnit(format, value, {}); }

// Cells 3 to 5 of the belt, direct and axial rows: the flow, then the duty pressure in the cell
// of its kind.
void DutyCells(EquipmentRow& row, const FanSelItem& item, double flow)
{
    row[3] = Fvu(flow, "0.00");
    row[4] = item.PressureType == 0 ? std::string() : Fvu(item.Pressure, "0.00");
    row[5] = item.PressureType == 1 ? std::string() : Fvu(item.Pressure, "0.00");
}

// "volts/phases/hertz" of a 380 V (three-phase) or 220 V (single-phase) motor.
std::string SupplyText(bool threePhase, int frequencyIndex)
{
    return threePhase ? std::string("380/3/") + (frequencyIndex == 0 ? "50" : "60")
                      : std::string("220/1/") + (frequencyIndex == 0 ? "50" : "60");
}

} // namespace

void SelectCal::FillEquipmentRow(EquipmentRow& row)
{
    row.fill(std::string());
    FanSelItem* item = Current();
    if (!item)
        return;
    row[1] = item->EquipmentNo;
    row[2] = item->RecommendedType;
    row[7] = item->GetMotorPartText();
    row[25] = Fvu(item->Count, "0");
    row[26] = item->Remark;
}

void CBeltSelection::FillEquipmentRow(EquipmentRow& row)
{
    SelectCal::FillEquipmentRow(row);
    const FanSelItem* item = Current();
    if (!item)
        return;
    DutyCells(row, *item, item->Flow);
    const ::CResultRecord* r = Chosen();
    if (!r)
        return;
    const auto& v = r->values;
    const auto& d = item->BeltDriveResult.Get().values;
    const bool fromCandidate = item->BeltDriveState == 0;
    auto pick = [&](int candidateSlot, int driveSlot) { return fromCandidate ? v[candidateSlot] : d[driveSlot]; };
    row[6] = GetModelName(-1);
    row[9] = SupplyText(v[52] == 0, item->Frequency);
    row[10] = Fvu(v[0], "0");
    row[11] = Fvu(v[1], "0");
    row[12] = Fvu(v[3], "0.00");
    row[13] = Fvu(pick(38, 46), "0");
    row[14] = Fvu(pick(29, 37), "0");
    for (int j = 0; j < 8; ++j)
        row[15 + j] = Fvu(pick(21 + j, 29 + j), "0");
    row[23] = Fvu(v[6], "0.0");
    row[24] = Fvu(v[42], "0");
}

void CDirectSelection::FillEquipmentRow(EquipmentRow& row)
{
    SelectCal::FillEquipmentRow(row);
    const FanSelItem* item = Current();
    if (!item)
        return;
    DutyCells(row, *item, item->FlowM3h);
    const ::CResultRecord* r = Chosen();
    if (!r)
        return;
    const auto& v = r->values;
    row[6] = GetModelName(-1);
    row[7] = r->Text(2);
    row[9] = platform::FormatFloat("0", v[8]) + "/" + (v[8] == 380 ? "3" : "1") + "/" + platform::FormatFloat("0", v[9]);
    row[10] = Fvu(v[7], "0");
    row[14] = Fvu(v[5], "0");
    row[24] = Fvu(v[0], "0");
}

void CAxialSelection::FillEquipmentRow(EquipmentRow& row)
{
    SelectCal::FillEquipmentRow(row);
    const FanSelItem* item = Current();
    if (!item)
        return;
    DutyCells(row, *item, item->Flow);
    row[6] = GetModelName(-1);
    const ::CResultRecord* r = Chosen();
    if (!r)
        return;
    const auto& v = r->values;
    row[9] = SupplyText(item->Voltage == 0, item->Frequency);
    row[10] = Fvu(v[10], "0.00");
    row[11] = Fvu(v[23], "0.00");
    row[12] = Fvu(v[17], "0.00");
    row[13] = Fvu(v[56], "0");
    // The LwA column beside the A-weighted bands: their total (value 47), not the unweighted Lw
    // total (value 38).
    row[14] = Fvu(v[47], "0");
    for (int j = 0; j < 8; ++j)
        row[15 + j] = Fvu(v[39 + j], "0");
    row[23] = Fvu(v[60], "0.0");
    // An axial fan is sold with the motor its record names (no motor accessory), so its weight is
    // the fan's with that motor (value 61 = value 0 + the motor's value 59).
    row[24] = Fvu(v[61], "0");
}

void CPipeSelection::FillEquipmentRow(EquipmentRow& row)
{
    SelectCal::FillEquipmentRow(row);
    const FanSelItem* item = Current();
    if (!item)
        return;
    row[3] = Fvu(item->FlowM3h, "0.00");
    const ::CResultRecord* r = Chosen();
    if (!r)
        return;
    const auto& v = r->values;
    row[4] = Fvu(v[3], "0");
    row[5] = Fvu(v[2], "0");
    row[6] = GetModelName(-1);
    row[9] = SupplyText(v[22] == 0, item->Frequency);
    row[10] = Fvu(v[7], "0.00");
    row[14] = Fvu(v[5], "0");
    row[23] = FormatKnownValueUnit("0.0", v[15], {});
    row[24] = Fvu(v[0], "0");
}

void SelectCal::GetDrawingValues(DrawingValues& values)
{
    FanSelItem* item = Current();
    if (!item)
        return;
    double flow, totalPressure, staticPressure, speed, motorPower, noise;
    int spare;
    GetOperatingValues(flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
    values.Add("no", item->EquipmentNo);
    values.Add("number", platform::IntToStr(item->Count));
    values.Add("model", GetModelName(-1));
    values.Add("volumn", Fvu(flow, "0.00"));
    values.Add("pres", Fvu(totalPressure, "0.00"));
    values.Add("spd", Fvu(speed, "0"));
    values.Add("motor", Fvu(motorPower, "0.00"));
}

} // namespace classic
