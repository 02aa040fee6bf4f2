// The project-data page: the header in and out field by field, the air density, the frequency and
// brand questions, the display units and the move on to the workbench.
#include "tests/current/prjpage/PrjPageFixture.h"

#include "current/model/AirDensity.h"
#include "platform/base/Numbers.h"
#include "tests/support/FormKeys.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>
#include <set>

using namespace prjpage_test;

namespace {

// Every header field the page shows, with values unlike the defaults.
void FillHeader(CBaseInfo& h)
{
    // Non-ASCII text in the name, creator, customer and contact, and a two-line remark, test that
    // wide characters and a line break survive the edits and the memo both ways.
    h.projectName = "地铁二号线 Line-2";
    h.createTime = 45658.75; // 2025-01-01 18:00:00
    h.creator = "王工";
    h.customerName = "Kestrane 客户";
    h.contact = "李四";
    h.telephone = "010-1234";
    h.fax = "010-5678";
    h.mobile = "139 0000";
    h.remark = "第一行\n第二行";
    h.altitude = 1500;
    h.temperature = 35.5;
    h.airDensity = 1.023;
    // The four supply indices are combo indices: loading selects the entry at that index, and
    // storing writes the selected index back.
    h.singlePhaseVoltageIndex = 1;
    h.singlePhaseFrequencyIndex = 1;
    h.threePhaseVoltageIndex = 0;
    h.threePhaseFrequencyIndex = 1;
    // With the factor switched on, the edit shows the number as stored ("15"); with it off the
    // page stores -1 instead, as a later test shows.
    h.useMotorSafetyFactor = true;
    h.motorSafetyFactor = 15;
    // Unit indices into the page's lists: flow 2 is "l/s" and pressure 3 is "inH2O", the third and
    // fourth entries of the lists checked in the round-trip test below.
    h.flowUnit = 2;
    h.pressureUnit = 3;
    h.axialVelocityNormal = 10.5;
    h.axialVelocityFire = 11;
    h.centrifugalVelocityNormal = 12.25;
    h.centrifugalVelocityFire = 13;
    // Cleared first, so the map holds only the three entries added here and nothing left from when
    // the page was made.
    h.brandByPart.Clear();
    h.brandByPart.Add("ptdj", "abb"); // letter case does not matter
    h.brandByPart.Add("fbdj", "WEG");
    h.brandByPart.Add("sddj", "VORK");
}

// toStdString gives UTF-8, so the result compares directly with the UTF-8 literals in the checks.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The three motor-type codes, in the order the page lays out its brand rows, so index i here
// matches brandCombos[i] and brandLabels[i].
std::vector<std::string> Brands(const FanSelProject& p)
{
    std::vector<std::string> out;
    for (const char* code : {"ptdj", "fbdj", "sddj"})
        out.push_back(p.brandByPart.Get(code));
    return out;
}

} // namespace

// Each case gives the density as the page would show it, with three decimals; an empty text marks
// the inputs for which SiteAirDensity gives no value and SiteAirDensityText gives "". A huge
// altitude still has a value that rounds to "0.000", and -272.9 °C is still above the limit, so it
// gives a very large density rather than none.
TEST(SiteAirDensity, AltitudeAndTemperature)
{
    struct Case {
        double altitude, temperature;
        const char* text;
    };
    const Case cases[] = {
        {0, 20, "1.200"},      {1000, 20, "1.062"},   {0, 0, "1.288"},      {2000, 40, "0.880"},
        {-400, 20, "1.260"},   {5000, -30, "0.786"},  {1e6, 20, "0.000"},   {0, -272.9, "3516.000"},
        // At or below -273 °C the formula has no density (absolute zero is -273.15 °C); far below
        // the sea the pressure grows past any number.
        {0, -273, ""},         {0, -273.15, ""},      {0, -300, ""},        {-1e7, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.altitude) + " m, " + std::to_string(c.temperature) + " C");
        EXPECT_EQ(SiteAirDensityText(c.altitude, c.temperature), c.text);
        // A non-empty expected text means a value must exist: "1.200" gives true, "" gives false.
        EXPECT_EQ(SiteAirDensity(c.altitude, c.temperature).has_value(), *c.text != '\0');
    }
}

