// What a customer receives for one fan: its data sheet, its row of the equipment list, its rows of
// the fittings list and its outline drawing, each made the way the program exports it, tell one
// story of the fan. One item of every fan kind on the shipped sample catalogue; the sheet is read
// from the pages the export draws, the lists from the workbook written by the list export, the
// drawing from its kind's template filled as the drawing commands fill it.
#include "classic/catalogue/MotorSpecOrder.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/DwgTool.h"
#include "platform/base/Numbers.h"
#include "tests/classic/reports/SheetsFixture.h"
#include "tests/platform/report/WorkbookTexts.h"
#include "tests/support/DxfTextEntities.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

using namespace sheets_test;
using classic::COutputReport;
using classic::CMotor;
using classic::CPartSpec;
using reporttest::ListRow;

namespace {

// The texts a generated sheet page prints, found by their captions.
class PrintedSheet {
public:
    explicit PrintedSheet(const report::Page& page)
    {
        for (const report::PageItem& item : page.items)
            if (item.kind == report::BoxKind::Text)
                texts_.push_back(&item);
    }

    // The value printed in the cell right of the caption's (the texts sit in their cells with a
    // small margin); empty when that cell prints nothing.
    std::string Beside(const std::string& caption) const
    {
        const report::PageItem* label = Caption(caption);
        if (!label)
            return {};
        for (const report::PageItem* item : texts_) {
            const double gap = item->rect.left() - label->rect.right();
            if (SameRow(*item, *label) && gap > -0.5 && gap < 4)
                return item->text;
        }
        return {};
    }
    // The last cell of the caption's row (the total of a noise-table row).
    std::string RowEnd(const std::string& caption) const
    {
        const report::PageItem* label = Caption(caption);
        const report::PageItem* last = nullptr;
        for (const report::PageItem* item : texts_)
            if (label && SameRow(*item, *label) && (!last || item->rect.left() > last->rect.left()))
                last = item;
        return last && last != label ? last->text : std::string();
    }
    bool Shows(const std::string& caption) const { return Caption(caption) != nullptr; }

private:
    const report::PageItem* Caption(const std::string& caption) const
    {
        for (const report::PageItem* item : texts_)
            if (item->text == caption)
                return item;
        return nullptr;
    }
    static bool SameRow(const report::PageItem& a, const report::PageItem& b)
    {
        return std::abs(a.rect.top() - b.rect.top()) < 0.5;
    }
    std::vector<const report::PageItem*> texts_;
};

// A motor of the motor tables with its supply group and poles.
struct TableMotor {
    const CMotor* motor = nullptr;
    int group = -1;
    int poles = 0;
};

std::optional<TableMotor> FindTableMotor(const std::string& name)
{
    classic::CParaData& data = classic::TheParaData();
    for (int group = 0; group < classic::MotorGroups; ++group)
        for (int j = 0; j < classic::PoleClasses; ++j) {
            CMyList<CMotor>& motors = data.GetMotorList(group, j);
            for (int m = 0; m < motors.Count(); ++m)
                if (motors.Get(m)->Name == name)
                    return TableMotor{motors.Get(m), group, 2 * j + 2};
        }
    return std::nullopt;
}

double Number(const std::string& text) { return platform::CAtof(text); }

// The fan's data table of a filled outline drawing (ASCII DXF in code page 936): each text with the
// nearest text right of it on its baseline, as a reader of the drawing pairs a caption and its value.
std::map<std::string, std::string> DrawingTable(const std::string& cp936)
{
    const std::vector<testsupport::DxfText> texts = testsupport::DxfTextEntities(cp936);
    std::map<std::string, std::string> table;
    for (const testsupport::DxfText& caption : texts) {
        const testsupport::DxfText* value = nullptr;
        for (const testsupport::DxfText& t : texts)
            if (std::abs(t.y - caption.y) < 1 && t.x > caption.x && (!value || t.x < value->x))
                value = &t;
        if (value)
            table.emplace(caption.text, value->text);
    }
    return table;
}

// The energy sum of octave-band levels (dB).
double EnergySum(const std::vector<double>& levels)
{
    double sum = 0;
    for (double level : levels)
        sum += std::pow(10.0, level / 10);
    return 10 * std::log10(sum);
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const char* const Bands[] = {"63", "125", "250", "500", "1k", "2k", "4k", "8k"};
constexpr const char* MotorAccessory = "电机";

class DocumentsOfOneFan : public SheetsTest {
protected:
    // The equipment row and the fittings rows of the project's one item, from the exported workbook.
    void ExportLists(const std::string& name)
    {
        COutputReport().ExportProjectListToExcel(folder.File(name));
        const std::vector<reporttest::SheetTexts> sheets = reporttest::ReadWorkbook(
            COutputReport::WorkbookPath(folder.File(name)), 120, 60);
        ASSERT_EQ(sheets.size(), 1u);
        const std::vector<ListRow> equipment = sheets[0].ListRows("序号");
        ASSERT_EQ(equipment.size(), 1u);
        row = equipment[0];
        const std::size_t titles = sheets[0].RowOf("附件");
        ASSERT_LT(titles, sheets[0].cells.size()) << "no fittings list";
        fittings = sheets[0].ListRows("序号", titles);
    }

    // The weight of the fittings rows, each accessory at its catalogue weight times its quantity.
    double FittingsWeight(const FanSelItem& item) const
    {
        double weight = 0;
        for (const ListRow& f : fittings) {
            const classic::CPartUnit part{f.at("品牌"), f.at("附件"), f.at("规格"), std::atoi(f.at("数量").c_str())};
            const CPartSpec* spec = classic::FindPartSpec(part, item.Category);
            EXPECT_NE(spec, nullptr) << part.Part << " " << part.Spec;
            weight += spec ? spec->Weight * part.Quantity : 0;
        }
        return weight;
    }
    std::vector<const ListRow*> MotorRows() const
    {
        std::vector<const ListRow*> motors;
        for (const ListRow& f : fittings)
            if (f.at("附件") == MotorAccessory)
                motors.push_back(&f);
        return motors;
    }

    ListRow row;
    std::vector<ListRow> fittings;
};

// Per kind: where its sheet prints what the lists print too.
struct KindOnPaper {
    const SampleDuty& duty;
    std::vector<std::string> supplyCaptions; // the sheet's texts of the supply (a belt-driven sheet
                                             // names it once the drive is designed)
    std::string noiseCaption;                // the sheet's A-weighted total beside this caption...
    bool noiseTable;                         // ...and in its noise table's LwA row
    bool soldWithMotor;                      // the sheet names the fan's own motor
    bool motorWeightInRecord;                // the fan's weight on the sheet leaves its motor out
    const char* drawing;                     // the outline template of the kind
};

TEST_F(DocumentsOfOneFan, SheetEquipmentRowAndFittingsAgreeForEveryKind)
{
    const KindOnPaper kinds[] = {
        {Duties[0], {}, "", true, false, false, "KT4-72.dxf"},
        {Duties[1], {"电压 (V)", "频率 (Hz)"}, "噪声 LwA (dB(A))", false, true, false, "KD-11.dxf"},
        {Duties[2], {"电源"}, "噪声 (dB(A))", true, true, true, "KA-35.dxf"},
        {Duties[3], {"电源", "电压 (V)", "频率 (Hz)"}, "噪声 LwA (dB(A))", false, true, false, "KP-100.dxf"},
    };
    std::filesystem::create_directories(folder.File("lib/dwg"));
    for (const KindOnPaper& k : kinds)
        std::filesystem::copy_file(std::string(NORVO_CLASSIC_DIR "/lib/dwg/") + k.drawing,
                                   folder.File(std::string("lib/dwg/") + k.drawing));
    for (const KindOnPaper& k : kinds) {
        SCOPED_TRACE(k.duty.word);
        Project().Items.Clear();
        FanSelItem& item = AddSelectedItem(k.duty, "EF-07");
        const ::CResultRecord& r = *item.GetSelectedResult();
        std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        const report::Document doc = sheet->GridReport->Generate(report::OutputKind::Export);
        ASSERT_FALSE(doc.pages.empty());
        const PrintedSheet printed(doc.pages[0]);
        ASSERT_NO_FATAL_FAILURE(ExportLists(k.duty.word));
        if (HasFatalFailure())
            return;
        item.DrawingName = k.drawing;
        const std::string filled = classic::TheDwgTool().FillTemplate(item);
        ASSERT_FALSE(filled.empty());
        const std::map<std::string, std::string> drawing = DrawingTable(folder.Read("lib/dwg/" + platform::ExtractFileName(filled)));
        const auto drawn = [&drawing](const std::string& caption) {
            const auto found = drawing.find(caption);
            return found == drawing.end() ? std::string() : found->second;
        };

        // Model: one name everywhere, the series in it once.
        const std::string model = printed.Beside("风机型号");
        ASSERT_FALSE(model.empty());
        EXPECT_EQ(row.at("风机型号"), model);
        for (const ListRow& f : fittings)
            EXPECT_EQ(f.at("风机型号"), model);
        EXPECT_EQ(Occurrences(model, r.Text(0)), 1u) << model;
        EXPECT_EQ(drawn("风机型号"), model);
        EXPECT_EQ(drawn("设备编号"), row.at("设备编号"));
        EXPECT_NEAR(Number(drawn("风量")), Number(row.at("风量")), 0.01);

        // Supply: the item's, 380 V three-phase at 50 Hz; so says the sheet where it names the supply.
        EXPECT_EQ(row.at("电源"), "380/3/50");
        std::string sheetSupply;
        for (const std::string& caption : k.supplyCaptions) {
            EXPECT_TRUE(printed.Shows(caption)) << caption;
            sheetSupply += printed.Beside(caption) + " ";
        }
        if (!k.supplyCaptions.empty()) {
            EXPECT_THAT(sheetSupply, ::testing::HasSubstr("380"));
            EXPECT_THAT(sheetSupply, ::testing::HasSubstr("50"));
        }

        // Motor: a fan sold with its motor gets no second one; a belt-driven fan gets one, the size
        // its sheet recommends, from the motor tables.
        double motorPower = 0;
        int motorPoles = 0;
        ASSERT_TRUE(classic::GetSelectCal(&item)->GetMotorPowerAndPoles(motorPower, motorPoles));
        const std::vector<const ListRow*> motors = MotorRows();
        EXPECT_NEAR(Number(drawn("电机功率 (kW)")), motorPower, 0.005) << "the drawing's motor";
        double recordMotorWeight = 0;
        if (k.soldWithMotor) {
            EXPECT_EQ(motors.size(), 0u) << "a second motor";
            const std::string named = printed.Beside("电机型号");
            ASSERT_FALSE(named.empty());
            EXPECT_THAT(row.at("电机"), ::testing::AnyOf("", named)) << "the list names another motor";
            if (k.motorWeightInRecord) {
                const std::optional<TableMotor> m = FindTableMotor(named);
                ASSERT_TRUE(m) << named;
                EXPECT_EQ(m->motor->RatedPower, Number(printed.Beside("电机功率 (kW)")));
                EXPECT_EQ(m->motor->RatedPower, motorPower);
                EXPECT_EQ(m->poles, std::atoi(printed.Beside("电机极数").c_str()));
                recordMotorWeight = m->motor->Weight;
            }
        } else {
            ASSERT_EQ(motors.size(), 1u);
            const std::optional<TableMotor> m = FindTableMotor(motors[0]->at("规格"));
            ASSERT_TRUE(m) << motors[0]->at("规格");
            EXPECT_EQ(m->group, 0) << "a three-phase 380 V motor";
            EXPECT_EQ(m->motor->RatedPower, Number(printed.Beside("推荐电机功率")));
            EXPECT_EQ(m->motor->RatedPower, motorPower);
            EXPECT_EQ(m->poles, motorPoles);
            const auto listed = classic::ParseMotorDescription(row.at("电机"));
            ASSERT_TRUE(listed) << row.at("电机");
            EXPECT_EQ(listed->Power, m->motor->RatedPower);
            EXPECT_EQ(listed->Poles, m->poles);
        }

        // Noise: the LwA total is the energy sum of its A-weighted bands, and the sheet prints it.
        const std::string lwa = row.at("LwA");
        ASSERT_FALSE(lwa.empty());
        if (k.noiseTable) {
            std::vector<double> bands;
            for (const char* band : Bands)
                bands.push_back(Number(row.at(band)));
            EXPECT_NEAR(EnergySum(bands), Number(lwa), 1.0) << "LwA " << lwa;
            EXPECT_EQ(printed.RowEnd("A 声功率级 LwA (dB(A))"), lwa);
        }
        if (!k.noiseCaption.empty()) {
            EXPECT_EQ(printed.Beside(k.noiseCaption), lwa) << k.noiseCaption;
        }

        // Speed.
        EXPECT_NEAR(Number(printed.Beside("风机转速 (r/min)")), Number(row.at("转速")), 0.5);
        EXPECT_NEAR(Number(drawn("转速 (r/min)")), Number(row.at("转速")), 0.5);

        // Weight: the fan, its own motor where the fan's weight leaves it out, and every accessory,
        // each once. The list counts the fan in whole kilograms.
        double fanWeight = 0;
        if (printed.Shows("风机重量 (kg)")) {
            fanWeight = Number(printed.Beside("风机重量 (kg)"));
        } else {
            // A belt-driven sheet gives no weight: the catalogue's model does.
            classic::CFanSeries* series = nullptr;
            classic::CFanSubType* subType = nullptr;
            classic::CFanModel* catalogueModel = nullptr;
            auto& belt = static_cast<classic::CBeltSelection&>(*classic::GetSelectCal(&item));
            belt.FindCatalogueModel(&series, &subType, &catalogueModel);
            ASSERT_NE(catalogueModel, nullptr);
            fanWeight = catalogueModel->Weight();
        }
        ASSERT_GT(fanWeight, 0);
        EXPECT_NEAR(Number(row.at("重量")), fanWeight + recordMotorWeight + FittingsWeight(item), 0.5 + 1e-6);
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

// The axial sheet shows where the list's weight comes from: the fan's weight, its motor's (the
// motor the sheet names, at its weight in the motor tables) and their sum, in both languages; the
// equipment list gives the fan that sum with its fittings.
TEST_F(DocumentsOfOneFan, TheAxialSheetAddsTheMotorsWeightToTheFansAsTheListDoes)
{
    struct Captions {
        const char* language;
        const char* motorName;
        const char* fan;
        const char* motor;
        const char* total;
    };
    const Captions languages[] = {
        {"cn", "电机型号", "风机重量 (kg)", "电机重量 (kg)", "总重量 (kg)"},
        {"en", "Motor type", "Fan weight (kg)", "Motor weight (kg)", "Total weight (kg)"},
    };
    for (const Captions& c : languages) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        Project().Items.Clear();
        FanSelItem& item = AddSelectedItem(Duties[2], "EF-07");
        std::unique_ptr<CMVQReport> sheet = COutputReport().CreateDataSheet(item);
        ASSERT_TRUE(sheet);
        const report::Document doc = sheet->GridReport->Generate(report::OutputKind::Export);
        ASSERT_FALSE(doc.pages.empty());
        const PrintedSheet printed(doc.pages[0]);
        const std::optional<TableMotor> named = FindTableMotor(printed.Beside(c.motorName));
        ASSERT_TRUE(named) << printed.Beside(c.motorName);
        const double fan = Number(printed.Beside(c.fan));
        ASSERT_GT(fan, 0);
        EXPECT_NEAR(Number(printed.Beside(c.motor)), named->motor->Weight, 0.005) << printed.Beside(c.motor);
        const double total = Number(printed.Beside(c.total));
        EXPECT_NEAR(total, fan + named->motor->Weight, 0.05) << printed.Beside(c.total);
        if (std::string(c.language) == "cn") {
            ASSERT_NO_FATAL_FAILURE(ExportLists("axial"));
            if (HasFatalFailure())
                return;
            EXPECT_NEAR(Number(row.at("重量")), total + FittingsWeight(item), 0.5 + 1e-6);
        }
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

} // namespace
