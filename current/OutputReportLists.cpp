// The project lists: the equipment list with a row per item, the fittings list with the motor and
// accessories of every item (inner mode only) and the pulley and belt list of the belt-driven items
// with a saved drive, exported together as one workbook with a sheet per list.
#include "current/OutputReport.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/CatalogueLayout.h"
#include "common/lang/MultiLanguage.h"
#include "current/EnsureFileExtension.h"
#include "output/report/MVQReportConfig.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "selection/Cal_kernel.h"

#include <climits>
#include <cmath>

namespace {

// The text group under which LgText looks up the export failure message.
constexpr const char* Group = "COutputReport *";

// The equipment list's fields in column order.
constexpr std::array<const char*, COutputReport::SummaryColumns> EquipmentFields = {
    "number", "eqnumber", "eqtype", "volumn", "spres", "tpres", "fanmodel", "motorpower", "role", "texing",
    "sped", "teff", "brakepower", "lpa", "lwa", "lwa_63", "lwa_125", "lwa_250", "lwa_500", "lwa_1k",
    "lwa_2k", "lwa_4k", "lwa_8k", "out_sped", "weight", "count", "remark", "outsize", "brand", "dxfname",
};

// Column indexes matching the positions in EquipmentFields: ColLwa is 14 and ColFirstBand 15 opens
// the eight band columns lwa_63 to lwa_8k (15 to 22), hence ColOutletVelocity = 23; ColDrawing
// ends at 29, the last of the 30 columns.
enum EquipmentColumn {
    ColNumber = 0, ColTagNo, ColFanType, ColFlow, ColStaticPressure, ColTotalPressure, ColModel, ColMotorPower,
    ColRole, ColSupply, ColSpeed, ColEfficiency, ColAbsorbedPower, ColLpa, ColLwa, ColFirstBand, ColOutletVelocity = 23,
    ColWeight, ColCount, ColRemark, ColOutlineSize, ColBrand, ColDrawing,
};
// Eight octave bands, filled from eight consecutive value slots starting at the kind's first band
// slot.
constexpr int BandCount = 8;

// The fittings list's columns, in the order WriteMotorRow and WriteAccessoryRow fill cells 0 to 7.
constexpr std::array<const char*, 8> FittingsFields = {"item", "equimentno", "model", "fittings",
                                                        "brand", "spec", "quantity", "remark"};
// Fourteen fields, one for each text WritePulleyRow builds, matched by position.
constexpr std::array<const char*, 14> PulleyFields = {
    "item", "equimentno", "model", "fittings", "brand", "spec", "quantity", "remark",
    "beltcount", "PartBrand", "PartSpec", "BaseNo", "CenterDistance", "OutletType",
};
// Indexed by the truncated section value of the saved drive record.
constexpr std::array<const char*, 4> BeltSections = {"SPZ", "SPA", "SPB", "SPC"};

// The maker's name in the equipment list's brand column.
constexpr const char* MakerName = "Kestrane";

FanSelProject& Project() { return TheFanSelProject(); }

// "wheelout" in language "cn" gives "lib/Report/wheelout_cn.grf".
std::string ListTemplatePath(const char* baseName)
{
    return platform::ProgramFolder() + "lib/Report/" + baseName + "_" +
           project::CurrentProjectSettings().LanguageCode() + ".grf";
}

// "File Not Exist:<path>" when the template is missing; true when it is there.
bool TemplateExists(const std::string& path)
{
    if (platform::FileExists(path))
        return true;
    platform::MessageBox(platform::Sprintf("File Not Exist:%s", path.c_str()), platform::ApplicationTitle(),
                         platform::MB_OK);
    return false;
}

// A number through the shared formatter; a value that is no number shows nothing.
std::string Number(std::string_view pattern, double value)
{
    return std::isfinite(value) ? FormatValueUnit(pattern, value, {}) : std::string();
}

// A value cut toward zero as "%d" takes it; what does not fit an int counts as 0.
int Truncated(double value)
{
    // Values strictly between INT_MIN - 1 and INT_MAX + 1 convert by truncation: 2.9 gives 2, -2.9
    // gives -2; 3e9 and NaN give 0.
    if (!std::isfinite(value) || value <= static_cast<double>(INT_MIN) - 1 || value >= static_cast<double>(INT_MAX) + 1)
        return 0;
    return static_cast<int>(value);
}

// "380/3/50": voltage, phases (three exactly at 380 V) and frequency.
std::string Supply(double voltage, double frequency)
{
    // 220 V at 60 Hz gives "220/1/60"; any voltage other than exactly 380 counts as one phase.
    return platform::Sprintf("%d/%d/%d", Truncated(voltage), voltage == 380 ? 3 : 1, Truncated(frequency));
}

// The supply frequency of a belt-driven fan's motor: the project's three-phase choice at 380 V,
// else its single-phase choice.
double ProjectFrequency(double voltage)
{
    // Index 1 means 60 Hz and every other index 50 Hz, so 380 V with a three-phase index of 1
    // gives "380/3/60".
    const int index = voltage == 380 ? Project().threePhaseFrequencyIndex : Project().singlePhaseFrequencyIndex;
    return index == 1 ? 60 : 50;
}

// Where the per-kind columns of the equipment list come from: value slots and patterns of the
// chosen candidate; -1 leaves the text empty.
struct KindColumns {
    // Each number indexes the candidate's values; each pattern belongs to the slot named just
    // before it.
    int speed;
    const char* speedPattern;
    int efficiency;
    const char* efficiencyPattern;
    int absorbedPower;
    int lwa;
    // The first of eight consecutive band slots; -1 leaves all eight band columns empty.
    int firstBand;
    int outletVelocity;
    // Never -1 in the table: the voltage is always read.
    int voltage;
    int frequency; // -1: the project's supply frequency
};
// Indexed by the candidate's kind 0 to 4 in the order of the trailing comments; the axial speed,
// for example, comes from slot 10 with two decimals.
constexpr std::array<KindColumns, 5> ColumnsByKind = {{
    {0, "0", 1, "0", 3, 28, 20, 6, 52, -1},        // belt-driven
    {7, "0", -1, "", -1, 5, -1, -1, 8, 9},         // direct-driven
    {10, "0.00", 23, "0.00", 17, 47, 39, 60, 8, 9}, // axial
    {7, "0.00", -1, "", -1, 5, -1, 15, 8, 9},      // pipe
    {4, "0", 8, "0", 10, 30, 22, 41, 5, 6},        // roof
}};

// A slot of -1 gives "" without touching the values.
std::string SlotNumber(const CResultRecord& c, int slot, std::string_view pattern)
{
    return slot < 0 ? std::string() : Number(pattern, c.values[static_cast<std::size_t>(slot)]);
}

// A kind outside 0 to 4 leaves the kind columns as Clear left them, empty.
void FillKindColumns(const FanSelItem& item, const CResultRecord& c, COutputReport::SummaryRow& row)
{
    if (c.kind < 0 || c.kind >= static_cast<int>(ColumnsByKind.size()))
        return;
    const KindColumns& k = ColumnsByKind[static_cast<std::size_t>(c.kind)];
    row.Set(ColSpeed, SlotNumber(c, k.speed, k.speedPattern));
    row.Set(ColEfficiency, SlotNumber(c, k.efficiency, k.efficiencyPattern));
    row.Set(ColAbsorbedPower, SlotNumber(c, k.absorbedPower, "0.00"));
    row.Set(ColOutletVelocity, SlotNumber(c, k.outletVelocity, "0.0"));
    // A belt-driven fan with a saved drive sounds as the drive was designed.
    const bool soundOfDrive = c.kind == 0 && item.beltDriveSaved;
    // With a saved drive, LwA comes from drive slot 37 and the bands from slots 29 to 36;
    // otherwise a belt-driven candidate uses slot 28 and bands 20 to 27.
    const CResultRecord& sound = soundOfDrive ? item.beltDrive.Get() : c;
    row.Set(ColLwa, SlotNumber(sound, soundOfDrive ? 37 : k.lwa, "0"));
    const int firstBand = soundOfDrive ? 29 : k.firstBand;
    for (int b = 0; b < BandCount; ++b)
        row.Set(ColFirstBand + b, firstBand < 0 ? std::string() : SlotNumber(sound, firstBand + b, "0"));
    // The voltage always comes from the candidate, even when the sound comes from the drive
    // record.
    const double voltage = c.values[static_cast<std::size_t>(k.voltage)];
    // Only the belt-driven entry has -1, so only it takes the project's frequency choice.
    const double frequency = k.frequency < 0 ? ProjectFrequency(voltage) : c.values[static_cast<std::size_t>(k.frequency)];
    row.Set(ColSupply, Supply(voltage, frequency));
}

// The sound pressure the list shows beside the sound power: LwA - 7 when that is not negative.
std::string SoundPressureText(const std::string& lwa)
{
    // The LwA text as the row already shows it: "85" gives "78", while "5" gives -2 and stays
    // empty.
    const double difference = platform::CAtof(lwa) - 7;
    return std::isfinite(difference) && difference >= 0 ? Number("0", difference) : std::string();
}

// The project head and unit names that the equipment list's template reads as parameters.
void SetParameters(CMVQReport& report)
{
    const FanSelProject& p = Project();
    report.SetParameter("CreateTime", platform::FormatDateTimeText(p.createTime));
    report.SetParameter("CreateUser", p.creator);
    report.SetParameter("Remark", "");
    report.SetParameter("Name", p.projectName);
    report.SetParameter("LinkMan", p.contact);
    report.SetParameter("Fax", p.fax);
    report.SetParameter("Tel", p.telephone);
    report.SetParameter("Customer", p.customerName);
    report.SetParameter("FLOWUNIT", std::string(hc::FlowUnitNames[hc::SafeUnitIndex(p.flowUnit)]));
    report.SetParameter("PRESUNIT", std::string(hc::PressureUnitNames[hc::SafeUnitIndex(p.pressureUnit)]));
}

// Declared in array order, the order that the column indexes of the rows follow.
template <std::size_t N>
void DeclareFields(CMVQReport& report, const std::array<const char*, N>& fields)
{
    for (const char* field : fields)
        report.AddField(field);
}

// The model text of the item's chosen candidate, empty without one.
std::string ModelText(const FanSelItem& item)
{
    // An item without a chosen candidate shows no model, yet still gets its rows.
    return item.HasSelectedResult() ? item.GetModelName() : std::string();
}

// One motor row per item, with its quantity fixed at 1.
void WriteMotorRow(CMVQReport& list, int row, const FanSelItem& item)
{
    list.SetCellText(row, 0, platform::Sprintf("%d", item.number));
    list.SetCellText(row, 1, item.tagNo);
    list.SetCellText(row, 2, ModelText(item));
    list.SetCellText(row, 3, item.motorType);
    list.SetCellText(row, 4, item.motorBrand);
    list.SetCellText(row, 5, item.motorSpecs);
    list.SetCellInt(row, 6, 1);
    list.SetCellText(row, 7, item.remark);
}

// The quantity is the part's "cnt" text as the catalogue holds it.
void WriteAccessoryRow(CMVQReport& list, int row, const FanSelItem& item, const CMyRecord& part)
{
    list.SetCellText(row, 0, platform::Sprintf("%d", item.number));
    list.SetCellText(row, 1, item.tagNo);
    list.SetCellText(row, 2, ModelText(item));
    list.SetCellText(row, 3, part.GetText("typecode"));
    list.SetCellText(row, 4, part.GetText("brand"));
    list.SetCellText(row, 5, part.GetText("specs"));
    list.SetCellText(row, 6, part.GetText("cnt"));
    list.SetCellText(row, 7, item.remark);
}

// Every text comes from the saved drive record except the item's own fields: section index 1 with
// d[5] of 200 gives "SPA200", and d[47] of 3 with d[53] of 4 gives "3-4".
void WritePulleyRow(CMVQReport& list, int row, const FanSelItem& item)
{
    const auto& d = item.beltDrive.Get().values;
    const int sectionIndex = Truncated(d[4]);
    // A section outside the four the drive design knows names none.
    const std::string section =
        sectionIndex >= 0 && sectionIndex < static_cast<int>(BeltSections.size()) ? BeltSections[static_cast<std::size_t>(sectionIndex)] : "";
    const std::vector<std::string> texts = {
        platform::Sprintf("%d", item.number),
        item.tagNo,
        ModelText(item),
        platform::Sprintf("%s%d", section.c_str(), Truncated(d[5])),
        platform::Sprintf("%d-%d", Truncated(d[47]), Truncated(d[53])),
        platform::Sprintf("%s%d", section.c_str(), Truncated(d[6])),
        platform::Sprintf("%d-%d", Truncated(d[48]), Truncated(d[52])),
        section + Number("0.0", d[49]),
        platform::Sprintf("%d", Truncated(d[9])),
        item.motorBrand,
        item.motorSpecs,
        item.motorName,
        Number("0", d[50]), // rounded as the belt-drive page shows it
        item.GetOutletFormName(),
    };
    // Cell c receives text c, so the texts' order must stay that of PulleyFields.
    for (std::size_t c = 0; c < texts.size(); ++c)
        list.SetCellText(row, static_cast<int>(c), texts[c]);
}

} // namespace

