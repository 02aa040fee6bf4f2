// The accessories page on the workbench over the sample catalogue: the motor chosen by part, brand
// and variant with pooled controls, the accessory tree's tick rules and what reaches the
// item's map, read back from the project file.
#include "tests/current/details/DetailPagesFixture.h"

#include "controls/CheckTreeView.h"
#include "controls/MyComboBox.h"
#include "current/DetailPages.h"
#include "tests/support/FormKeys.h"
#include "tests/support/ScopedTable.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QTreeWidgetItem>

#include <gmock/gmock.h>

#include <map>

using details_test::DetailPagesTest;

namespace {

// The map as "code=specs" texts in key order.
std::vector<std::string> MapTexts(const FanSelItem& item)
{
    std::vector<std::string> texts;
    for (const auto& [code, specs] : item.accessories.Items())
        texts.push_back(code + "=" + specs);
    return texts;
}

} // namespace

class PartsPageTest : public DetailPagesTest {
protected:
    TPartsUnit& ShowOnPartsPage(TDgvUnit& unit)
    {
        ClickButton(unit.btnSheet[2]);
        return *partsPage;
    }
    // The tree as "text:image" per node, depth first, children indented by two blanks.
    std::vector<std::string> Tree(const TPartsUnit& page)
    {
        std::vector<std::string> lines;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
            lines.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') + node->text(0).toStdString() + ":" +
                            std::to_string(TCheckTreeView::ImageIndex(node)));
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        for (int i = 0; i < page.tv1->topLevelItemCount(); ++i)
            walk(page.tv1->topLevelItem(i), 0);
        return lines;
    }
    QTreeWidgetItem* Node(const TPartsUnit& page, const std::string& text)
    {
        const auto found = page.tv1->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text;
        return found.isEmpty() ? nullptr : found[0];
    }
    // A click on the node's tick picture, as the user gives it.
    void Tick(TPartsUnit& page, const std::string& text)
    {
        QTreeWidgetItem* node = Node(page, text);
        ASSERT_NE(node, nullptr);
        page.tv1->scrollToItem(node);
        controls_test::Click(page.tv1->viewport(), page.tv1->NodeImageRect(node).center());
    }
    std::vector<QRadioButton*> VisibleRadios(const TPartsUnit& page, const QWidget* parent)
    {
        std::vector<QRadioButton*> radios;
        for (int i = 0; i < page.radiosInUse; ++i)
            if (page.radioPool[static_cast<std::size_t>(i)]->parentWidget() == parent)
                radios.push_back(page.radioPool[static_cast<std::size_t>(i)]);
        return radios;
    }
    std::vector<std::string> Captions(const std::vector<QRadioButton*>& radios)
    {
        std::vector<std::string> out;
        for (const QRadioButton* r : radios)
            out.push_back(r->text().toStdString() + (r->isChecked() ? "*" : ""));
        return out;
    }
    std::string ListCell(TDgvUnit& unit, const std::string& title)
    {
        const int col = unit.ResultView().ColumnOfTitle(title);
        return col < 0 ? std::string("(no column)") : List().Cells(col, List().Row());
    }
};

