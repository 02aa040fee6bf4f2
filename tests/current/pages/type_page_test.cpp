// The fan-type page on a real window offscreen, over a small catalogue given here: the tree as the
// product line and the catalogue make it, the tick rules as the user clicks, and what the
// selection command reads from the ticks.
#include "common/catalogue/CatalogueLayout.h"
#include "controls/CheckTreeView.h"
#include "current/GlobalData.h"
#include "current/TypeUnit.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Dialogs.h"
#include "project/FanSelItem.h"
#include "project/RecordText.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/ScopedTable.h"

#include <QLabel>
#include <QTextEdit>

#include <memory>

namespace {

using testsupport::Column;
using testsupport::ScopedTable;
using Paths = std::vector<std::string>;

// Uses U1 to U3; fan types T1 to T7 (T3 switched off, T4 for engineering fans only, T6 a first fan
// type without series); series S1 (models A and B), S2, S3, S4, S5 (models X and an empty one).
ScopedTable Uses()
{
    // Each use is labelled by cn_name in a "cn" run and by en_name in an "en" run. U1 names the
    // picture use1, which no test writes to the folder, so clicking Vent shows its text without a
    // picture.
    return ScopedTable(catalogue::SlotUseCategories,
                       {{"code"}, {"cn_name"}, {"en_name"}, {"cn_introduction"}, {"en_introduction"}, {"pic"}},
                       {{"U1", "Vent", "E-Vent", "通风用途", "Ventilation use", "use1"},
                        {"U2", "Smoke", "E-Smoke", "排烟用途", "Smoke use", ""},
                        {"U3", "Other", "E-Other", "", "", ""}});
}

ScopedTable Types()
{
    return ScopedTable(catalogue::SlotSelectionEntries,
                       {{"usecode"}, {"code"}, {"type", CT_INT}, {"motor_type"}, {"enable", CT_INT}, {"cn_name"},
                        {"en_name"}, {"cn_introduction"}, {"pic"}},
                       {{"U1", "T1", "2", "ptdj", "1", "Centrifugal", "E-Centrifugal", "离心风机介绍", "type1"},
                        {"U1", "T2", "0", "fbdj", "1", "Axial", "E-Axial", "轴流风机介绍", ""},
                        {"U1", "T3", "2", "ptdj", "0", "Off", "E-Off", "", ""},
                        {"U1", "T4", "1", "ptdj", "1", "Engineering", "E-Engineering", "", ""},
                        {"U2", "T5", "2", "fbdj", "1", "SmokeFan", "E-SmokeFan", "", ""},
                        {"U3", "T6", "2", "ptdj", "0", "Empty", "E-Empty", "", ""},
                        {"U3", "T7", "2", "ptdj", "1", "Spare", "E-Spare", "", ""}});
}

ScopedTable Series()
{
    // sub holds the models, split at ';'. A series with models gets a standard-choice node first,
    // so "A;B" gives 缺省, A, B. "X;" ends in an empty model, and "缺省;Z" puts two nodes labelled 缺省
    // under S8. A series with an empty sub has no children.
    return ScopedTable(catalogue::SlotSeriesEntries, {{"ccode"}, {"name"}, {"sub"}, {"cn_introduction"}, {"pic"}},
                       {{"T1", "S1", "A;B", "S1系列介绍", ""},
                        {"T1", "S2", "", "S2系列介绍", ""},
                        {"T2", "S3", "", "", ""},
                        {"T4", "S4", "", "", ""},
                        {"T5", "S5", "X;", "", ""},
                        {"T7", "S7", "", "", ""},
                        // A model that happens to carry the standard choice's label.
                        {"T7", "S8", "缺省;Z", "", ""},
                        // Labelled as the code of a fan type, to show that equal keys keep the text.
                        {"T2", "T1", "", "系列T1", ""}});
}

// Holds the catalogue tables, the program folder and the scripted dialogs for one test, and builds
// the page lazily on a host widget.
class TypePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard-choice label and other interface words come from this folder's language
        // config.
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        TheGlobalData().productLine = 0;
        TheGlobalData().languageCode = "cn";
        // lastIntroKey is static and would carry the last shown introduction from an earlier test.
        // That could stop the first label click here from replacing the text.
        TTypeUnit::lastIntroKey.clear();
    }
    void TearDown() override
    {
        // The page is a child of host, so it is destroyed here before host goes with the fixture.
        page.reset();
        TheGlobalData().productLine = 0;
        TheGlobalData().languageCode = "cn";
    }

    // Built on first use so a test can first change the product line, language or tables, which
    // the page reads when it is built.
    TTypeUnit& Page()
    {
        if (!page) {
            host.resize(397, 700);
            page = std::make_unique<TTypeUnit>(&host);
            page->resize(host.size());
            // Every node is expanded so any path can be scrolled to and clicked without opening
            // parents.
            page->tv1->expandAll();
            host.show();
            // Lets the window lay out before clicks land on pixel positions.
            QApplication::processEvents();
        }
        return *page;
    }

    // A node by the labels on its way down, "Vent/Centrifugal/S1/A"; "#n" is the child at position n.
    QTreeWidgetItem* Node(const std::string& path)
    {
        // Walks the path one label at a time from the top level. The <= test parses a trailing '/'
        // as one empty last label. For "Smoke/SmokeFan/S5/" the last pass has start equal to the
        // size, so it looks for the empty-labelled model under S5.
        QTreeWidgetItem* node = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const QString label = QString::fromStdString(path.substr(start, end - start));
            const int count = node ? node->childCount() : Page().tv1->topLevelItemCount();
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* child = node ? node->child(i) : Page().tv1->topLevelItem(i);
                // The first match wins. Under S8 the label 缺省 therefore finds the standard choice
                // at position 0, and "#1" is needed to reach the model that carries the same
                // label.
                if (child->text(0) == label || label == "#" + QString::number(i))
                    next = child;
            }
            if (!next) {
                // Records a failure without stopping the test; callers that need the node check
                // for null.
                ADD_FAILURE() << "no node " << path;
                return nullptr;
            }
            node = next;
            start = end + 1;
        }
        return node;
    }

    void Tick(const std::string& path)
    {
        QTreeWidgetItem* node = Node(path);
        ASSERT_TRUE(node);
        // Scrolls first so the tick image is inside the viewport when the click lands.
        Page().tv1->scrollToItem(node);
        // Clicking the centre of the tick image toggles the tick. A click on the label text only
        // selects the node, as the introduction test relies on.
        controls_test::Click(Page().tv1->viewport(), Page().tv1->NodeImageRect(node).center());
    }

    static void Walk(QTreeWidgetItem* node, const std::string& prefix, Paths& out, bool tickedOnly)
    {
        const std::string path = prefix + node->text(0).toStdString();
        // Image index 1 counts as ticked. The walk is pre-order, so paths come out in tree order,
        // matching the expected lists.
        if (!tickedOnly || TCheckTreeView::ImageIndex(node) == 1)
            out.push_back(path);
        for (int i = 0; i < node->childCount(); ++i)
            Walk(node->child(i), path + "/", out, tickedOnly);
    }
    Paths Nodes(bool tickedOnly)
    {
        Paths out;
        for (int i = 0; i < Page().tv1->topLevelItemCount(); ++i)
            Walk(Page().tv1->topLevelItem(i), "", out, tickedOnly);
        return out;
    }
    Paths Ticked() { return Nodes(true); }

    // "use|type|motor" as the selection command reads them.
    std::string Checked()
    {
        // The "?" and "none" seeds show what GetCheckedSeries overwrites. With nothing ticked it
        // gives "||none": use and type come back empty and the motor is left as it was.
        std::string use = "?", type = "?", motor = "none";
        Page().GetCheckedSeries(use, type, motor);
        return use + "|" + type + "|" + motor;
    }
    // "use|type|S1[A,B];S2;" as the item stores them.
    static std::string Choice(FanSelItem& item)
    {
        std::string text = item.useCode + "|" + item.fanTypeCode + "|";
        for (int i = 0; i < item.series.Count(); ++i) {
            SerieName* s = item.series.Get(i);
            text += s->name;
            // Brackets appear whenever there is at least one model, so a lone empty model gives
            // "S5[]".
            if (s->modelNames.Count() > 0) {
                text += "[";
                for (int m = 0; m < s->modelNames.Count(); ++m)
                    text += (m ? "," : "") + s->modelNames.Get(m);
                text += "]";
            }
            text += ";";
        }
        return text;
    }
    std::string Stored()
    {
        FanSelItem item;
        // The "old" seeds show which fields a store overwrites. In the "old||" cases the use code
        // is left alone while the fan type and series are cleared.
        item.useCode = "old";
        item.fanTypeCode = "old";
        Page().StoreTypeChoice(item);
        return Choice(item);
    }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    // Messages are recorded in dialogs->shown instead of being displayed, so tests can count and
    // read them.
    platform::ScopedScriptedDialogs dialogs;
    // These tables are members built before host and page, so they are in place whenever Page()
    // first builds the tree.
    ScopedTable uses = Uses();
    ScopedTable types = Types();
    ScopedTable series = Series();
    QWidget host;
    // Declared after host, so even without TearDown it would be destroyed before its parent.
    std::unique_ptr<TTypeUnit> page;
};

} // namespace

