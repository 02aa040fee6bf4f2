// The accessory panel over a small accessory catalogue: blocks built once per item and reused,
// rematched after another candidate, providers and variants, the motor order, ticks that
// exclude each other, and what is written back into the item.
#include "classic/app/PartSelectMng.h"
#include "classic/catalogue/PartMeta.h"
#include "classic/project/CPartUnit.h"
#include "classic/project/FanSelItem.h"
#include "controls/ControlEdit.h"
#include "platform/base/Numbers.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace classic;

namespace {

// Adds a spec with its two texts to the provider. With a model given, it gets a name pattern with
// that single token, which ties the spec to that model key, as the guard lists for A and B show.
CPartSpec* AddSpec(CPartProvider& provider, const char* name, const char* first, const char* second, const char* model = nullptr)
{
    auto* spec = new CPartSpec;
    spec->Name = name;
    spec->FirstText = first;
    spec->SecondText = second;
    if (model) {
        auto* pattern = new CMatchSubName;
        pattern->Tokens = {model};
        spec->Patterns.Add(pattern);
    }
    provider.Specs.Add(spec);
    return spec;
}

// Creates a provider under the unit and returns it, so specs can be added to it directly.
CPartProvider& AddProvider(CPartMetaUnit& unit, const char* name)
{
    auto* provider = new CPartProvider;
    provider->Name = name;
    unit.Providers.Add(provider);
    return *provider;
}

// Creates a unit in the group. The group name decides the heading and the sort order of the panel
// lines.
CPartMetaUnit& AddUnit(Units_Data& group, const char* groupName, const char* name, const char* caption, bool required)
{
    auto* unit = new CPartMetaUnit;
    unit->GroupName = groupName;
    unit->Name = name;
    unit->Caption = caption;
    unit->Required = required;
    group.Add(unit);
    return *unit;
}

// Motors of model A and B, a guard whose types differ by model, and two spare motors.
std::string Catalogue()
{
    // The catalogue is built in memory and turned into file bytes, which SetUp writes as
    // lib/data/part.dat.
    CPartMetaManager m;
    Units_Data& general = *m.AddGroup("");
    // The motor, spare and third units share group "dj" and sort before the guard's "fh". This
    // puts the guard on the fourth line of every block.
    CPartMetaUnit& motor = AddUnit(general, "dj", "motor", "电机", true);
    CPartProvider& abb = AddProvider(motor, "ABB");
    // Among the ABB motors, 11/4 is larger than the next size up and 5.5/2 has another pole count.
    // The motor list leaves both out.
    for (const char* d : {"4/4", "11/4", "7.5/4", "5.5/4", "5.5/2"})
        AddSpec(abb, d, "DJ", d);
    // Siemens has a single motor, so switching the motor to Siemens selects S-5.5.
    AddSpec(AddProvider(motor, "Siemens"), "S-5.5", "DJ", "5.5/4");
    CPartMetaUnit& guard = AddUnit(general, "fh", "guard", "防护网", false);
    CPartProvider& k = AddProvider(guard, "K");
    // K offers two guards for model A and one for B, while L offers one for A only. So B's guard
    // line lists K alone.
    AddSpec(k, "W-A1", "", "", "A");
    AddSpec(k, "W-A2", "", "", "A");
    AddSpec(k, "W-B", "", "", "B");
    AddSpec(AddProvider(guard, "L"), "L-A", "", "", "A");
    // The spare and third motors carry the same "DJ" first text as the required motor, which puts
    // their ticks in one class.
    CPartMetaUnit& spare = AddUnit(general, "dj", "spare", "备用电机", false);
    AddSpec(AddProvider(spare, "ABB"), "5.5/4", "DJ", "5.5/4");
    CPartMetaUnit& third = AddUnit(general, "dj", "third", "第三电机", false);
    AddSpec(AddProvider(third, "ABB"), "5.5/4", "DJ", "5.5/4");
    return m.FileBytes();
}

// The host side of the panel. It hands out the selected item, the model key per item, 4 poles and
// the accessory manager, and it counts every write-back.
class FakeHost : public PartPanelHost {
public:
    FanSelItem* SelectedItem() const override { return selected; }
    void PanelToItem() override
    {
        ++writes;
        if (selected && panel) {
            // Parts is cleared before the panel writes its lines, so after each write it holds
            // exactly the current lines, with none left from earlier writes.
            selected->Parts.Clear();
            panel->LinesToItem(*selected);
        }
    }
    // Keys are looked up by item id. A test can move an item to another model by changing its
    // entry in the map.
    std::string ModelKey(FanSelItem& item) override { return keys[item.Id()]; }
    // With 4 poles, the 2-pole motor 5.5/2 drops out of the motor list.
    int MotorPoles(FanSelItem&) override { return 4; }
    CPartMetaManager& Accessories() override { return accessories; }
    // The offset shows up as the provider list sitting 2 pixels above its caption.
    int LabelOffset() const override { return 2; }