// Loads a fully filled header into the page, checks every control, then stores the page into a
// reset header and checks each field again.
TEST_F(PrjPageTest, EveryFieldGoesFromTheProjectToThePageAndBack)
{
    TPrjUnit& page = Open();
    FillHeader(Project());
    page.LoadFromProject();
    EXPECT_EQ(Text(page.edtPrjName), "地铁二号线 Line-2");
    EXPECT_EQ(Text(page.edtCreater), "王工");
    EXPECT_EQ(Text(page.edtTime), "2025-01-01 18:00:00");
    EXPECT_TRUE(page.edtTime->isReadOnly());
    EXPECT_EQ(Text(page.edtClientName), "Kestrane 客户");
    EXPECT_EQ(Text(page.edtContact), "李四");
    EXPECT_EQ(Text(page.edtFox), "010-5678");
    EXPECT_EQ(Text(page.edtTel), "010-1234");
    EXPECT_EQ(Text(page.edtPhone), "139 0000");
    EXPECT_EQ(page.remarkMemo->toPlainText().toStdString(), "第一行\n第二行");
    EXPECT_EQ(Text(page.edtHeight), "1500");
    EXPECT_EQ(Text(page.edtT), "35.5");
    // 1500 m and 35.5 °C would work out to a different figure, so "1.023" here shows that loading
    // takes airDensity as it is.
    EXPECT_EQ(Text(page.edtDensity), "1.023"); // the stored density, not the one worked out
    EXPECT_EQ(page.cbbV2->currentIndex(), 1);
    EXPECT_EQ(page.cbbHz2->currentIndex(), 1);
    EXPECT_EQ(page.cbbV3->currentIndex(), 0);
    EXPECT_EQ(page.cbbHz3->currentIndex(), 1);
    EXPECT_TRUE(page.chk1->isChecked());
    EXPECT_EQ(Text(page.edtSafeCoff), "15");
    EXPECT_EQ(page.cbbFlowUnit->currentText().toStdString(), "l/s");
    EXPECT_EQ(page.cbbPresUnit->currentText().toStdString(), "inH2O");
    EXPECT_EQ(Text(page.edtV1), "10.5");
    EXPECT_EQ(Text(page.edtV2), "11");
    EXPECT_EQ(Text(page.edtV3), "12.25");
    EXPECT_EQ(Text(page.edtV4), "13");
    // ASSERT rather than EXPECT, because the three lines after it index brandCombos and must not
    // run on a shorter vector.
    ASSERT_EQ(page.brandCombos.size(), 3u);
    // The map held the first brand in lower case; the combo shows the matching offered entry, in
    // the case the catalogue offers it.
    EXPECT_EQ(page.brandCombos[0]->currentText().toStdString(), "ABB");
    EXPECT_EQ(page.brandCombos[1]->currentText().toStdString(), "WEG");
    EXPECT_EQ(page.brandCombos[2]->currentText().toStdString(), "VORK");
    // The text after << is built only when the check fails, so front() is reached only when there
    // is at least one message.
    EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();

    // Stored into a header of defaults, every field comes back as it was (the brand as offered).
    const double created = Project().createTime;
    // Calls CBaseInfo's own Reset and no override, so the header returns to its defaults before
    // the page is stored into it.
    Project().CBaseInfo::Reset();
    page.SaveToProject();
    FanSelProject& p = Project();
    EXPECT_EQ(p.projectName, "地铁二号线 Line-2");
    EXPECT_EQ(p.creator, "王工");
    EXPECT_EQ(p.customerName, "Kestrane 客户");
    EXPECT_EQ(p.contact, "李四");
    EXPECT_EQ(p.fax, "010-5678");
    EXPECT_EQ(p.telephone, "010-1234");
    EXPECT_EQ(p.mobile, "139 0000");
    EXPECT_EQ(p.remark, "第一行\n第二行");
    EXPECT_NE(p.createTime, created); // the page never writes the creation time
    EXPECT_EQ(p.altitude, 1500);
    EXPECT_EQ(p.temperature, 35.5);
    EXPECT_EQ(p.airDensity, 1.023);
    EXPECT_EQ(p.singlePhaseVoltageIndex, 1);
    EXPECT_EQ(p.singlePhaseFrequencyIndex, 1);
    EXPECT_EQ(p.threePhaseVoltageIndex, 0);
    EXPECT_EQ(p.threePhaseFrequencyIndex, 1);
    EXPECT_TRUE(p.useMotorSafetyFactor);
    EXPECT_EQ(p.motorSafetyFactor, 15);
    EXPECT_EQ(p.flowUnit, 2);
    EXPECT_EQ(p.pressureUnit, 3);
    EXPECT_EQ(p.axialVelocityNormal, 10.5);
    EXPECT_EQ(p.axialVelocityFire, 11);
    EXPECT_EQ(p.centrifugalVelocityNormal, 12.25);
    EXPECT_EQ(p.centrifugalVelocityFire, 13);
    // The first brand comes back in the upper case the combo offered, not the lower case it was
    // loaded with.
    EXPECT_EQ(Brands(p), (std::vector<std::string>{"ABB", "WEG", "VORK"}));
}