TEST_F(PartsPageTest, AccessoryTicksFollowTheRulesAndReachTheItemAndTheProjectFile)
{
    FanSelItem& item = AddItem();
    ASSERT_EQ(MapTexts(item), (std::vector<std::string>{"jzq=JZ-60"})) << "the must-have isolators of the selection";
    TDgvUnit& unit = OpenOnProject();
    TPartsUnit& page = ShowOnPartsPage(unit);

    // The guard fits no KT4-72 and is not shown; the isolators are ticked with their stored spec.
    EXPECT_EQ(Tree(page), (std::vector<std::string>{"其它配件:1", "  减振器:1", "    弹簧减振器JZ-60:1",
                                                    "    弹簧减振器JZ-120:0", "  软接头:0", "    帆布软接头:0"}));
    struct Step {
        const char* click;
        std::vector<std::string> ticks; // the images of the five nodes below the root, in tree order
        std::vector<std::string> map;
    };
    const Step steps[] = {
        // An ordinary accessory's spec ticks the accessory; unticked, both go.
        {"帆布软接头", {"1", "1", "0", "1", "1"}, {"jzq=JZ-60", "rjt=RJ-500"}},
        {"帆布软接头", {"1", "1", "0", "0", "0"}, {"jzq=JZ-60"}},
        // The other spec of the isolators replaces the first.
        {"弹簧减振器JZ-120", {"1", "0", "1", "0", "0"}, {"jzq=JZ-120"}},
        // Unticking a must-have's spec: the first comes back, in the tree and in the item.
        {"弹簧减振器JZ-120", {"1", "1", "0", "0", "0"}, {"jzq=JZ-60"}},
        // The must-have accessory itself cannot be unticked.
        {"减振器", {"1", "1", "0", "0", "0"}, {"jzq=JZ-60"}},
        // Ticking an accessory ticks its first spec. With a must-have shown the root stays ticked:
        // a click on it unticks every accessory but the must-haves.
        {"软接头", {"1", "1", "0", "1", "1"}, {"jzq=JZ-60", "rjt=RJ-500"}},
        {"其它配件", {"1", "1", "0", "0", "0"}, {"jzq=JZ-60"}},
        {"其它配件", {"1", "1", "0", "0", "0"}, {"jzq=JZ-60"}},
        {"软接头", {"1", "1", "0", "1", "1"}, {"jzq=JZ-60", "rjt=RJ-500"}},
    };
    const char* names[] = {"减振器", "弹簧减振器JZ-60", "弹簧减振器JZ-120", "软接头", "帆布软接头"};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        ASSERT_NO_FATAL_FAILURE(Tick(page, s.click));
        std::vector<std::string> ticks;
        for (const char* name : names)
            ticks.push_back(std::to_string(TCheckTreeView::ImageIndex(Node(page, name))));
        EXPECT_EQ(ticks, s.ticks);
        EXPECT_EQ(MapTexts(item), s.map);
    }

    // The project file keeps the map; the page shows it again after reading.
    const std::string path = folder.File("parts.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    Project().NewUntitled();
    unit.RefreshItemList();
    ASSERT_TRUE(Project().LoadFromFile(path));
    unit.RefreshItemList();
    EXPECT_EQ(MapTexts(*Project().items.Get(0)), (std::vector<std::string>{"jzq=JZ-60", "rjt=RJ-500"}));
    ShowOnPartsPage(unit);
    EXPECT_EQ(Tree(page), (std::vector<std::string>{"其它配件:1", "  减振器:1", "    弹簧减振器JZ-60:1",
                                                    "    弹簧减振器JZ-120:0", "  软接头:1", "    帆布软接头:1"}));
}

