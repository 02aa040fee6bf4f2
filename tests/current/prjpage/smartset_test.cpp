// The smart-selection settings dialog: what may be typed, what OK refuses, what it stores, and how
// it looks for each product line.
#include "tests/current/prjpage/PrjPageFixture.h"

#include "current/SmartSetUnit.h"
#include "current/model/SmartLimitText.h"
#include "tests/current/ModalDriver.h"
#include "tests/support/FormKeys.h"

#include <QLabel>
#include <QSlider>

using namespace prjpage_test;
using norvo4_test::ModalDriver;

namespace {

// The eight smart settings of a header, for comparing whole.
std::vector<std::string> Smart(const CBaseInfo& h)
{
    // The three priorities are numbers, turned into text here, so all eight settings compare as
    // one vector of strings.
    return {std::to_string(h.velocityPriority), std::to_string(h.noisePriority), std::to_string(h.efficiencyPriority),
            h.speedLimitPercent, h.velocityLimitNormal, h.velocityLimitFire, h.motorSpeedMinPercent,
            h.motorSpeedMaxPercent};
}

// The header field an edit of the dialog stands for.
std::string Stored(const CBaseInfo& h, const std::string& edit)
{
    // The edit's object name picks its header field; any other name falls through to
    // motorSpeedMaxPercent.
    if (edit == "editLimitRS")
        return h.speedLimitPercent;
    if (edit == "Edit_Fanvel")
        return h.velocityLimitNormal;
    if (edit == "Edit_FanvelFB")
        return h.velocityLimitFire;
    return edit == "Edit_MotorSpdMin" ? h.motorSpeedMinPercent : h.motorSpeedMaxPercent;
}

QLineEdit* Edit(TSmartSetForm& form, const std::string& name)
{
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    auto* edit = form.findChild<QLineEdit*>(QString::fromStdString(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

} // namespace

// FindBadSmartLimitChar gives the 1-based position of the first refused character, or 0 if there
// is none: in "8.5.1" the second point is the 4th character. Partial texts such as "", "." (as
// ".5" or "5.") and "/" pass.
TEST(SmartLimitText, DigitsOnePointPerNumberAndOneSlash)
{
    struct Case {
        const char* text;
        int bad;
    };
    const Case cases[] = {
        {"", 0},      {"85", 0},     {"8.5", 0},   {".5", 0},    {"5.", 0},     {"14/16", 0}, {"1.4/1.6", 0},
        {"/", 0},     {"8.5.1", 4},  {"1/2/3", 4}, {"-5", 1},    {"8 5", 2},    {"8e5", 2},   {"1.5/2.5.", 8},
        {"1,5", 2},   {"８５", 1},   {"85%", 3},   {"1/.2.", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindBadSmartLimitChar(c.text), c.bad);
    }
}

// Reuses the project-page fixture, with its dialog recorder and project, under its own name.
class SmartSetTest : public PrjPageTest {};

TEST_F(SmartSetTest, ARefusedCharacterIsReportedAndTakenOut)
{
    TSmartSetForm form;
    form.show();
    form.editLimitRS->clear();
    // Typed one character at a time: the second point, the 4th character, is refused and taken
    // out, so the "1" after it stays, giving "8.51" with a single message.
    controls_test::Type(form.editLimitRS, "8.5.1");
    EXPECT_EQ(form.editLimitRS->text().toStdString(), "8.51");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"输入信息错误。|Error"}));
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_ICONWARNING);
    // A text set at once loses each refused character in turn, with a message for each.
    dialogs->shown.clear();
    // Three characters are refused ('a', '-' and the full-width zero), each with its own message,
    // leaving "11".
    form.Edit_MotorSpdMax->setText("1a-1０");
    EXPECT_EQ(form.Edit_MotorSpdMax->text().toStdString(), "11");
    EXPECT_EQ(dialogs->shown.size(), 3u);
    // Two numbers with a slash pass the typing check.
    dialogs->shown.clear();
    form.Edit_Fanvel->setText("14/16");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SmartSetTest, OkRefusesBadNumbersAndBoundsLeavingTheProjectAsItWas)
{
    TheGlobalData().productLine = 1;
    struct Case {
        const char* edit;
        const char* text;
        const char* message; // empty: accepted
    };
    // The tail shared by every conversion message; it decides which caption the case expects.
    const std::string notNumber = "' is not a valid floating point value.";
    const Case cases[] = {
        {"editLimitRS", "", "'' is not a valid floating point value."},
        {"Edit_Fanvel", "14/16", "'14/16' is not a valid floating point value."},
        {"Edit_FanvelFB", ".", "'.' is not a valid floating point value."},
        {"Edit_MotorSpdMin", "14/16", "'14/16' is not a valid floating point value."},
        {"Edit_MotorSpdMin", "100.5", "风机转速限制在电机转速最小值需小于100."},
        {"Edit_MotorSpdMax", "99.9", "风机转速限制在电机转速最大值需大于100."},
        {"Edit_MotorSpdMax", "", "'' is not a valid floating point value."},
        {"Edit_MotorSpdMin", "100", ""},
        {"Edit_MotorSpdMax", "100", ""},
        {"editLimitRS", "90.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        Project().CBaseInfo::Reset();
        const std::vector<std::string> before = Smart(Project());
        dialogs->shown.clear();
        TSmartSetForm form;
        form.show();
        form.trackBarPNoise->setValue(9);
        Edit(form, c.edit)->setText(c.text);
        ClickButton(form.ImageButtonOK);
        // An empty message means the case is accepted: the dialog closes, and both the slider's 9
        // and the edit's text are stored as typed.
        if (*c.message == '\0') {
            EXPECT_TRUE(dialogs->shown.empty()) << Messages().front();
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(Project().noisePriority, 9);
            EXPECT_EQ(Stored(Project(), c.edit), c.text);
            continue;
        }
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, c.message);
        const bool conversion = std::string(c.message).find(notNumber) != std::string::npos;
        // Conversion errors carry the application title as caption; bound errors carry "Error".
        EXPECT_EQ(dialogs->shown[0].caption, conversion ? platform::ApplicationTitle() : std::string("Error"));
        EXPECT_TRUE(form.isVisible());
        // A refused OK stores nothing, not even the slider's 9.
        EXPECT_EQ(Smart(Project()), before);
    }
}