// A column outside 0 to 49 is dropped without notice.
void COutputReport::SummaryRow::Set(int column, std::string_view text)
{
    if (column >= 0 && column < SummaryTextCount)
        texts[static_cast<std::size_t>(column)] = platform::Cp936Truncate(text, SummaryTextBytes - 1);
}

void COutputReport::SummaryRow::Clear()
{
    // Needed because one row object serves every item in the export; without it, an item without a
    // chosen candidate would keep the previous item's kind columns.
    texts.fill(std::string());
}

void COutputReport::FillSummaryRow(FanSelItem& item, SummaryRow& row)
{
    row.Clear();
    row.Set(ColNumber, platform::Sprintf("%d", item.number));
    row.Set(ColTagNo, item.tagNo);
    row.Set(ColFanType, item.GetFanTypeName());
    row.Set(ColCount, Number("0", item.count));
    row.Set(ColRemark, item.remark);
    row.Set(ColOutlineSize, item.outlineSize);
    std::string templateName;
    // The outline drawing is looked up again here; the name it yields fills the drawing column.
    item.BuildOutlineDrawing(templateName);
    // The last four characters are cut off when the name is longer than four: "ABC.dwg" becomes
    // "ABC", while a name of four or fewer characters stays whole.
    row.Set(ColDrawing, templateName.size() > 4 ? templateName.substr(0, templateName.size() - 4) : templateName);
    const CResultRecord* chosen = item.GetSelectedResult();
    // Without a chosen candidate, the model and every kind column stay empty.
    if (!chosen)
        return;
    row.Set(ColModel, item.GetModelName());
    FillKindColumns(item, *chosen, row);
}