TEST_F(PartsPageTest, MotorChosenByPartBrandAndVariantWithReusedControls)
{
    FanSelItem& item = AddItem();
    TDgvUnit& unit = OpenOnProject();
    const std::string type = item.motorType, brand = item.motorBrand, specs = item.motorSpecs, name = item.motorName;
    ASSERT_EQ(type, "ptdj");
    TPartsUnit& page = ShowOnPartsPage(unit);
    QWidget* area = page.sbx1->widget();

    // Parts of the single-speed fan; under the chosen part its brands, the item's own checked.
    EXPECT_EQ(Captions(VisibleRadios(page, area)), (std::vector<std::string>{"普通电机*", "双速电机"}));
    const std::vector<QRadioButton*> brands = VisibleRadios(page, page.pnl1);
    EXPECT_EQ(Captions(brands), (std::vector<std::string>{brand == "VORK" ? "VORK*" : "VORK", brand == "ABB" ? "ABB*" : "ABB"}));
    EXPECT_TRUE(page.pnl1->isVisible());
    ASSERT_EQ(page.combosInUse, 2);
    const int own = brand == "VORK" ? 0 : 1;
    TMyComboBox* ownCombo = page.comboPool[static_cast<std::size_t>(own)];
    TMyComboBox* otherCombo = page.comboPool[static_cast<std::size_t>(1 - own)];
    EXPECT_TRUE(ownCombo->isEnabled());
    EXPECT_FALSE(otherCombo->isEnabled());
    EXPECT_EQ(ownCombo->currentText().toStdString(), specs);
    EXPECT_EQ(otherCombo->currentIndex(), 0);
    EXPECT_EQ(page.editPool[static_cast<std::size_t>(own)]->text().toStdString(), name);
    EXPECT_EQ(page.comboPool[0]->objectName(), "comboBox_0");
    EXPECT_EQ(page.radioPool[2]->objectName(), "radio_2");
    // Showing the item changed nothing in it.
    EXPECT_EQ(std::vector<std::string>({item.motorType, item.motorBrand, item.motorSpecs, item.motorName}),
              std::vector<std::string>({type, brand, specs, name}));
    const std::size_t radios = page.radioPool.size(), combos = page.comboPool.size();

    // Another brand: its default variant, stored at once and shown in the list.
    QRadioButton* otherBrand = brands[static_cast<std::size_t>(1 - own)];
    const std::string otherName = otherBrand->text().toStdString();
    ClickButton(otherBrand);
    EXPECT_EQ(item.motorType, "ptdj");
    EXPECT_EQ(item.motorBrand, otherName);
    EXPECT_FALSE(item.motorSpecs.empty());
    EXPECT_FALSE(item.motorName.empty());
    EXPECT_EQ(ListCell(unit, "电机品牌"), otherName);

    // Another variant of that brand from its list; a saved belt drive no longer fits.
    TMyComboBox* combo = page.comboPool[static_cast<std::size_t>(own == 0 ? 1 : 0)];
    ASSERT_TRUE(combo->isEnabled());
    ASSERT_GT(combo->count(), 1);
    item.beltDriveSaved = true;
    item.beltDriveState = 1;
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(item.motorSpecs, combo->itemText(1).toStdString());
    EXPECT_EQ(item.beltDriveState, 0);
    EXPECT_FALSE(item.beltDriveSaved);

    // The two-speed part offers one brand: the stored one is not there, so its first.
    ClickButton(VisibleRadios(page, area)[1]);
    EXPECT_EQ(item.motorType, "sddj");
    EXPECT_EQ(item.motorBrand, "VORK");
    EXPECT_FALSE(item.motorSpecs.empty());
    EXPECT_EQ(Captions(VisibleRadios(page, area)), (std::vector<std::string>{"普通电机", "双速电机*"}));
    EXPECT_EQ(page.combosInUse, 1);
    EXPECT_FALSE(page.comboPool[1]->isVisible()) << "a pooled control out of use is hidden";

    // Back to the standard motor: the pools kept their controls and grew no further.
    ClickButton(VisibleRadios(page, area)[0]);
    EXPECT_EQ(item.motorType, "ptdj");
    page.LoadItem(item);
    EXPECT_EQ(page.radioPool.size(), radios);
    EXPECT_EQ(page.comboPool.size(), combos);

    // A path naming no part lays out the parts unchecked and no brand row.
    page.BuildMotorControls({"none", "", "", ""});
    EXPECT_EQ(Captions(VisibleRadios(page, area)), (std::vector<std::string>{"普通电机", "双速电机"}));
    EXPECT_FALSE(page.pnl1->isVisible());
    EXPECT_EQ(page.combosInUse, 0);
}

// A motor name is wider than its row's field ("YE3-100L1-4" in 60 pixels): the field shows its
// start, as the page lays the rows out and after another variant is picked.
TEST_F(PartsPageTest, AMotorNameWiderThanItsFieldShowsItsStart)
{
    AddItem();
    TDgvUnit& unit = OpenOnProject();
    TPartsUnit& page = ShowOnPartsPage(unit);
    // The first characters of the name as a field of the same place and look shows them alone.
    const auto showsItsStart = [&](QLineEdit* field) {
        const QString start = field->text().left(3);
        QLineEdit alone(field->parentWidget());
        alone.setFrame(field->hasFrame());
        alone.setReadOnly(true);
        alone.setEnabled(field->isEnabled());
        alone.setGeometry(field->geometry());
        alone.setText(start);
        // The next character's edge may reach into the last pixel of the third.
        const int width = field->fontMetrics().horizontalAdvance(start) - 2;
        const QImage shown = field->grab().toImage();
        const QImage expected = alone.grab().toImage();
        return shown.copy(0, 0, width, shown.height()) == expected.copy(0, 0, width, expected.height());
    };
    const auto wider = [](const QLineEdit* field) {
        return field->fontMetrics().horizontalAdvance(field->text()) > field->contentsRect().width();
    };
    int longNames = 0;
    for (int i = 0; i < page.editsInUse; ++i) {
        QLineEdit* field = page.editPool[static_cast<std::size_t>(i)];
        if (!wider(field))
            continue;
        SCOPED_TRACE(field->text().toStdString());
        EXPECT_TRUE(showsItsStart(field));
        ++longNames;
    }
    EXPECT_GE(longNames, 1) << "a name the field shows whole tells nothing";

    // Variants of the chosen brand picked from its list, up to one of a long name.
    int chosen = 0;
    while (chosen < page.combosInUse && !page.comboPool[static_cast<std::size_t>(chosen)]->isEnabled())
        ++chosen;
    ASSERT_LT(chosen, page.combosInUse);
    TMyComboBox* combo = page.comboPool[static_cast<std::size_t>(chosen)];
    QLineEdit* field = page.editPool[static_cast<std::size_t>(chosen)];
    const int shown = combo->currentIndex();
    for (int k = 0; k < combo->count(); ++k) {
        if (k == shown)
            continue;
        combo->setCurrentIndex(k);
        emit combo->activated(k);
        if (wider(field))
            break;
    }
    SCOPED_TRACE(field->text().toStdString());
    ASSERT_TRUE(wider(field)) << "no variant of a long name";
    EXPECT_TRUE(showsItsStart(field));
}