    FanSelItem* selected = nullptr;
    CPartSelectMng* panel = nullptr;
    int writes = 0;
    std::map<std::uint64_t, std::string> keys;
    CPartMetaManager accessories;
};

class AccessoryPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue file must exist before the panel first shows an item. The box sits in a
        // shown window, so its isVisible reflects the panel's choice.
        folder.Write("lib/data/part.dat", Catalogue());
        box.resize(388, 400);
        window.resize(400, 420);
        box.setParent(&window);
        window.show();
        // The host is declared before the panel and built first, because the panel takes the host
        // when it is constructed. The link back to the panel is therefore set here.
        host.panel = &panel;
    }

    // Makes an item with one kind-0 candidate, with the power in slot 19 and 1450 in slot 0,
    // selects it and registers its model key. Items live in unique_ptrs, so the returned reference
    // stays valid as more items are added.
    FanSelItem& Item(const std::string& model, double power = 5.5)
    {
        auto item = std::make_unique<FanSelItem>();
        ::CResultRecord candidate{};
        candidate.kind = 0;
        candidate.values[19] = power;
        candidate.values[0] = 1450;
        item->Results.AddCopy(candidate);
        item->Selected = 0;
        host.keys[item->Id()] = model;
        items.push_back(std::move(item));
        return *items.back();
    }

    void Show(FanSelItem& item)
    {
        host.selected = &item;
        panel.ShowItemParts();
    }

    // Finds a control of the box by its line-numbered object name. It gives nullptr when no such
    // line exists, which some tests expect.
    template <class W>
    W* Control(const char* pattern, int line) const
    {
        return box.findChild<W*>(QString::fromStdString(platform::Sprintf(pattern, line)));
    }

    static QStringList Items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    static std::vector<std::string> Parts(const FanSelItem& item)
    {
        std::vector<std::string> parts;
        // Each chosen part becomes the text "Brand|Part|Spec|Quantity", so a whole item compares
        // as one vector.
        item.Parts.ForEach([&](const CPartUnit* p) { parts.push_back(p->Brand + "|" + p->Part + "|" + p->Spec + "|" + std::to_string(p->Quantity)); });
        return parts;
    }

    norvo_test::NorvoFolder folder;
    QWidget window;
    QScrollArea box;
    FakeHost host;
    // Declared after the host, so the host it takes is already constructed.
    CPartSelectMng panel{host, &box};
    std::vector<std::unique_ptr<FanSelItem>> items;
};

} // namespace

TEST_F(AccessoryPanel, LinesOfOneModelUnderTheirGroupHeadings)
{
    FanSelItem& a = Item("A");
    // LineNumber is the last line number handed out, and numbers keep rising across blocks. The
    // block built next therefore starts one past it.
    const int first = CPartSelectMng::LineNumber() + 1;
    Show(a);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(host.writes, 0); // building writes nothing back
    // Four units match model A: the motor, spare, third and the A guards.
    ASSERT_EQ(a.MatchedParts.Count(), 4);
    // Sorted by group name: the three motors ("dj") under one heading, then the guard.
    ASSERT_NE(Control<QLabel>("grouplabel_part_%d", first), nullptr);
    EXPECT_EQ(Control<QLabel>("grouplabel_part_%d", first)->text(), QStringLiteral("dj"));
    // Only the first line of a group carries a heading. Line first + 3 gets one because the guard
    // opens group "fh".
    EXPECT_EQ(Control<QLabel>("grouplabel_part_%d", first + 1), nullptr);
    EXPECT_NE(Control<QLabel>("grouplabel_part_%d", first + 3), nullptr);
    EXPECT_EQ(Control<QLabel>("label_part_%d", first)->text(), QStringLiteral("电机"));
    auto* guardTick = Control<QCheckBox>("checkbox_part_%d", first + 3);
    ASSERT_NE(guardTick, nullptr);
    EXPECT_FALSE(guardTick->isChecked());
    EXPECT_FALSE(Control<QComboBox>("providerCombobox_part_%d", first + 3)->isEnabled());
    // A new line starts with quantity 1.
    EXPECT_EQ(Control<classic::TMVQEdit>("numberEdit_part_%d", first + 3)->text(), QStringLiteral("1"));

    // The motor list: equal power, nearest larger, nearest smaller; no 11 kW, no 2-pole motor.
    auto* motorSpecs = Control<QComboBox>("specCombobox_part_%d", first);
    EXPECT_EQ(Items(motorSpecs), (QStringList{"5.5/4", "7.5/4", "4/4"}));
    EXPECT_EQ(Items(Control<QComboBox>("specCombobox_part_%d", first + 3)), (QStringList{"W-A1", "W-A2"}));

    // Geometry: lines at left 5, each control 4 right of the previous one, lists above the text.
    auto* providers = Control<QComboBox>("providerCombobox_part_%d", first);
    const QLabel* caption = Control<QLabel>("label_part_%d", first);
    EXPECT_EQ(caption->x(), 5);
    // Each control starts 4 pixels past the right edge of the one before it.
    EXPECT_EQ(providers->x(), caption->geometry().right() + 1 + 4);
    EXPECT_EQ(providers->y(), caption->y() - 2);
    EXPECT_EQ(providers->width(), 70);
    EXPECT_EQ(motorSpecs->width(), 160);
}