TEST_F(TypePageTest, TheTreeShowsWhatTheProductLineOffers)
{
    // "Vent/Off" has no children, and the Axial series labelled T1 sits beside S3. S5 ends in an
    // empty label. S8 shows the standard choice and the model 缺省 under the same text.
    const Paths airConditioning = {
        "Vent", "Vent/Centrifugal", "Vent/Centrifugal/S1", "Vent/Centrifugal/S1/缺省", "Vent/Centrifugal/S1/A",
        "Vent/Centrifugal/S1/B", "Vent/Centrifugal/S2", "Vent/Axial", "Vent/Axial/S3", "Vent/Axial/T1", "Vent/Off",
        "Smoke", "Smoke/SmokeFan", "Smoke/SmokeFan/S5", "Smoke/SmokeFan/S5/缺省", "Smoke/SmokeFan/S5/X",
        "Smoke/SmokeFan/S5/", "Other", "Other/Empty", "Other/Spare", "Other/Spare/S7", "Other/Spare/S8",
        "Other/Spare/S8/缺省", "Other/Spare/S8/缺省", "Other/Spare/S8/Z"};
    EXPECT_EQ(Nodes(false), airConditioning);
    EXPECT_TRUE(Ticked().empty());
    EXPECT_TRUE(Page().tv1->topLevelItem(0)->isExpanded());

    // Engineering fans: the type-0 fan type goes, the type-1 one comes; type 2 stays.
    page.reset();
    TheGlobalData().productLine = 1;
    const Paths engineering = Nodes(false);
    EXPECT_EQ(std::count(engineering.begin(), engineering.end(), "Vent/Axial"), 0);
    EXPECT_EQ(std::count(engineering.begin(), engineering.end(), "Vent/Engineering/S4"), 1);
    EXPECT_EQ(std::count(engineering.begin(), engineering.end(), "Vent/Centrifugal"), 1);
}

