// The shipped sample catalogue as a new user meets it: every series it names has fans to select,
// every variant offered fits the project's supply, the belt-driven fans' speed lines rise evenly and
// their efficiency lines are whole, every motor a model row names has that row's power and poles, and
// every fan kind finds a fan in the middle of its range, by hand and by the smart button, whose data
// sheet shows a value in every field it fills.
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/OutputReport.h"
#include "current/SmartSetUnit.h"
#include "current/WorkbenchPages.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ModalDriver.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/MotorTag.h"

#include <QApplication>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

using norvo4_test::ModalDriver;
using testsupport::ParseMotorTag;

namespace {

const CMyTable& Table(int slot) { return TheDataMgr().Table(slot); }

// The table of the models a series of that calculation type is selected from.
int ModelSlot(int calcType)
{
    constexpr int tables[] = {catalogue::SlotBeltModels, catalogue::SlotDirectModels, catalogue::SlotAxialPerformance,
                             catalogue::SlotPipeModels, catalogue::SlotRoofModels};
    return calcType >= 0 && calcType < 5 ? tables[calcType] : -1;
}

const CMyRecord* SeriesEntry(std::string_view name)
{
    return project::FirstRecord(catalogue::SlotSeriesEntries, "name", {name});
}

std::vector<const CMyRecord*> ModelRows(const CMyRecord& entry)
{
    const int slot = ModelSlot(entry.GetInt("caltype"));
    std::vector<const CMyRecord*> out;
    if (slot < 0)
        return out;
    CMyList<CMyRecord> rows(false);
    Table(slot).Select(&rows, entry.GetText("name_r"));
    for (int i = 0; i < rows.Count(); ++i)
        out.push_back(rows.Get(i));
    return out;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = std::min(text.find(separator, from), text.size());
        if (at > from)
            out.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    return out;
}

// The series a handbook names under its title ("KT4-72、KT11-74 系列 · ...").
std::vector<std::string> HandbookSeries(const std::string& handbook)
{
    std::string xml;
    if (!platform::ReadWholeFile(NORVO4_DIR "/lib/data/" + handbook + ".grf", xml))
        return {};
    std::smatch m;
    if (!std::regex_search(xml, m, std::regex(">([^<>]*) 系列 · ")))
        return {};
    return Split(m[1].str(), "、");
}

// A text that shows the number 0, with at most a unit behind it ("0", "0.00 m/s").
bool IsZero(const std::string& text)
{
    std::size_t used = 0;
    const double value = platform::CStrtod(text, &used);
    return used > 0 && value == 0 && (used == text.size() || text[used] == ' ');
}

// What a box of the sheet shows for a parameter.
std::string Shown(CMVQReport& sheet, const std::string& name)
{
    report::Parameter* p = sheet.GridReport->ParameterByName(name);
    return p ? p->DisplayText() : "<not declared>";
}

// The parameters a sheet template places on its first page.
std::set<std::string> PlacedParameters(CMVQReport& sheet)
{
    std::set<std::string> names;
    const std::regex parameter(R"(\$\{(\w+)\})");
    for (const report::Box& box : sheet.GridReport->GetTemplate().reportHeader.boxes)
        for (std::sregex_iterator it(box.text.begin(), box.text.end(), parameter), end; it != end; ++it)
            names.insert((*it)[1].str());
    return names;
}

// The fan-type tree with nothing ticked: the smart button needs no choice of it.
class UnusedTypePage : public QWidget, public TypePageInterface {
public:
    explicit UnusedTypePage(QWidget* parent) : QWidget(parent) { setObjectName("TypeUnit"); }
    void GetCheckedSeries(std::string&, std::string&, std::string&) override {}
    void StoreTypeChoice(FanSelItem&) override {}
};

class SampleCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }
    void SetUp() override
    {
        namespace fs = std::filesystem;
        report::SetTraceSink([](const std::string&) {});
        fs::copy(NORVO_SOURCE_DIR "/data/norvo4/lib/Report", folder.Path() + "lib/Report", fs::copy_options::recursive);
        fs::create_directories(folder.Path() + "lib/data");
        fs::copy(NORVO4_DIR "/lib/data/dxf", folder.Path() + "lib/data/dxf", fs::copy_options::recursive);
        fs::copy_file(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml",
                      folder.Path() + "lib/data/resultconfig.xml");
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        settings.runStamp = "56";
        settings.innerMode = true;
        settings.curvePicturePath = folder.Path() + "drawline.bmp";
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        TheGlobalData().languageCode = "cn";
        TTMVQPreviewForm_5::ResetRunOptions();
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog))
                for (const report::DocumentPart& part : preview->GRPrintViewer1->GetDocument().parts)
                    previewedParts.push_back(part.title);
            return dialog.result();
        });
        // The outline box gets a plain picture: the drawings are another test's matter.
        previousMaker = SetOutlinePictureMaker([this](FanSelItem&, int width, int height) {
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(QColor(30, 90, 160));
            const std::string path = folder.Path() + "lib/data/dxf/tmpshow.bmp";
            return picture.save(QString::fromStdString(path), "BMP") ? path : std::string();
        });
        SetWorkbenchPageMaker(WorkbenchPage::Type, [](QWidget* sheet, TDgvUnit&) { return new UnusedTypePage(sheet); });
        Project().NewUntitled(); // the brands of the sample's motor parts
        Project().projectName = "滨江大厦通风工程";
        Project().createTime = 45366.75;
        host.resize(1010, 560);
    }
    void TearDown() override
    {
        DestroyDgvUnit();
        SetWorkbenchPageMaker(WorkbenchPage::Type, {});
        SetOutlinePictureMaker(std::move(previousMaker));
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
        Project().NewUntitled();
        report::SetTraceSink(nullptr);
    }

    static FanSelProject& Project() { return TheFanSelProject(); }

    // A project item of the fan type for the duty, every series of the type ticked as the fan-type
    // page ticks a whole type.
    static std::unique_ptr<FanSelItem> Item(const char* typeCode, double flow, double pressure)
    {
        auto item = std::make_unique<FanSelItem>(1, 1, flow, 0, 0, pressure, 0);
        item->useCode = "ptfj";
        item->motorType = "ptdj";
        item->fanTypeCode = typeCode;
        item->tagNo = std::string("F-") + typeCode;
        item->remark = "样本";
        CMyList<CMyRecord> entries(false);
        project::SelectRecords(entries, catalogue::SlotSeriesEntries, {}, {typeCode});
        for (int i = 0; i < entries.Count(); ++i) {
            auto* s = new SerieName;
            s->name = entries.Get(i)->GetText("name");
            item->series.Add(s);
        }
        return item;
    }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    OutlinePictureMaker previousMaker;
    std::vector<std::string> previewedParts;
    QWidget host;
};