// Four passes, one per unit index; each pass loads the project into the combos, then stores them
// and checks that the same indices come back.
TEST_F(PrjPageTest, EveryDisplayUnitAndSupplyIndexRoundTrips)
{
    TPrjUnit& page = Open();
    const char* flows[] = {"m3/h", "m3/s", "l/s", "cfm"};
    const char* pressures[] = {"Pa", "mmH2O", "kgf/cm2", "inH2O"};
    for (int unit = 0; unit < 4; ++unit) {
        SCOPED_TRACE(unit);
        Project().flowUnit = unit;
        // Pressure runs 3, 2, 1, 0 while flow runs 0 to 3, so the two lists are never read at the
        // same index; the frequency indices alternate 0/1 in opposite phase.
        Project().pressureUnit = 3 - unit;
        Project().singlePhaseFrequencyIndex = unit % 2;
        Project().threePhaseFrequencyIndex = 1 - unit % 2;
        page.LoadFromProject();
        EXPECT_EQ(page.cbbFlowUnit->currentText().toStdString(), flows[unit]);
        EXPECT_EQ(page.cbbPresUnit->currentText().toStdString(), pressures[3 - unit]);
        // Overwritten with -1 after loading, so the values checked after storing can only have
        // come from the combos.
        Project().flowUnit = -1;
        Project().pressureUnit = -1;
        Project().singlePhaseFrequencyIndex = -1;
        Project().threePhaseFrequencyIndex = -1;
        page.SaveToProject();
        EXPECT_EQ(Project().flowUnit, unit);
        EXPECT_EQ(Project().pressureUnit, 3 - unit);
        EXPECT_EQ(Project().singlePhaseFrequencyIndex, unit % 2);
        EXPECT_EQ(Project().threePhaseFrequencyIndex, 1 - unit % 2);
    }
    // The voltages are fixed by the design: shown, not chosen.
    EXPECT_FALSE(page.cbbV2->isEnabled());
    EXPECT_FALSE(page.cbbV3->isEnabled());
}

// With the checkbox off, storing writes -1 and never reads the edit; loading -1 leaves the edit
// empty.
TEST_F(PrjPageTest, SafetyFactorOffIsStoredAsMinusOneAndShownEmpty)
{
    TPrjUnit& page = Open();
    page.chk1->setChecked(false);
    // Not a number, so storing would raise the conversion error if it read this edit while the box
    // is off.
    page.edtSafeCoff->SetText("abc-not-read");
    page.SaveToProject();
    EXPECT_FALSE(Project().useMotorSafetyFactor);
    EXPECT_EQ(Project().motorSafetyFactor, -1);
    // Something in the edit before loading, so the empty text afterwards shows that loading -1
    // cleared it.
    page.edtSafeCoff->SetText("7");
    page.LoadFromProject();
    EXPECT_EQ(Text(page.edtSafeCoff), "");
    EXPECT_FALSE(page.chk1->isChecked());

    page.chk1->setChecked(true);
    page.edtSafeCoff->SetText("15");
    page.SaveToProject();
    EXPECT_TRUE(Project().useMotorSafetyFactor);
    EXPECT_EQ(Project().motorSafetyFactor, 15);
    // A stored 0 is a number, not the empty mark.
    Project().motorSafetyFactor = 0;
    page.LoadFromProject();
    EXPECT_EQ(Text(page.edtSafeCoff), "0");
}