TEST_F(PartsPageTest, WithoutMustHavesTheRootTicksAndUnticksEveryAccessory)
{
    FanSelItem& item = AddItem();
    testsupport::ScopedTable kinds(catalogue::SlotAccessoryKinds, {{"code"}, {"musthave", CT_INT}, {"cn_name"}},
                                   {{"jzq", "0", "减振器"}, {"rjt", "0", "软接头"}, {"fhw", "0", "防护网"}});
    TDgvUnit& unit = OpenOnProject();
    TPartsUnit& page = ShowOnPartsPage(unit);
    struct Step {
        const char* click;
        std::vector<std::string> tree;
        std::vector<std::string> map;
    };
    const Step steps[] = {
        // The stored isolators hold the root ticked; a click on it unticks everything.
        {"其它配件",
         {"其它配件:0", "  减振器:0", "    弹簧减振器JZ-60:0", "    弹簧减振器JZ-120:0", "  软接头:0", "    帆布软接头:0"},
         {}},
        // Ticked, every accessory with its first variant.
        {"其它配件",
         {"其它配件:1", "  减振器:1", "    弹簧减振器JZ-60:1", "    弹簧减振器JZ-120:0", "  软接头:1", "    帆布软接头:1"},
         {"jzq=JZ-60", "rjt=RJ-500"}},
        // Unticking an accessory's only ticked spec unticks the accessory; the root goes with the last.
        {"弹簧减振器JZ-60",
         {"其它配件:1", "  减振器:0", "    弹簧减振器JZ-60:0", "    弹簧减振器JZ-120:0", "  软接头:1", "    帆布软接头:1"},
         {"rjt=RJ-500"}},
        {"帆布软接头",
         {"其它配件:0", "  减振器:0", "    弹簧减振器JZ-60:0", "    弹簧减振器JZ-120:0", "  软接头:0", "    帆布软接头:0"},
         {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        ASSERT_NO_FATAL_FAILURE(Tick(page, s.click));
        EXPECT_EQ(Tree(page), s.tree);
        EXPECT_EQ(MapTexts(item), s.map);
    }
}

TEST_F(DetailPagesTest, TheProgramsPagesAreTheRealOnesOnTheirSheets)
{
    for (WorkbenchPage page : {WorkbenchPage::Parts, WorkbenchPage::Size, WorkbenchPage::Belt})
        SetWorkbenchPageMaker(page, {});
    RegisterDetailPages();
    TDgvUnit& unit = Open();
    const auto onSheet = [&](QWidget* page, WorkbenchPage sheet) {
        return page && page->parentWidget() == unit.sheets[static_cast<std::size_t>(sheet)];
    };
    EXPECT_TRUE(onSheet(unit.findChild<TPartsUnit*>(), WorkbenchPage::Parts));
    EXPECT_TRUE(onSheet(unit.findChild<TSizeUnit*>(), WorkbenchPage::Size));
    EXPECT_TRUE(onSheet(unit.findChild<TBeltUnit*>(), WorkbenchPage::Belt));
}

TEST_F(DetailPagesTest, EnglishTextsCoverThePages)
{
    TDgvUnit& unit = Open();
    const std::string english = NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg";
    for (QWidget* page : std::initializer_list<QWidget*>{unit.findChild<TPartsUnit*>(), unit.findChild<TSizeUnit*>(),
                                                          unit.findChild<TBeltUnit*>()}) {
        ASSERT_NE(page, nullptr);
        EXPECT_THAT(testsupport::MissingFormKeys(page, english), ::testing::IsEmpty()) << page->objectName().toStdString();
    }
}