TEST_F(SampleCatalogueTest, EverySeriesTheCatalogueNamesHasFansToSelect)
{
    struct Source {
        const char* what;
        int slot;
        const char* seriesField;
        const char* codeField; // the fan type the row names the series for, if it names one
    };
    const Source sources[] = {
        {"smart series by fan type", catalogue::SlotSmartByCode, "series", "code"},
        {"smart series by duty", catalogue::SlotSmartByFlow, "series", nullptr},
        {"series offered by a fan type", catalogue::SlotCategorySeries, "Series", "Category"},
        {"series list of a fan type", catalogue::SlotSeriesEntries, "name", "ccode"},
        {"motors of a series", catalogue::SlotSeriesMotors, "Series", nullptr},
    };
    struct Named {
        std::string where, series, typeCode;
    };
    std::vector<Named> named;
    for (const Source& source : sources) {
        const CMyTable& table = Table(source.slot);
        ASSERT_GT(table.RecordCount(), 0) << source.what;
        for (int i = 0; i < table.RecordCount(); ++i) {
            const CMyRecord& row = *table.RecordAt(i);
            for (const std::string& series : Split(row.GetText(source.seriesField), ";"))
                named.push_back({source.what, series, source.codeField ? row.GetText(source.codeField) : ""});
        }
    }
    const CMyTable& types = Table(catalogue::SlotSelectionEntries);
    std::set<std::string> handbooks;
    for (int i = 0; i < types.RecordCount(); ++i) {
        const CMyRecord& type = *types.RecordAt(i);
        const std::string handbook = type.GetText("cn_handbook");
        if (!handbooks.insert(handbook).second)
            continue;
        const std::vector<std::string> series = HandbookSeries(handbook);
        EXPECT_FALSE(series.empty()) << handbook;
        for (const std::string& s : series)
            named.push_back({"handbook " + handbook, s, type.GetText("code")});
    }

    for (const Named& n : named) {
        SCOPED_TRACE(n.where + ": " + n.series);
        const CMyRecord* entry = SeriesEntry(n.series);
        ASSERT_NE(entry, nullptr);
        if (!n.typeCode.empty()) {
            EXPECT_EQ(entry->GetText("ccode"), n.typeCode);
        }
        EXPECT_FALSE(ModelRows(*entry).empty());
    }
}