// The same altitudes and temperatures as the first SiteAirDensity cases; setting the two edits
// recomputes the shown density from them.
TEST_F(PrjPageTest, AltitudeAndTemperatureWorkOutTheDensity)
{
    TPrjUnit& page = Open();
    struct Case {
        const char* altitude;
        const char* temperature;
        const char* density;
    };
    const Case cases[] = {
        {"0", "20", "1.200"}, {"1000", "20", "1.062"}, {"0", "0", "1.288"}, {"2000", "40", "0.880"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.altitude) + " " + c.temperature);
        // Setting an edit to the text it holds changes nothing, so each case starts from an empty
        // temperature.
        page.edtT->clear();
        page.edtHeight->SetText(c.altitude);
        page.edtT->SetText(c.temperature);
        // The density follows from the temperature set last, with the altitude set just before it.
        EXPECT_EQ(Text(page.edtDensity), c.density);
    }
    EXPECT_TRUE(dialogs->shown.empty());

    // An emptied altitude leaves the density; typing one again works it out anew.
    page.edtHeight->clear();
    page.edtT->SetText("0");
    EXPECT_EQ(Text(page.edtDensity), "0.880");
    // Typed character by character; the final 1000 m with 0 °C gives 1.140, and nothing along the
    // way brings up a message.
    controls_test::Type(page.edtHeight, "1000");
    EXPECT_EQ(Text(page.edtDensity), "1.140");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(PrjPageTest, ATemperatureWithoutADensityIsRefusedAndTheDensityStays)
{
    TPrjUnit& page = Open();
    // Start from a known density, 1.200 for 0 m and 20 °C; the temperature is cleared first so
    // that setting "20" counts as a change.
    page.edtHeight->SetText("0");
    page.edtT->clear();
    page.edtT->SetText("20");
    ASSERT_EQ(Text(page.edtDensity), "1.200");
    // The three temperatures at or below -273 °C for which SiteAirDensity has no value.
    for (const char* t : {"-273", "-273.15", "-300"}) {
        SCOPED_TRACE(t);
        dialogs->shown.clear();
        page.edtT->SetText(t);
        EXPECT_EQ(Text(page.edtDensity), "1.200");
        // Each entry of Messages is the text and caption joined by '|'; the caption here is the
        // application title.
        EXPECT_EQ(Messages(), (std::vector<std::string>{"温度必须高于-273℃。|" + platform::ApplicationTitle()}));
    }
    // A lone minus sign is no number yet: the conversion error, and the density stays.
    dialogs->shown.clear();
    // The conversion message quotes the text it could not read, so finding "'-'" ties it to this
    // input.
    page.edtT->SetText("-");
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_NE(dialogs->shown[0].text.find("'-'"), std::string::npos);
    EXPECT_EQ(Text(page.edtDensity), "1.200");

    // A stored temperature the formula cannot take loads quietly, its density as stored.
    dialogs->shown.clear();
    // -280 °C is below the limit, yet loading shows no message, and the edit keeps the stored 1.15
    // instead of a recomputed density.
    Project().temperature = -280;
    Project().airDensity = 1.15;
    page.LoadFromProject();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(Text(page.edtT), "-280");
    EXPECT_EQ(Text(page.edtDensity), "1.15");
}

