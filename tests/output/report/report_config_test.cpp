// The export options file "rpt.config" and its dialog.
#include "output/report/MVQReportConfig.h"
#include "output/report/ReportControls.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Paths.h"
#include "platform/report/ReportEngine.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// The four bytes of v are copied as they lie in memory, so every file built here uses the host's
// byte order.
std::string Int32(int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Length-prefixed text: Text("ab") is Int32(2) followed by "ab".
std::string Text(const std::string& s)
{
    return Int32(static_cast<int32_t>(s.size())) + s;
}

// One entry is the key and then the value, each as length-prefixed text.
std::string Pair(const std::string& key, const std::string& value)
{
    return Text(key) + Text(value);
}

class ConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path;
    void SetUp() override
    {
        // Only the path is set; each case writes the file or leaves it missing.
        path = dir.path().toStdString() + "/rpt.config";
        report::SetTraceSink([](const std::string&) {});
    }
    void TearDown() override { report::SetTraceSink(nullptr); }
};

TEST_F(ConfigTest, FilesGiveTheirCompletePairsAndDefaultsOtherwise)
{
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nullopt: no file
        int newSheet, sameAsPrint, nextTimeView, count;
    };
    const std::string two = Pair("ExportNewSheet", "1") + Pair("NextTimeView", "0");
    // Reading stops at the first incomplete pair and keeps the pairs before it: a count of 1000000
    // still yields the two pairs present, a value length of 5 with one byte left drops only
    // NextTimeView, a huge key length keeps the first pair, and half a count gives the defaults.
    const Case cases[] = {
        {"missing", std::nullopt, 0, 0, 1, 0},
        {"empty", std::string(), 0, 0, 1, 0},
        {"count 0", Int32(0) + two, 0, 0, 1, 0},
        {"negative count", Int32(-5) + two, 0, 0, 1, 0},
        {"two pairs", Int32(2) + two, 1, 0, 0, 2},
        {"count larger than the pairs", Int32(1000000) + two, 1, 0, 0, 2},
        {"truncated value", Int32(2) + Pair("ExportNewSheet", "1") + Int32(12) + "NextTimeView" + Int32(5) + "0",
         1, 0, 1, 1},
        {"huge key length", Int32(2) + Pair("SameAsPrint", "1") + Int32(0x7FFFFFF0) + "x", 0, 1, 1, 1},
        {"half a count", std::string("\x01\x00", 2), 0, 0, 1, 0},
        {"duplicate key keeps the later", Int32(2) + Pair("SameAsPrint", "1") + Pair("SameAsPrint", "0"), 0, 0, 1, 1},
        {"value with letters", Int32(1) + Pair("ExportNewSheet", "1abc"), 1, 0, 1, 1},
        {"empty value counts 0", Int32(1) + Int32(12) + "NextTimeView" + Int32(0), 0, 0, 0, 1},
        {"negative lengths are empty", Int32(1) + Int32(-3) + Int32(-1), 0, 0, 1, 1},
        {"not a number", Int32(1) + Pair("NextTimeView", "yes"), 0, 0, 0, 1},
        {"text ends at a zero byte", Int32(1) + Pair(std::string("SameAsPrint\0junk", 16), std::string("1\0" "9", 3)), 0,
         1, 1, 1},
    };
    // Values are read by their leading digits ("1abc" is 1), a value without digits reads as 0
    // rather than the default ("yes" gives NextTimeView 0), negative lengths read as empty texts,
    // a zero byte ends a text, and a repeated key keeps its later value and counts once.
    for (const Case& c : cases) {
        // Removing the file first keeps the missing-file case from reading the previous case's
        // bytes.
        std::remove(path.c_str());
        if (c.bytes)
            WriteFile(path, *c.bytes);
        CMVQReportConfig options(path);
        EXPECT_EQ(options.GetInt("ExportNewSheet", 0), c.newSheet) << c.name;
        EXPECT_EQ(options.GetInt("SameAsPrint", 0), c.sameAsPrint) << c.name;
        // NextTimeView defaults to 1 here, so a 0 shows that the file's value was read.
        EXPECT_EQ(options.GetInt("NextTimeView", 1), c.nextTimeView) << c.name;
        EXPECT_EQ(options.Values().Count(), c.count) << c.name;
    }
}

TEST_F(ConfigTest, ChineseKeysAreReadFromCodePage936AndSetIntStaysInMemory)
{
    WriteFile(path, Int32(1) + Pair("\xB5\xBC\xB3\xF6", "7")); // "导出" in CP936
    CMVQReportConfig options(path);
    EXPECT_EQ(options.GetInt("导出", 0), 7);
    // SetInt changes only memory: the stored text becomes "-3" while the file on disk keeps its
    // bytes.
    options.SetInt("SameAsPrint", -3);
    EXPECT_EQ(options.GetInt("SameAsPrint", 0), -3);
    EXPECT_EQ(options.Values().Get("SameAsPrint"), "-3");
    EXPECT_EQ(ReadFile(path), Int32(1) + Pair("\xB5\xBC\xB3\xF6", "7"));
}

TEST_F(ConfigTest, DefaultPathIsBesideTheProgram)
{
    const std::string previous = platform::ProgramFolder();
    platform::SetProgramFolder(dir.path().toStdString() + "/");
    WriteFile(path, Int32(1) + Pair("NextTimeView", "0"));
    // Without a path the options look for rpt.config in the program folder, which is put back at
    // the end.
    CMVQReportConfig options;
    EXPECT_EQ(options.Path(), path);
    EXPECT_EQ(options.GetInt("NextTimeView", 1), 0);
    platform::SetProgramFolder(previous);
}

TEST_F(ConfigTest, DialogShowsAndStoresTheThreeChoices)
{
    CMVQReportConfig options(path); // no file: defaults
    TExportConfigForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "导出配置");
    form.LoadOptions(&options);
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox2->isChecked());
    EXPECT_FALSE(form.CheckBoxNex->isChecked());
    form.CheckBox1->setChecked(true);
    form.CheckBoxNex->setChecked(true);
    // Confirming stores all three choices as "1" or "0", the unticked one too; the ticked
    // CheckBoxNex stores NextTimeView 0, the inverse of the box.
    output::ClickReportButton(form.BMPButton3);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(options.Values().Get("ExportNewSheet"), "1");
    EXPECT_EQ(options.Values().Get("SameAsPrint"), "0");
    EXPECT_EQ(options.Values().Get("NextTimeView"), "0");

    TExportConfigForm again(nullptr);
    again.LoadOptions(&options);
    EXPECT_TRUE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.CheckBoxNex->isChecked());
    // Closing without the button changes nothing.
    again.CheckBox1->setChecked(false);
    // reject() skips the store, so ExportNewSheet stays 1 although its box is now unticked.
    again.reject();
    EXPECT_EQ(options.GetInt("ExportNewSheet", 0), 1);
    for (const char* name : {"GroupBox1", "CheckBox1", "CheckBox2", "Panel1", "CheckBoxNex", "BMPButton3"})
        EXPECT_NE(again.findChild<QWidget*>(name), nullptr) << name;
}

} // namespace