// A 220 V variant runs on the single-phase supply, any other on the three-phase one; the
// belt-driven fans take their motor's supply from the project itself.
TEST_F(SampleCatalogueTest, EveryVariantOfferedFitsTheProjectsSupply)
{
    struct Kind {
        const char* typeCode;
        double flow, pressure;
        int voltSlot, frequencySlot;
    };
    const Kind kinds[] = {
        {"0102", 4000, 600, 8, 9}, {"0103", 12000, 200, 8, 9}, {"0104", 1500, 300, 8, 9}, {"0105", 6000, 250, 5, 6}};
    for (int singlePhase : {0, 1})
        for (int threePhase : {0, 1}) {
            Project().singlePhaseFrequencyIndex = singlePhase;
            Project().threePhaseFrequencyIndex = threePhase;
            const int singleHz = singlePhase ? 60 : 50;
            const int threeHz = threePhase ? 60 : 50;
            for (const Kind& k : kinds) {
                SCOPED_TRACE(std::string(k.typeCode) + " at " + std::to_string(singleHz) + "/" + std::to_string(threeHz) + " Hz");
                auto item = Item(k.typeCode, k.flow, k.pressure);
                item->Select();
                for (int i = 0; i < item->results.GetCount(); ++i) {
                    const CResultRecord& c = *item->results.GetItem(i);
                    const double volt = c.values[k.voltSlot];
                    EXPECT_TRUE(volt == 220 || volt == 380) << c.Text(9) << ": " << volt;
                    EXPECT_EQ(c.values[k.frequencySlot], volt == 220 ? singleHz : threeHz) << c.Text(9);
                }
            }
        }
}

// A model name is its series' template over the candidate's texts: every text the template names
// has something to show, on every supply, so no name reads "…型直联风机()".
TEST_F(SampleCatalogueTest, EveryModelNameTemplateNamesOnlyTextsTheCandidatesHold)
{
    struct Kind {
        const char* typeCode;
        double flow, pressure;
    };
    const Kind kinds[] = {{"0101", 6000, 600}, {"0102", 4000, 600}, {"0103", 12000, 200}, {"0104", 1500, 300},
                          {"0105", 6000, 250}};
    static const std::regex textToken(R"(\[S([0-9])\])");
    std::set<std::string> seriesMet;
    for (int singlePhase : {0, 1})
        for (int threePhase : {0, 1}) {
            Project().singlePhaseFrequencyIndex = singlePhase;
            Project().threePhaseFrequencyIndex = threePhase;
            for (const Kind& k : kinds) {
                SCOPED_TRACE(std::string(k.typeCode) + " supply " + std::to_string(singlePhase) + "/" +
                             std::to_string(threePhase));
                auto item = Item(k.typeCode, k.flow, k.pressure);
                item->Select();
                for (int i = 0; i < item->results.GetCount(); ++i) {
                    const CResultRecord& c = *item->results.GetItem(i);
                    const CMyRecord* entry = SeriesEntry(c.Text(8));
                    ASSERT_NE(entry, nullptr) << c.Text(8);
                    seriesMet.insert(c.Text(8));
                    const std::string nameTemplate = entry->GetText("nametype");
                    for (std::sregex_iterator t(nameTemplate.begin(), nameTemplate.end(), textToken), end; t != end; ++t)
                        EXPECT_FALSE(c.Text(std::stoi((*t)[1])).empty())
                            << c.Text(8) << " " << c.Text(1) << ": " << (*t)[0] << " of " << nameTemplate << " gives \""
                            << c.Text(9) << "\"";
                }
            }
        }
    EXPECT_TRUE(seriesMet.count("KD-11 直联")) << "the duties reach the direct-driven fans with Chinese names";
}