// Changing a default frequency asks one warning question when some item has a selection it would
// lose; Yes keeps the change and drops those items' candidates, No puts the combo back.
TEST_F(PrjPageTest, TheFrequencyQuestionClearsOtherKindsOnYesAndRestoresTheFrequencyOnNo)
{
    TPrjUnit& page = Open();
    // The second argument is the item's kind as AddItem takes it; the comments name each kind's
    // effect on this question.
    AddItem(1, 1); // direct-driven
    AddItem(2, 0); // belt-driven: keeps its candidates
    AddItem(3, -1); // nothing chosen: nothing to lose
    AddItem(4, 2); // axial
    const std::string question = "默认频率发生变化，会导致部分风机选型结果无效，是否继续？|警告";

    // No: nothing cleared, and the list shows the frequency the items were selected for.
    dialogs->answers = {platform::IDNO};
    page.cbbHz2->setCurrentIndex(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{question}));
    // Yes and No buttons, a warning icon, and the second button (No) as the default.
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_EQ(page.cbbHz2->currentIndex(), 0);
    // Indices 0, 1 and 3 are items 1, 2 and 4; index 2 (item 3) has no selection to check.
    for (int i : {0, 1, 3})
        EXPECT_TRUE(Project().items.Get(i)->HasSelectedResult()) << i;

    // Yes: asked once; the direct and axial items lose their candidates, the belt-driven one not.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES};
    page.cbbHz3->setCurrentIndex(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{question}));
    EXPECT_EQ(page.cbbHz3->currentIndex(), 1);
    EXPECT_FALSE(Project().items.Get(0)->HasSelectedResult());
    // The candidates are removed, not only deselected: the results list is empty.
    EXPECT_EQ(Project().items.Get(0)->results.GetCount(), 0);
    EXPECT_TRUE(Project().items.Get(1)->HasSelectedResult());
    EXPECT_FALSE(Project().items.Get(3)->HasSelectedResult());
    // The project takes the frequency when the page is stored.
    EXPECT_EQ(Project().threePhaseFrequencyIndex, 0);
    page.SaveToProject();
    EXPECT_EQ(Project().threePhaseFrequencyIndex, 1);
    // Still 0, because the No answer above put cbbHz2 back to its first entry before this store.
    EXPECT_EQ(Project().singlePhaseFrequencyIndex, 0);

    // With nothing left to lose, no question; and "No" brings back the frequency shown before.
    dialogs->shown.clear();
    // Only the belt-driven item still has a selection, and this change does not touch it, so
    // nothing is asked.
    page.cbbHz3->setCurrentIndex(0);
    EXPECT_TRUE(dialogs->shown.empty());
    // Kind 3 with a selection gives the next frequency change something to lose again.
    AddItem(5, 3);
    dialogs->answers = {platform::IDNO};
    page.cbbHz3->setCurrentIndex(1);
    // No puts back index 0, the one shown just before this change, not the stored project value.
    EXPECT_EQ(page.cbbHz3->currentIndex(), 0);
    EXPECT_TRUE(Project().items.Get(4)->HasSelectedResult());
}

// With an empty item list there is nothing to lose: no question, and the new index stays.
TEST_F(PrjPageTest, WithoutItemsAFrequencyChangeAsksNothing)
{
    TPrjUnit& page = Open();
    page.cbbHz2->setCurrentIndex(1);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(page.cbbHz2->currentIndex(), 1);
}

TEST_F(PrjPageTest, ABrandChangeAsksOnceAndSetsTheMotorOfTheAffectedItems)
{
    TPrjUnit& page = Open();
    // Each item is of kind 1 and gets a motor type, motor specs and a flag for a motor fixed by
    // its model.
    const auto item = [this](int number, const char* type, const char* specs, bool fixed) {
        FanSelItem& i = AddItem(number, 1);
        i.motorType = type;
        i.SetMotorSpecs(specs);
        i.fixedMotor = fixed;
    };
    item(1, "ptdj", "Y2-90L-4", false);
    item(2, "ptdj", "Y2-90L-4", true); // its model fixes the motor
    item(3, "fbdj", "YB-90L-4", false);
    item(4, "ptdj", "", false); // no motor yet
    item(5, "ptdj", "Y2-100L-4", false);

    // No: the brand combo keeps the new entry, but no item's motor is changed.
    dialogs->answers = {platform::IDNO};
    page.brandCombos[0]->setCurrentIndex(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"默认品牌发生变化，是否修改所有电机？|警告"}));
    EXPECT_TRUE(selection.motors.empty());

    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES};
    page.brandCombos[0]->setCurrentIndex(2);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    // Each entry reads as item number, motor type and new brand. Item 2 is fixed, item 3 has
    // another motor type and item 4 has no motor, so only items 1 and 5 change; one question
    // covers both.
    EXPECT_EQ(selection.motors, (std::vector<std::string>{"1 ptdj SIEM", "5 ptdj SIEM"}));
    // The project's default brand changes only when the page is stored.
    EXPECT_EQ(Project().brandByPart.Get("ptdj"), "VORK");
    page.SaveToProject();
    EXPECT_EQ(Project().brandByPart.Get("ptdj"), "SIEM");

    // Another motor type: only its own items.
    selection.motors.clear();
    dialogs->answers = {platform::IDYES};
    page.brandCombos[1]->setCurrentIndex(0);
    // Index 0 is the first brand offered for the second motor type; only item 3 has that motor
    // type.
    EXPECT_EQ(selection.motors, (std::vector<std::string>{"3 fbdj ABB"}));
}