TEST_F(TypePageTest, NamesComeInTheLanguageOfTheRun)
{
    // The config is written, reloaded and the language set before the first Page() call, because
    // labels are read when the tree is built.
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    TheGlobalData().languageCode = "en";
    EXPECT_EQ(Page().defaultText, "Default");
    EXPECT_TRUE(Node("E-Vent/E-Centrifugal/S1/Default"));
    ASSERT_NO_FATAL_FAILURE(Tick("E-Vent"));
    // Ticking only the use still yields T1 and its motor, since a use ticks its first fan type.
    EXPECT_EQ(Checked(), "U1|T1|ptdj");
}

// Each case starts from an untouched tree and clicks the tick boxes in order.
struct TickCase {
    std::string name;
    Paths clicks;
    Paths ticked;
    std::string checked; // use|type|motor
    std::string stored;  // use|type|series
};

class TickRules : public TypePageTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickRules, KeepTheTreeConsistent)
{
    const TickCase& c = GetParam();
    // ASSERT_NO_FATAL_FAILURE stops at the first click whose node is missing, so later checks do
    // not run on a partial sequence.
    for (const std::string& click : c.clicks)
        ASSERT_NO_FATAL_FAILURE(Tick(click));
    EXPECT_EQ(Ticked(), c.ticked);
    EXPECT_EQ(Checked(), c.checked);
    EXPECT_EQ(Stored(), c.stored);
    // No case may raise a message dialog.
    EXPECT_TRUE(dialogs->shown.empty());
}

// S1 is ticked with its standard choice but not A or B. S2 has no models, so it has no children to
// tick.
const Paths CentrifugalTicked = {"Vent", "Vent/Centrifugal", "Vent/Centrifugal/S1", "Vent/Centrifugal/S1/缺省",
                                 "Vent/Centrifugal/S2"};