TEST_F(SmartSetTest, TheRoofFanRowsShowForEngineeringFansOnlyAndAreCheckedAlways)
{
    struct Case {
        int productLine;
        bool rows;
        int panel2Height;
    };
    for (const Case& c : {Case{0, false, 72}, Case{1, true, 140}}) {
        SCOPED_TRACE(c.productLine);
        TheGlobalData().productLine = static_cast<std::uint8_t>(c.productLine);
        TSmartSetForm form;
        form.show();
        for (const char* name : {"Edit_FanvelFB", "Edit_MotorSpdMin", "Edit_MotorSpdMax", "Label9", "Label10", "Label11", "Label12"})
            EXPECT_EQ(form.findChild<QWidget*>(name)->isVisible(), c.rows) << name;
        EXPECT_TRUE(form.editLimitRS->isVisible());
        EXPECT_TRUE(form.Edit_Fanvel->isVisible());
        EXPECT_EQ(form.Panel1->height(), 184);
        EXPECT_EQ(form.Panel2->y(), 184);
        EXPECT_EQ(form.Panel2->height(), c.panel2Height);
        EXPECT_EQ(form.height(), 184 + c.panel2Height + 80);
        EXPECT_EQ(form.width(), 473);
        EXPECT_LE(form.ImageButtonOK->geometry().bottom(), form.height());
        EXPECT_GE(form.ImageButtonOK->y(), form.Panel2->y() + form.Panel2->height());
    }
    // Hidden, the roof-fan band still holds the project's values and OK still tests them.
    TheGlobalData().productLine = 0;
    // 120 breaks the minimum bound, and OK refuses it even though its edit is hidden.
    Project().motorSpeedMinPercent = "120";
    TSmartSetForm form;
    form.show();
    ClickButton(form.ImageButtonOK);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"风机转速限制在电机转速最小值需小于100.|Error"}));
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(SmartSetTest, ShowsKeepCancelledEditsOfTheSameProjectButPresentAnotherProjectAfresh)
{
    TheGlobalData().productLine = 1;
    TSmartSetForm form;
    Project().velocityPriority = 7;
    Project().efficiencyPriority = 2;
    Project().noisePriority = 0;
    Project().speedLimitPercent = "80";
    Project().velocityLimitNormal = "13.5";
    Project().velocityLimitFire = "15";
    Project().motorSpeedMinPercent = "90";
    Project().motorSpeedMaxPercent = "105";
    const std::vector<std::string> stored = Smart(Project());

    std::vector<std::string> seen;
    {
        // ModalDriver runs the lambda while ShowModal holds the dialog open; it records what the
        // dialog shows, changes two controls and cancels.
        ModalDriver<TSmartSetForm> answer([&](TSmartSetForm& f) {
            seen = {std::to_string(f.trackBarWindVelocity->value()), std::to_string(f.trackBarPNoise->value()),
                    std::to_string(f.trackBarPEfficiency->value()), f.editLimitRS->text().toStdString(),
                    f.Edit_Fanvel->text().toStdString(), f.Edit_FanvelFB->text().toStdString(),
                    f.Edit_MotorSpdMin->text().toStdString(), f.Edit_MotorSpdMax->text().toStdString()};
            f.trackBarWindVelocity->setValue(1);
            f.Edit_Fanvel->setText("9");
            ClickButton(f.ImageButtonCancle);
        });
        // Cancel makes ShowModal return -1, and the project keeps every stored setting.
        EXPECT_EQ(form.ShowModal(), -1);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_FALSE(answer.LeftOpen());
    }
    EXPECT_EQ(seen, stored);
    EXPECT_EQ(Smart(Project()), stored);

    // The same project again: the controls still hold what the cancelled show left in them.
    {
        ModalDriver<TSmartSetForm> answer([&](TSmartSetForm& f) {
            seen = {std::to_string(f.trackBarWindVelocity->value()), f.Edit_Fanvel->text().toStdString()};
            ClickButton(f.ImageButtonCancle);
        });
        EXPECT_EQ(form.ShowModal(), -1);
    }
    // The same project again: the slider and edit still hold the 1 and "9" from the cancelled
    // show.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "9"}));
    EXPECT_EQ(Smart(Project()), stored);

    // Another project opened since: its settings, not what the last show left in the controls.
    Project().NewUntitled();
    Project().velocityPriority = 3;
    {
        ModalDriver<TSmartSetForm> answer([&](TSmartSetForm& f) {
            seen = {std::to_string(f.trackBarWindVelocity->value()), f.Edit_Fanvel->text().toStdString()};
            f.trackBarPEfficiency->setValue(10);
            ClickButton(f.ImageButtonOK);
        });
        EXPECT_EQ(form.ShowModal(), QDialog::Accepted);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "14"}));
    EXPECT_EQ(Project().efficiencyPriority, 10);
    EXPECT_EQ(Project().velocityPriority, 3);
    EXPECT_EQ(Project().velocityLimitNormal, "14");
}

TEST_F(SmartSetTest, TheEnglishFileCoversTheDialogsCaptions)
{
    TheGlobalData().productLine = 1;
    TSmartSetForm form;
    std::vector<std::string> missing;
    // Here only keys ending in "_Text" are excused; every other caption key must be in the English
    // file.
    for (const std::string& key : testsupport::MissingFormKeys(&form, NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg"))
        if (!key.ends_with("_Text"))
            missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << missing.front();
}