TEST_F(PrjPageTest, BrandRowsFollowTheCatalogueAndTheProductLine)
{
    struct Case {
        bool inner;
        int productLine;
        const char* language;
        bool editable;
    };
    const Case cases[] = {
        {false, 0, "cn", false},
        {false, 1, "cn", true},
        {true, 0, "en", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inner) + " " + std::to_string(c.productLine));
        TheGlobalData().innerMode = c.inner;
        TheGlobalData().productLine = static_cast<std::uint8_t>(c.productLine);
        TheGlobalData().languageCode = c.language;
        Project().brandByPart.Clear();
        // A fresh page each pass, so it is built under this case's global settings.
        TPrjUnit& page = Open();
        // Making the page resets the header: every motor type at its default brand.
        EXPECT_EQ(Brands(Project()), (std::vector<std::string>{"VORK", "WEG", "VORK"}));
        ASSERT_EQ(page.brandLabels.size(), 3u);
        const char* codes[] = {"ptdj", "fbdj", "sddj"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(page.brandLabels[i]->objectName().toStdString(), codes[i]);
            EXPECT_EQ(page.brandLabels[i]->isEnabled(), c.editable);
            EXPECT_EQ(page.brandCombos[i]->isEnabled(), c.editable);
            // Rows step down 29 pixels from lbl12; each combo sits 161 pixels right of lab7, 183
            // by 18.
            EXPECT_EQ(page.brandLabels[i]->y(), page.lbl12->y() + 29 * i);
            EXPECT_EQ(page.brandLabels[i]->x(), page.lab7->x());
            EXPECT_EQ(page.brandCombos[i]->geometry(), QRect(page.lab7->x() + 161, page.edtHeight->y() + 29 * i, 183, 18));
        }
        EXPECT_EQ(page.brandLabels[0]->text().toStdString(), std::string(c.language) == "en" ? "Standard motor" : "普通电机");
        // The brands offered, empty pieces skipped; a default brand not offered shows the first.
        QStringList offered;
        for (int b = 0; b < page.brandCombos[1]->count(); ++b)
            offered << page.brandCombos[1]->itemText(b);
        EXPECT_EQ(offered.join(";").toStdString(), "ABB;WEG");
        EXPECT_EQ(page.brandCombos[1]->currentText().toStdString(), "WEG");
        // The second type now names a brand the combo does not offer, and the third type has no
        // entry at all.
        Project().brandByPart.Add("fbdj", "GONE");
        Project().brandByPart.Delete("sddj");
        page.LoadFromProject();
        EXPECT_EQ(page.brandCombos[1]->currentText().toStdString(), "ABB");
        // With its entry gone, the third row still shows the brand it showed before loading.
        EXPECT_EQ(page.brandCombos[2]->currentText().toStdString(), "VORK");
        // Deleting the page through the fixture's pointer means the next pass's Open builds a new
        // page.
        delete PrjUnit.data();
    }
}