TEST_F(SampleCatalogueTest, BeltDrivenSpeedLinesRiseEvenlyToTheMaximumSpeedAndEfficiencyLinesRiseAndFall)
{
    const CMyTable& models = Table(catalogue::SlotBeltModels);
    ASSERT_GT(models.RecordCount(), 0);
    for (int i = 0; i < models.RecordCount(); ++i) {
        const CMyRecord& m = *models.RecordAt(i);
        SCOPED_TRACE(m.GetText("Series") + " " + m.GetText("ModelName"));
        std::vector<double> speeds, efficiencies;
        for (int n = 1; n <= 20 && m.GetDouble("SameSpedLineData" + std::to_string(n)) != 0; ++n)
            speeds.push_back(m.GetDouble("SameSpedLineData" + std::to_string(n)));
        for (int n = 1; n <= 20 && m.GetDouble("SameEffLineData" + std::to_string(n)) != 0; ++n)
            efficiencies.push_back(m.GetDouble("SameEffLineData" + std::to_string(n)));
        ASSERT_GE(speeds.size(), 2u);
        EXPECT_TRUE(std::is_sorted(speeds.begin(), speeds.end(), std::less_equal<>())) << "speeds rise";
        EXPECT_EQ(speeds.back(), m.GetFloat("MaxSped"));
        // Evenly spaced up to the maximum: no gap wider than the others by more than the rounding
        // of the listed speeds to 10 r/min.
        double narrowest = speeds.back(), widest = 0;
        for (std::size_t n = 1; n < speeds.size(); ++n) {
            narrowest = std::min(narrowest, speeds[n] - speeds[n - 1]);
            widest = std::max(widest, speeds[n] - speeds[n - 1]);
        }
        EXPECT_LE(widest - narrowest, 10) << "speed lines " << ::testing::PrintToString(speeds);
        // The rising side, then the falling side: one peak, inside the list.
        const auto peak = std::max_element(efficiencies.begin(), efficiencies.end());
        ASSERT_NE(peak, efficiencies.end());
        EXPECT_NE(peak, efficiencies.begin());
        EXPECT_NE(peak + 1, efficiencies.end());
        EXPECT_TRUE(std::is_sorted(efficiencies.begin(), peak + 1));
        EXPECT_TRUE(std::is_sorted(peak + 1, efficiencies.end(), std::greater<>()));
    }
}