// Type reads -1 whenever a ticked fan type has any series left unticked, while the stored item
// still gets the real code. CaseName turns each sentence into the test name.
INSTANTIATE_TEST_SUITE_P(
    TypePage, TickRules,
    ::testing::Values(
        TickCase{"a use ticks its first fan type with all its series and their standard choice",
                 {"Vent"}, CentrifugalTicked, "U1|T1|ptdj", "U1|T1|S1;S2;"},
        TickCase{"a fan type ticks its use and all its series",
                 {"Vent/Centrifugal"}, CentrifugalTicked, "U1|T1|ptdj", "U1|T1|S1;S2;"},
        TickCase{"a series ticks its fan type and use; the others of the fan type stay unticked",
                 {"Vent/Centrifugal/S2"},
                 {"Vent", "Vent/Centrifugal", "Vent/Centrifugal/S2"},
                 "U1|-1|ptdj",
                 "U1|T1|S2;"},
        TickCase{"one series unticked: the fan type reads -1, the item keeps the real code",
                 {"Vent", "Vent/Centrifugal/S1"},
                 {"Vent", "Vent/Centrifugal", "Vent/Centrifugal/S2"},
                 "U1|-1|ptdj",
                 "U1|T1|S2;"},
        TickCase{"the last series unticked unticks its fan type and use",
                 {"Vent", "Vent/Centrifugal/S1", "Vent/Centrifugal/S2"}, {}, "||none", "old||"},
        TickCase{"another fan type of the use takes the tick",
                 {"Vent", "Vent/Axial"},
                 {"Vent", "Vent/Axial", "Vent/Axial/S3", "Vent/Axial/T1"},
                 "U1|T2|fbdj",
                 "U1|T2|S3;T1;"},
        TickCase{"a fan type of another use unticks the first use and its subtree",
                 {"Vent", "Smoke/SmokeFan"},
                 {"Smoke", "Smoke/SmokeFan", "Smoke/SmokeFan/S5", "Smoke/SmokeFan/S5/缺省"},
                 "U2|T5|fbdj",
                 "U2|T5|S5;"},
        TickCase{"another use unticks the first",
                 {"Vent", "Smoke"},
                 {"Smoke", "Smoke/SmokeFan", "Smoke/SmokeFan/S5", "Smoke/SmokeFan/S5/缺省"},
                 "U2|T5|fbdj",
                 "U2|T5|S5;"},
        TickCase{"a model unticks the standard choice and is stored",
                 {"Vent", "Vent/Centrifugal/S1/B"},
                 {"Vent", "Vent/Centrifugal", "Vent/Centrifugal/S1", "Vent/Centrifugal/S1/B", "Vent/Centrifugal/S2"},
                 "U1|T1|ptdj",
                 "U1|T1|S1[B];S2;"},
        TickCase{"the standard choice ticked again unticks the models",
                 {"Vent", "Vent/Centrifugal/S1/B", "Vent/Centrifugal/S1/A", "Vent/Centrifugal/S1/缺省"},
                 CentrifugalTicked,
                 "U1|T1|ptdj",
                 "U1|T1|S1;S2;"},
        TickCase{"several models are stored in tree order",
                 {"Vent/Centrifugal/S1/B", "Vent/Centrifugal/S1/A"},
                 {"Vent", "Vent/Centrifugal", "Vent/Centrifugal/S1", "Vent/Centrifugal/S1/A", "Vent/Centrifugal/S1/B"},
                 "U1|-1|ptdj",
                 "U1|T1|S1[A,B];"},
        TickCase{"the standard choice unticked as the last model unticks everything above",
                 {"Vent/Centrifugal/S1/缺省", "Vent/Centrifugal/S1/缺省"}, {}, "||none", "old||"},
        TickCase{"an empty model label is a model of its own",
                 {"Smoke/SmokeFan/S5/"},
                 {"Smoke", "Smoke/SmokeFan", "Smoke/SmokeFan/S5", "Smoke/SmokeFan/S5/"},
                 "U2|T5|fbdj",
                 "U2|T5|S5[];"},
        TickCase{"a fan type without series never holds a tick", {"Vent/Off"}, {}, "||none", "old||"},
        TickCase{"the standard choice is the first model node, not its label",
                 {"Other/Spare/S8/#1"},
                 {"Other", "Other/Spare", "Other/Spare/S8", "Other/Spare/S8/缺省"},
                 "U3|-1|ptdj",
                 "U3|T7|S8[缺省];"},
        TickCase{"a model labelled as the standard choice gives way to it",
                 {"Other/Spare/S8/#1", "Other/Spare/S8/#0"},
                 {"Other", "Other/Spare", "Other/Spare/S8", "Other/Spare/S8/缺省"},
                 "U3|-1|ptdj",
                 "U3|T7|S8;"},
        TickCase{"a use whose first fan type has no series stays alone",
                 {"Other"}, {"Other"}, "U3||none", "U3||"}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return controls_test::CaseName(info.param.name); });