TEST_F(PrjPageTest, ADisplayUnitChangeRewritesTheShownDutiesOfEveryItem)
{
    TPrjUnit& page = Open();
    // Flow 3600 in unit 0 (m3/h) and 500 Pa; the second item has pressureType 1, two flows of 7200
    // and 3600, and 980.67 Pa.
    FanSelItem& total = AddItem(1, 1);
    total.SetFlow(3600, 0);
    total.SetPressure(500, 0);
    FanSelItem& staticP = AddItem(2, 1);
    staticP.pressureType = 1;
    staticP.SetFlow(7200, 3600);
    staticP.SetPressure(980.67, 0);
    // Every shown duty is set to "old", so any key that gets rewritten can be told from one left
    // alone.
    for (int i = 0; i < 2; ++i)
        for (const char* key : {"Flow", "TPres", "SPres"})
            Project().items.Get(i)->SetDisplayValue(key, "old");

    // Stored without a change: nothing rewritten.
    page.SaveToProject();
    EXPECT_EQ(total.displayMap.Get("Flow"), "old");

    page.cbbFlowUnit->setCurrentIndex(2);  // l/s
    page.cbbPresUnit->setCurrentIndex(1);  // mmH2O
    page.SaveToProject();
    // 3600 m3/h ÷ 3.6 = 1000 l/s; an item with two flows shows both, joined by a slash: 7200 and
    // 3600 give "2000/1000".
    EXPECT_EQ(total.displayMap.Get("Flow"), "1000");
    EXPECT_EQ(staticP.displayMap.Get("Flow"), "2000/1000");
    // 500 Pa ÷ 9.80665 = 50.986 mmH2O; 980.67 Pa works out to 100.0004 and is shown as "100",
    // without trailing zeros.
    EXPECT_EQ(total.displayMap.Get("TPres"), "50.986");
    // The item with total pressure gets only TPres rewritten and the item with static pressure
    // only SPres; the other key keeps "old".
    EXPECT_EQ(total.displayMap.Get("SPres"), "old");
    EXPECT_EQ(staticP.displayMap.Get("SPres"), "100");
    EXPECT_EQ(staticP.displayMap.Get("TPres"), "old");
    // The duties themselves and the items' own units stay.
    EXPECT_EQ(total.flow, 3600);
    EXPECT_EQ(total.flowUnit, 0);
    EXPECT_TRUE(total.HasSelectedResult());
}

// ImageButton5 is the Next button: a click stores the page, writes the recovery file, hides the
// page and shows the workbench inside the same host.
TEST_F(PrjPageTest, NextStoresThePageWritesTheRecoveryCopyAndShowsTheWorkbench)
{
    TPrjUnit& page = Open();
    page.edtPrjName->SetText("新工程");
    page.edtV1->SetText("9");
    ClickButton(page.ImageButton5);
    EXPECT_EQ(Project().projectName, "新工程");
    EXPECT_EQ(Project().axialVelocityNormal, 9);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Project().RecoveryFileName())));
    EXPECT_TRUE(page.isHidden());
    ASSERT_NE(DgvUnit(), nullptr);
    EXPECT_EQ(DgvUnit()->parentWidget(), &host);
    EXPECT_TRUE(DgvUnit()->isVisible());
    EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
}

TEST_F(PrjPageTest, ABadNumberStopsTheMoveWithTheFieldsBeforeItStored)
{
    TPrjUnit& page = Open();
    page.edtPrjName->SetText("半途");
    page.edtT->SetText("25");
    page.edtV2->clear();
    ClickButton(page.ImageButton5);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // The empty edtV2 gives the conversion message, which quotes its empty text.
    EXPECT_EQ(dialogs->shown[0].text, "'' is not a valid floating point value.");
    // Fields stored before the failing one stay written, so a failed Next leaves a partly stored
    // header.
    EXPECT_EQ(Project().projectName, "半途");
    EXPECT_EQ(Project().temperature, 25);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Project().RecoveryFileName())));
    EXPECT_FALSE(page.isHidden());
    EXPECT_EQ(DgvUnit(), nullptr);
    // Called directly, the same store raises platform::Exception, where the click showed a message
    // instead.
    EXPECT_THROW(page.SaveToProject(), platform::Exception);
}