void COutputReport::ExportProjectListToExcel(const std::string& target)
{
    const std::string templatePath = ListTemplatePath("ReportModule");
    if (!TemplateExists(templatePath))
        return;
    // The template loads into this object, so the equipment list is the workbook's main report and
    // the other lists hang under it.
    LoadFromFile(templatePath);
    SetParameters(*this);
    DeclareFields(*this, EquipmentFields);

    SummaryRow texts;
    // Row r of the list is item r of the project.
    for (int r = 0; r < Project().items.Count(); ++r) {
        FanSelItem& item = *Project().items.Get(r);
        FillSummaryRow(item, texts);
        // Derived after the row is filled, because the LwA text it reads comes from
        // FillSummaryRow.
        texts.Set(ColLpa, SoundPressureText(texts.Get(ColLwa)));
        texts.Set(ColWeight, Number("0", item.GetTotalWeight()));
        texts.Set(ColMotorPower, item.GetMotorTag());
        // The number is written as an integer, so the text loop starts at ColTagNo to keep it.
        SetCellInt(r, ColNumber, item.number);
        for (int c = ColTagNo; c < SummaryColumns; ++c)
            SetCellText(r, c, texts.Get(c));
        // Written after the loop, so the brand and flow replace the empty texts the row held for
        // them.
        SetCellText(r, ColBrand, MakerName);
        SetCellText(r, ColFlow, item.GetFlowText());
        // Type 1 fills only the static column and type 0 only the total column; any other type
        // leaves both as the loop wrote them, empty.
        if (item.pressureType == 1) {
            SetCellText(r, ColStaticPressure, item.GetPressureText());
            SetCellText(r, ColTotalPressure, "");
        } else if (item.pressureType == 0) {
            SetCellText(r, ColTotalPressure, item.GetPressureText());
            SetCellText(r, ColStaticPressure, "");
        }
    }
    // The fittings list is added only in inner mode; the pulley and belt list is always added.
    if (project::CurrentProjectSettings().InnerMode())
        AddSubReport(CreateFittingsList().release());
    AddSubReport(CreatePulleyBeltList().release());

    const std::string path = EnsureFileExtension(target, ".xlsx");
    CMVQReportConfig options;
    // Asks the export for a new sheet per report, so every list lands on a sheet of its own.
    options.SetInt("ExportNewSheet", 1);
    // Only a workbook that was written is opened; a failed export says so.
    if (!Export(path, EXPORT_XLS, &options)) {
        platform::MessageBox(LgText(Group, "导出失败：") + path, platform::CaptionError, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    platform::OpenDocument(path);
}

std::unique_ptr<CMVQReport> COutputReport::CreateFittingsList()
{
    const std::string path = ListTemplatePath("fittingout");
    if (!TemplateExists(path))
        return nullptr;
    auto list = std::make_unique<CMVQReport>();
    list->LoadFromFile(path);
    DeclareFields(*list, FittingsFields);
    // The row counter runs apart from the item index: each item takes one motor row and then one
    // row per accessory found.
    int row = 0;
    for (int i = 0; i < Project().items.Count(); ++i) {
        const FanSelItem& item = *Project().items.Get(i);
        WriteMotorRow(*list, row++, item);
        // Each accessory pairs a type code with specs; the first catalogue record matching the fan
        // type code, type code and specs is written, and one that is not found adds no row.
        for (const auto& [typeCode, specs] : item.accessories.Items()) {
            const CMyRecord* part =
                project::FirstRecord(catalogue::SlotAccessorySpecs, "specs", {item.fanTypeCode, typeCode, specs});
            if (part)
                WriteAccessoryRow(*list, row++, item, *part);
        }
    }
    return list;
}

std::unique_ptr<CMVQReport> COutputReport::CreatePulleyBeltList()
{
    const std::string path = ListTemplatePath("wheelout");
    if (!TemplateExists(path))
        return nullptr;
    auto list = std::make_unique<CMVQReport>();
    list->LoadFromFile(path);
    DeclareFields(*list, PulleyFields);
    int row = 0;
    for (int i = 0; i < Project().items.Count(); ++i) {
        const FanSelItem& item = *Project().items.Get(i);
        // Only belt-driven items whose drive was saved get a row, so the rows stay packed without
        // gaps.
        if (item.GetKind() == 0 && item.beltDriveSaved)
            WritePulleyRow(*list, row++, item);
    }
    return list;
}