// The ticks into an item, the item through its stored record, and what the selection run reads.
TEST_F(TypePageTest, TheChoiceSurvivesTheItemsRecord)
{
    // The use ticks T1 with S1 and S2, and the two model clicks then replace S1's standard choice
    // by B and A.
    ASSERT_NO_FATAL_FAILURE(Tick("Vent"));
    ASSERT_NO_FATAL_FAILURE(Tick("Vent/Centrifugal/S1/B"));
    ASSERT_NO_FATAL_FAILURE(Tick("Vent/Centrifugal/S1/A"));
    FanSelItem item;
    Page().StoreTypeChoice(item);
    project::RecordWriter out;
    ASSERT_TRUE(item.Write(out));
    platform::ByteReader in(out.Bytes());
    FanSelItem back;
    // The item is written to bytes and read back, so the comparison checks the record round trip
    // and not the page.
    ASSERT_TRUE(back.Read(in, 6));
    EXPECT_EQ(Choice(back), "U1|T1|S1[A,B];S2;");
    // What the selection run reads: the models of a series in brackets, a bare series for all.
    EXPECT_EQ(back.GetSeriesListText(), "S1[A,B,];S2;;");

    // A second store replaces the first choice instead of adding to it.
    ASSERT_NO_FATAL_FAILURE(Tick("Vent/Axial"));
    // back already holds S1 and S2 from the record. The expected text shows they are dropped
    // rather than kept beside S3 and T1.
    Page().StoreTypeChoice(back);
    EXPECT_EQ(Choice(back), "U1|T2|S3;T1;");
}

TEST_F(TypePageTest, TheMotorTypeStaysWhenNoFanTypeIsTicked)
{
    // Use and type start empty and the motor starts as "kept", so the result shows which outputs
    // the call touches with no fan type ticked.
    std::string use, type, motor = "kept";
    Page().GetCheckedSeries(use, type, motor);
    EXPECT_EQ(use + "|" + type + "|" + motor, "||kept");
}

TEST_F(TypePageTest, TheIntroductionFollowsTheSelectedNode)
{
    // Only type1.bmp is written, at 40 by 30. T1 is the only node whose picture exists, and the
    // size check below confirms the file was loaded.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.File("lib/img/pic/type1.bmp")), "BMP"));
    TTypeUnit& page = Page();
    const auto shown = [&](const std::string& path) {
        QTreeWidgetItem* node = Node(path);
        page.tv1->scrollToItem(node);
        const QRect label = page.tv1->visualItemRect(node);
        // Two pixels inside the right edge of the label lies away from the tick image, so the
        // click selects the node without ticking it.
        controls_test::Click(page.tv1->viewport(), QPoint(label.right() - 2, label.center().y()));
        return page.redt1->toPlainText().toStdString() + (page.img1->isVisible() ? " +picture" : "");
    };
    EXPECT_EQ(shown("Vent"), "通风用途");
    EXPECT_EQ(shown("Vent/Centrifugal"), "离心风机介绍 +picture");
    EXPECT_EQ(page.img1->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(shown("Vent/Centrifugal/S1"), "S1系列介绍");
    EXPECT_EQ(shown("Vent/Centrifugal/S1/B"), "S1系列介绍");
    EXPECT_EQ(shown("Smoke"), "排烟用途");
    // A fan type, then a series labelled as its code: the same key, so the text stays.
    EXPECT_EQ(shown("Vent/Centrifugal"), "离心风机介绍 +picture");
    // This series' code T1 equals the fan type's code, so the introduction key stays the same and
    // the earlier text and picture remain.
    EXPECT_EQ(shown("Vent/Axial/T1"), "离心风机介绍 +picture");
    // No row, no text and no picture.
    EXPECT_EQ(shown("Other/Spare/S7"), "");
    // A picture named but not there.
    EXPECT_EQ(shown("Vent"), "通风用途");
    // Clicks on labels tick nothing.
    EXPECT_TRUE(Ticked().empty());
}

// The broken table is declared before the first Page() call, so the tree is built from these rows
// instead of the fixture's fan types.
TEST_F(TypePageTest, AnUnreadableRowEndsTheTreeThereAndKeepsThePage)
{
    // The fan types lack "enable": the first listed fan type is made, then its getter fails.
    ScopedTable broken(catalogue::SlotSelectionEntries,
                       {{"usecode"}, {"code"}, {"type", CT_INT}, {"motor_type"}, {"cn_name"}},
                       {{"U1", "T1", "2", "ptdj", "Centrifugal"}, {"U1", "T2", "2", "ptdj", "Axial"}});
    // Building stops at the failing row: neither the second fan type nor the other uses get nodes.
    EXPECT_EQ(Nodes(false), (Paths{"Vent", "Vent/Centrifugal"}));
    // Exactly one message, so the failure is reported once and not once per row.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "字段enable不存在");
    // The page goes on: the fan type cannot hold a tick, its use can.
    ASSERT_NO_FATAL_FAILURE(Tick("Vent"));
    EXPECT_EQ(Ticked(), (Paths{"Vent"}));
}