// The 960 by 519 panel sits at ((width - 960) / 2, (height - 519) / 3). At 1010 by 540 that is
// (25, 7); at 800 by 478 it is (-80, -13), since integer division truncates toward zero.
TEST_F(PrjPageTest, ThePanelIsCentredWithAThirdOfTheFreeHeightAbove)
{
    TPrjUnit& page = Open();
    for (QSize size : {QSize(1010, 540), QSize(1400, 900), QSize(961, 520), QSize(800, 478)}) {
        SCOPED_TRACE(size.width());
        host.resize(size);
        // Lets the resize reach the page before its geometry is read.
        QApplication::processEvents();
        ASSERT_EQ(page.size(), size);
        EXPECT_EQ(page.pnlPrjInfo->pos(), QPoint((size.width() - 960) / 2, (size.height() - 519) / 3));
        const TMVQEdit* edits[3] = {page.edtHeight, page.edtT, page.edtDensity};
        const char* units[3] = {"lblHeightUnit", "lblTUnit", "lblDensityUnit"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page.findChild<QLabel*>(units[i])->x(), edits[i]->x() + edits[i]->width() + 2);
        // The button stays on the page, inside its bottom panel.
        EXPECT_EQ(page.pnlNext->geometry().bottom(), size.height() - 1);
        // The button's bottom-right corner, mapped into page coordinates, must lie inside the
        // page.
        EXPECT_TRUE(page.rect().contains(page.ImageButton5->mapTo(&page, page.ImageButton5->rect().bottomRight())));
    }
    const QLabel* remark = page.findChild<QLabel*>("lbl10");
    // The memo starts at edtTel's x and 3 pixels above the lbl10 label; it is as wide as the
    // project-name edit and 67 pixels high.
    EXPECT_EQ(page.remarkMemo->geometry(), QRect(page.edtTel->x(), remark->y() - 3, page.edtPrjName->width(), 67));
}

TEST_F(PrjPageTest, EveryUnitBesideTheAirFieldsIsDrawnVisibly)
{
    TPrjUnit& page = Open();
    for (const char* name : {"lblHeightUnit", "lblTUnit", "lblDensityUnit"}) {
        SCOPED_TRACE(name);
        QLabel* unit = page.findChild<QLabel*>(name);
        ASSERT_NE(unit, nullptr);
        // grab renders the label as it would be drawn; pixels darker than mid-grey count as ink.
        const QImage picture = unit->grab().toImage();
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        // "℃" alone once came out blank in the Chinese face of the page.
        EXPECT_GT(inked, 5);
    }
}

TEST_F(PrjPageTest, AMissingBackgroundIsReportedAndThePageStillMade)
{
    // The background image is removed before the page is made, so building the page has to cope
    // without it.
    QFile::remove(QString::fromStdString(folder.File("res/img/bk.bmp")));
    TPrjUnit& page = Open();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // The one message names the missing file, and the page is still built: its brand rows and
    // remark memo exist.
    EXPECT_NE(dialogs->shown[0].text.find("bk.bmp"), std::string::npos);
    EXPECT_EQ(page.brandCombos.size(), 3u);
    ASSERT_NE(page.remarkMemo, nullptr);
}

TEST_F(PrjPageTest, TheEnglishFileCoversThePagesCaptions)
{
    TPrjUnit& page = Open();
    std::vector<std::string> missing;
    // MissingFormKeys gives the caption keys of the page that the English file lacks; only those
    // left after the filter below count as missing.
    for (const std::string& key : testsupport::MissingFormKeys(&page, NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg")) {
        // Edits and lists hold data, units stay as they are, and motor types are named by the catalogue.
        static const std::set<std::string> kept = {
            "lblHeightUnit_Caption", "lblTUnit_Caption", "lblDensityUnit_Caption", "lbl17_Caption", "lbl19_Caption",
            "lbl22_Caption", "lbl24_Caption", "lbl25_Caption", "lbl31_Caption", "lbl33_Caption", "lbl36_Caption",
            "lbl38_Caption", "ptdj_Caption", "fbdj_Caption", "sddj_Caption"};
        // Keys ending in "_Text" or containing "_item_" belong to edits and lists and need no
        // English caption.
        const bool data = key.ends_with("_Text") || key.find("_item_") != std::string::npos;
        if (!data && kept.count(key) == 0)
            missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}
