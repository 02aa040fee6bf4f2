// The project's lists: the equipment list with a row per item, exported as a workbook together with
// the fittings list of the chosen accessories.
#include "classic/app/OutputReport.h"

#include "classic/app/GlobalData.h"
#include "classic/catalogue/CatalogueRecord.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"

#include <array>
#include <cmath>

namespace classic {

namespace {

// The equipment list's fields in column order.
constexpr std::array<const char*, 29> EquipmentFields = {
    "number", "eqnumber", "eqtype", "volumn", "spres", "tpres", "fanmodel", "motorpower", "role", "texing",
    "sped", "teff", "brakepower", "lpa", "lwa", "lwa_63", "lwa_125", "lwa_250", "lwa_500", "lwa_1k",
    "lwa_2k", "lwa_4k", "lwa_8k", "out_sped", "weight", "count", "remark", "outsize", "brand",
};

// Indices into EquipmentFields: 3 "volumn", 4 "spres", 5 "tpres", 13 "lpa", 24 "weight", 27
// "outsize", 28 "brand"; both arrays must change together.
enum EquipmentColumn {
    ColNumber = 0, ColFlow = 3, ColStaticPressure = 4, ColTotalPressure = 5, ColLpa = 13, ColWeight = 24,
    ColOutlineSize = 27, ColBrand = 28,
};

// The order matches the columns 0 to 7 that WriteFittingsRow writes.
constexpr std::array<const char*, 8> FittingsFields = {"item", "equimentno", "model", "fittings",
                                                        "brand", "spec", "quantity", "remark"};

// The maker's name in the equipment list's brand column.
constexpr const char* MakerName = "Kestrane";

// "File Not Exist:<path>" when the template is missing; true when it is there.
bool TemplateExists(const std::string& path)
{
    // A missing template shows the message once here, so callers only return.
    if (platform::FileExists(path))
        return true;
    platform::MessageBox(platform::Sprintf("File Not Exist:%s", path.c_str()), platform::ApplicationTitle(),
                         platform::MB_OK);
    return false;
}

// Fields are added in array order, which makes a field's position its column index.
template <std::size_t N>
void DeclareFields(CMVQReport& report, const std::array<const char*, N>& fields)
{
    for (const char* field : fields)
        report.AddField(field);
}

void SetParameters(CMVQReport& report, const FanSelProject& project)
{
    // Each project header value becomes a template parameter, with the creation time turned into
    // text.
    report.SetParameter("CreateTime", platform::FormatDateTimeText(project.CreateTime));
    report.SetParameter("CreateUser", project.CreateUser);
    report.SetParameter("Remark", project.Remark);
    report.SetParameter("Name", project.Name);
    report.SetParameter("LinkMan", project.LinkMan);
    report.SetParameter("Fax", project.Fax);
    report.SetParameter("Tel", project.Tel);
    report.SetParameter("Customer", project.Customer);
}

// The fan's own weight from its row plus the chosen accessories; nothing when that is no number.
std::string WeightText(const std::string& fanWeight, FanSelItem& item)
{
    // A fan weight of "120.5" plus 30 of parts gives 150.5, shown as "150.50"; a non-finite sum
    // leaves the cell empty.
    const double weight = platform::CAtof(fanWeight) + item.GetPartsWeight();
    return std::isfinite(weight) ? FormatValueUnit("0.00", weight, {}) : std::string();
}

// The chosen candidate's outline size; an item without one has no size to show.
std::string OutlineSizeText(FanSelItem& item, SelectCal& presenter)
{
    if (!item.HasSelectedResult())
        return {};
    COutSize size;
    presenter.GetOutSize(size);
    return size.Text();
}

void WriteEquipmentRow(CMVQReport& list, int row, FanSelItem& item)
{
    // The presenter fills every cell first, then this function clears the LPA cell, recomputes
    // weight and overwrites the cells below.
    EquipmentRow cells;
    SelectCal& presenter = *GetSelectCal(&item);
    presenter.FillEquipmentRow(cells);
    cells[ColLpa].clear();
    cells[ColWeight] = WeightText(cells[ColWeight], item);

    list.SetCellText(row, ColNumber, platform::Sprintf("%d", item.Index));
    // Columns 1 to 27 come from the presenter. Column 0 becomes the item index, column 28 the
    // maker name, and 3 to 5 and 27 are overwritten next.
    for (int c = 1; c <= ColOutlineSize; ++c)
        list.SetCellText(row, c, cells[static_cast<std::size_t>(c)]);
    list.SetCellText(row, ColBrand, MakerName);
    list.SetCellFormat(row, ColFlow, item.Flow, "%.2f");
    // PressureType 1 with Pressure 350 puts "350.00" in the static column and blanks total; any
    // other type fills total and blanks static.
    const bool staticPressure = item.PressureType == 1;
    list.SetCellFormat(row, staticPressure ? ColStaticPressure : ColTotalPressure, item.Pressure, "%.2f");
    list.SetCellText(row, staticPressure ? ColTotalPressure : ColStaticPressure, "");
    // This replaces the outline size copied from the presenter in the loop above.
    list.SetCellText(row, ColOutlineSize, OutlineSizeText(item, *GetSelectCal(&item)));
}

void WriteFittingsRow(CMVQReport& list, int row, const FanSelItem& item, const std::string& model, const CPartUnit& part)
{
    // Each chosen part gets one row repeating its item's index, equipment number and remark.
    list.SetCellText(row, 0, platform::Sprintf("%d", item.Index));
    list.SetCellText(row, 1, item.EquipmentNo);
    list.SetCellText(row, 2, model);
    list.SetCellText(row, 3, part.Part);
    list.SetCellText(row, 4, part.Brand);
    list.SetCellText(row, 5, part.Spec);
    list.SetCellText(row, 6, platform::Sprintf("%d", part.Quantity));
    list.SetCellText(row, 7, item.Remark);
}

} // namespace

std::string COutputReport::WorkbookPath(const std::string& target) { return platform::ChangeFileExt(target, ".xlsx"); }

void COutputReport::ExportProjectListToExcel(const std::string& target)
{
    const std::string templatePath = EquipmentListTemplatePath();
    // With the template missing, this object stays untouched and no file is written.
    if (!TemplateExists(templatePath))
        return;
    FanSelProject& project = TheProject();
    // The template loads into this object itself, which is why the object must be fresh;
    // parameters, fields and rows follow in that order.
    LoadFromFile(templatePath);
    SetParameters(*this, project);
    DeclareFields(*this, EquipmentFields);
    // The accessories' weights count even when the accessory page was never opened in this run.
    TheParaData().Accessories.Load();
    // Row r holds the item at position r.
    for (int r = 0; r < project.Items.Count(); ++r)
        WriteEquipmentRow(*this, r, *project.Items.Get(r));
    if (TheGlobalData().ShowsAccessories())
        AddSubReport(CreateFittingsList().release());

    // The same renaming as the command uses, so the written file and the opened file match.
    const std::string path = WorkbookPath(target);
    // Only a workbook that was written is opened; a failed export says so.
    if (!Export(path, EXPORT_XLS, nullptr)) {
        platform::MessageBox(LgText("COutputReport *", "导出失败：") + path, platform::CaptionError,
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The file is opened only after a successful export.
    platform::OpenDocument(path);
}

std::unique_ptr<CMVQReport> COutputReport::CreateFittingsList()
{
    const std::string path = FittingsListTemplatePath();
    if (!TemplateExists(path))
        return nullptr;
    auto list = std::make_unique<CMVQReport>();
    list->LoadFromFile(path);
    DeclareFields(*list, FittingsFields);
    FanSelProject& project = TheProject();
    // Rows run on across items: item 0 with two parts fills rows 0 and 1, item 1 with one part
    // fills row 2, and partless items add none.
    int row = 0;
    for (int i = 0; i < project.Items.Count(); ++i) {
        FanSelItem& item = *project.Items.Get(i);
        // The model name is read once per item and repeated on each of its part rows.
        const std::string model = GetSelectCal(&item)->GetModelName(-1);
        for (int p = 0; p < item.Parts.Count(); ++p)
            WriteFittingsRow(*list, row++, item, model, *item.Parts.Get(p));
    }
    return list;
}

} // namespace classic