// A model row that names its motor names one of its own power and poles: the model's own motors
// (what the sheets and lists show of it) hold the name with that tag and a variant text of the
// frame the name gives, and where the motor table lists the same name, it lists it with that power
// and those poles; outline rows kept for one motor of the model name that motor. The tag is looked
// up by the variant text alone, so one variant text stands for one tag in every series. The rows of
// names that saved projects hold stay.
TEST_F(SampleCatalogueTest, EveryMotorAModelRowNamesHasThatRowsPowerAndPoles)
{
    const auto withoutHyphens = [](std::string text) {
        std::erase(text, '-');
        return text;
    };
    const CMyTable& outlines = Table(catalogue::SlotOutlineDrawings);
    const CMyTable& motors = Table(catalogue::SlotMotors);
    int named = 0;
    for (const int slot : {catalogue::SlotDirectModels, catalogue::SlotPipeModels}) {
        const CMyTable& models = Table(slot);
        for (int i = 0; i < models.RecordCount(); ++i) {
            const CMyRecord& m = *models.RecordAt(i);
            const std::string name = m.GetText("MotorName");
            if (name.empty())
                continue;
            ++named;
            // Whatever the tables store them as (a float, a double, an int).
            const double power = m.GetValuePtr("Power").NumberAt(0);
            const int poles = static_cast<int>(m.GetValuePtr("Pole").NumberAt(0));
            SCOPED_TRACE(m.GetText("Series") + " " + m.GetText("ModelName") + " " + platform::IntToStr(m.GetInt("Volt")) +
                         " V " + platform::IntToStr(m.GetInt("Frequency")) + " Hz: " + name);
            const CMyRecord* own = project::FirstRecord(catalogue::SlotSeriesMotors, {}, {m.GetText("Series"), name});
            ASSERT_NE(own, nullptr) << "no row among the models' own motors";
            double tagPower = 0;
            int tagPoles = 0;
            ASSERT_TRUE(ParseMotorTag(own->GetText("tag"), tagPower, tagPoles)) << own->GetText("tag");
            EXPECT_NEAR(tagPower, power, 1e-4) << own->GetText("tag");
            EXPECT_EQ(tagPoles, poles) << own->GetText("tag");
            // One frame: "YE3-100L2-4" is "100L2-4", "YSK-110-2" is "YSK110-2".
            EXPECT_TRUE(withoutHyphens(name).ends_with(withoutHyphens(own->GetText("specs")))) << own->GetText("specs");
            std::vector<std::string> outlineMotors;
            for (int j = 0; j < outlines.RecordCount(); ++j) {
                const CMyRecord& outline = *outlines.RecordAt(j);
                if (outline.GetText("fanmodel") == m.GetText("Series") + "_" + m.GetText("ModelName") &&
                    !outline.GetText("motormodel").empty())
                    outlineMotors.push_back(outline.GetText("motormodel"));
            }
            if (!outlineMotors.empty()) {
                EXPECT_NE(std::find(outlineMotors.begin(), outlineMotors.end(), name), outlineMotors.end())
                    << "outline rows of " << ::testing::PrintToString(outlineMotors);
            }
            for (int j = 0; j < motors.RecordCount(); ++j) {
                const CMyRecord& motor = *motors.RecordAt(j);
                if (motor.GetText("MotorName") != name)
                    continue;
                EXPECT_NEAR(motor.GetDouble("Power"), power, 1e-4) << "motor table, " << motor.GetText("tag");
                EXPECT_EQ(motor.GetInt("Pole"), poles) << "motor table, " << motor.GetText("tag");
            }
        }
    }
    EXPECT_GT(named, 0);

    const CMyTable& own = Table(catalogue::SlotSeriesMotors);
    std::map<std::string, std::string> tagOfSpecs;
    for (int i = 0; i < own.RecordCount(); ++i) {
        const CMyRecord& motor = *own.RecordAt(i);
        const auto known = tagOfSpecs.emplace(motor.GetText("specs"), motor.GetText("tag")).first;
        EXPECT_EQ(known->second, motor.GetText("tag")) << motor.GetText("Series") << " " << motor.GetText("specs");
    }
    for (const char* series : {"KD-11", "KD-11 直联"})
        for (const char* saved : {"YE3-90S-2", "YE3-100L-4"})
            EXPECT_NE(project::FirstRecord(catalogue::SlotSeriesMotors, {}, {series, saved}), nullptr) << series << " " << saved;
}