TEST_F(AccessoryPanel, ChangesAreWrittenIntoTheItem)
{
    FanSelItem& a = Item("A");
    const int first = CPartSelectMng::LineNumber() + 1;
    Show(a);
    auto* guardTick = Control<QCheckBox>("checkbox_part_%d", first + 3);
    guardTick->setChecked(true);
    // A tick writes back at once, through PanelToItem.
    EXPECT_GE(host.writes, 1);
    EXPECT_TRUE(Control<QComboBox>("providerCombobox_part_%d", first + 3)->isEnabled());
    Control<QComboBox>("providerCombobox_part_%d", first + 3)->setCurrentIndex(1);
    // Provider L has a single guard for model A.
    EXPECT_EQ(Items(Control<QComboBox>("specCombobox_part_%d", first + 3)), QStringList{"L-A"});
    Control<classic::TMVQEdit>("numberEdit_part_%d", first + 3)->setText(QStringLiteral("3"));
    Control<QComboBox>("specCombobox_part_%d", first)->setCurrentIndex(1);
    // The required motor is written without any tick, and the unticked spare and third motors are
    // not written. The quantity typed into the edit reaches the guard.
    EXPECT_EQ(Parts(a), (std::vector<std::string>{"ABB|motor|7.5/4|1", "L|guard|L-A|3"}));

    // Another provider of the motor: its own list, the first entry chosen.
    Control<QComboBox>("providerCombobox_part_%d", first)->setCurrentIndex(1);
    // A provider change reloads the spec list and takes its first entry, so the motor becomes
    // S-5.5 with quantity 1.
    EXPECT_EQ(Parts(a).front(), "Siemens|motor|S-5.5|1");
}

TEST_F(AccessoryPanel, BlocksAreReusedPerItemAndRebuiltForAnotherModel)
{
    FanSelItem& a = Item("A");
    FanSelItem& b = Item("B");
    const int first = CPartSelectMng::LineNumber() + 1;
    Show(a);
    Control<QCheckBox>("checkbox_part_%d", first + 3)->setChecked(true);
    Show(b);
    // A's block is hidden, not destroyed, when B is shown.
    EXPECT_FALSE(panel.BlockOf(a.Id())->page->isVisible());
    // A's block took lines first to first + 3, and B's block starts at first + 4, with its guard
    // three lines further on.
    const int guardOfB = first + 4 + 3;
    EXPECT_EQ(Items(Control<QComboBox>("specCombobox_part_%d", guardOfB)), QStringList{"W-B"});
    // The guard of B has one provider: L sells no guard for B.
    EXPECT_EQ(Items(Control<QComboBox>("providerCombobox_part_%d", guardOfB)), QStringList{"K"});

    // A again: its block with the tick made before, no new match.
    const CPartMetaUnit_Matched* matched = a.MatchedParts.Get(0);
    Show(a);
    EXPECT_EQ(a.MatchedParts.Get(0), matched);
    EXPECT_TRUE(Control<QCheckBox>("checkbox_part_%d", first + 3)->isChecked());
    EXPECT_EQ(panel.Blocks().size(), 2u);

    // A commits a candidate of model B: the old block is dropped, B's accessories are matched.
    host.keys[a.Id()] = "B";
    Show(a);
    // A's old guard line no longer exists, so its tick is gone with it.
    EXPECT_EQ(Control<QCheckBox>("checkbox_part_%d", first + 3), nullptr);
    // A's block was replaced, so there are still two blocks.
    EXPECT_EQ(panel.Blocks().size(), 2u);
    // In the rebuilt block the guard is the last line, which is exactly LineNumber.
    EXPECT_EQ(Items(Control<QComboBox>("specCombobox_part_%d", CPartSelectMng::LineNumber())), QStringList{"W-B"});
}

TEST_F(AccessoryPanel, AtMostTenBlocksAndNoneForAnItemWithoutCandidate)
{
    std::vector<FanSelItem*> shown;
    // Eleven items are shown one after another. Only ten blocks are kept, and the oldest, the
    // first item's, is dropped.
    for (int i = 0; i < 11; ++i) {
        shown.push_back(&Item("A"));
        Show(*shown.back());
    }
    EXPECT_EQ(panel.Blocks().size(), 10u);
    EXPECT_EQ(panel.BlockOf(shown.front()->Id()), nullptr);
    // Showing the first item again rebuilds its block and drops the next oldest, shown[1].
    Show(*shown.front());
    EXPECT_NE(panel.BlockOf(shown.front()->Id()), nullptr);
    EXPECT_EQ(panel.BlockOf(shown[1]->Id()), nullptr);

    FanSelItem& bare = Item("A");
    // Without a selected candidate, the box is hidden and no block is made.
    bare.Selected = -1;
    Show(bare);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(panel.BlockOf(bare.Id()), nullptr);
    // With no selected item at all, the box is hidden as well.
    host.selected = nullptr;
    panel.ShowItemParts();
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AccessoryPanel, TicksOfOneClassExcludeEachOther)
{
    FanSelItem& a = Item("A");
    const int first = CPartSelectMng::LineNumber() + 1;
    Show(a);
    // Lines first + 1 and first + 2 are the spare and third motors, in catalogue order.
    auto* spare = Control<QCheckBox>("checkbox_part_%d", first + 1);
    auto* third = Control<QCheckBox>("checkbox_part_%d", first + 2);
    // The required motor is a "DJ" too: ticking a spare motor unticks the spare itself.
    spare->setChecked(true);
    EXPECT_FALSE(spare->isChecked());
    // With the required motor on a provider list of no "DJ" (none selected), two spares exclude
    // each other: the other one is unticked.
    auto* motorSpecs = Control<QComboBox>("specCombobox_part_%d", first);
    // Index -1 leaves the required motor with no spec, so it no longer takes part in the "DJ"
    // class.
    motorSpecs->setCurrentIndex(-1);
    spare->setChecked(true);
    EXPECT_TRUE(spare->isChecked());
    third->setChecked(true);
    EXPECT_TRUE(third->isChecked());
    EXPECT_FALSE(spare->isChecked());
}

TEST_F(AccessoryPanel, ChosenAccessoriesAreShownAndUnknownBrandsFallBack)
{
    FanSelItem& a = Item("A");
    // The preset parts are two Siemens motors and four guards of a brand, "Gone", that no guard
    // provider has.
    for (auto [brand, part, spec, quantity] : {std::tuple{"Siemens", "motor", "S-5.5", 2}, std::tuple{"Gone", "guard", "W-A2", 4}}) {
        auto* chosen = new CPartUnit;
        chosen->Brand = brand;
        chosen->Part = part;
        chosen->Spec = spec;
        chosen->Quantity = quantity;
        a.Parts.Add(chosen);
    }
    const int first = CPartSelectMng::LineNumber() + 1;
    Show(a);
    EXPECT_EQ(Control<QComboBox>("providerCombobox_part_%d", first)->currentText(), QStringLiteral("Siemens"));
    EXPECT_EQ(Control<classic::TMVQEdit>("numberEdit_part_%d", first)->text(), QStringLiteral("2"));
    auto* guardTick = Control<QCheckBox>("checkbox_part_%d", first + 3);
    EXPECT_TRUE(guardTick->isChecked());
    // Gone is unknown, so the guard line shows K, which lists W-A2, with that spec selected.
    EXPECT_EQ(Control<QComboBox>("providerCombobox_part_%d", first + 3)->currentText(), QStringLiteral("K"));
    EXPECT_EQ(Control<QComboBox>("specCombobox_part_%d", first + 3)->currentText(), QStringLiteral("W-A2"));
    // Restoring stored parts into the lines writes nothing back.
    EXPECT_EQ(host.writes, 0);
}