TEST_F(SampleCatalogueTest, EveryFanKindFindsAFanByHandAndByTheSmartButtonAndItsSheetShowsEveryValue)
{
    struct Kind {
        const char* typeCode;
        int kind;
        double flow, pressure; // in the middle of what the type's series cover
        // Fields the sheet may leave empty: the belt drive before a drive is saved, the model's own
        // motor where the catalogue names none (direct-driven fans for a single-phase supply; every
        // pipe fan names its built-in motor).
        std::set<std::string> mayBeEmpty;
    };
    const Kind kinds[] = {
        {"0101", 0, 6000, 600, {"ZV18", "ZV19", "ZV20", "ZV21", "ZV22"}},
        {"0102", 1, 4000, 600, {"ZV7"}},
        {"0103", 2, 12000, 200, {}},
        {"0104", 3, 1500, 300, {}},
        {"0105", 4, 6000, 250, {}},
    };
    std::vector<std::unique_ptr<FanSelItem>> byHand;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.typeCode);
        byHand.push_back(Item(k.typeCode, k.flow, k.pressure));
        ASSERT_TRUE(byHand.back()->Select());
        EXPECT_EQ(byHand.back()->GetKind(), k.kind);
        FanSelItem* smart = Item(k.typeCode, k.flow, k.pressure).release();
        smart->number = Project().NextFreeNumber();
        Project().items.Add(smart);
    }

    // Every item ticked, the smart button pressed: each gets its one best fan and its sheet.
    TDgvUnit& unit = ShowDgvUnit(&host);
    host.show();
    QApplication::processEvents();
    const int items = static_cast<int>(std::size(kinds));
    ASSERT_EQ(unit.lv1->RowCount(), items + 2);
    for (int r = 2; r < unit.lv1->RowCount(); ++r)
        ASSERT_TRUE(unit.lv1->SetCheckBoxState(1, r, true));
    {
        ModalDriver<TSmartSetForm> ok(
            [](TSmartSetForm& f) { controls_test::Click(f.ImageButtonOK, f.ImageButtonOK->rect().center()); });
        controls_test::Click(unit.bttIntellectS, unit.bttIntellectS->rect().center());
        ASSERT_EQ(ok.Shown(), 1);
    }
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
    for (int i = 0; i < items; ++i) {
        SCOPED_TRACE(kinds[i].typeCode);
        const FanSelItem& item = *Project().items.Get(i);
        EXPECT_EQ(item.results.GetCount(), 1);
        EXPECT_TRUE(item.HasSelectedResult());
        EXPECT_EQ(item.GetKind(), kinds[i].kind);
    }
    dialogs->answers = {platform::IDNO}; // no handbook pages
    ASSERT_TRUE(COutputReport().PreviewCheckedSheets());
    EXPECT_EQ(previewedParts.size(), static_cast<std::size_t>(items + 1)) << "the container and one sheet per item";

    for (int i = 0; i < items; ++i) {
        const Kind& k = kinds[i];
        for (FanSelItem* item : {byHand[static_cast<std::size_t>(i)].get(), Project().items.Get(i)}) {
            // An item without a fan has no sheet to look at: that is the fault itself.
            ASSERT_TRUE(item->HasSelectedResult()) << k.typeCode;
            SCOPED_TRACE(std::string(k.typeCode) + " " + item->GetModelName());
            auto sheet = COutputReport().CreateDataSheet(*item);
            ASSERT_TRUE(sheet);
            const std::set<std::string> placed = PlacedParameters(*sheet);
            ASSERT_GT(placed.size(), 10u);
            for (const std::string& name : placed) {
                const std::string shown = Shown(*sheet, name);
                EXPECT_TRUE(!shown.empty() || k.mayBeEmpty.count(name)) << name;
                EXPECT_FALSE(IsZero(shown)) << name << " = " << shown;
            }
            if (k.kind == 0) { // the highest speed of the fan is not below the speed it runs at
                EXPECT_GE(platform::CStrtod(Shown(*sheet, "ZV23")), platform::CStrtod(Shown(*sheet, "ZV12")));
            }
        }
    }
}

} // namespace
