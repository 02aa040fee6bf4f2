// The diagnostic log "msg.log" and Norvo's header constants.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/MsgLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace classic;

namespace {

// Runs the test inside a scratch folder made the current working folder.
class InFolder {
public:
    InFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
    ~InFolder() { std::filesystem::current_path(previous_); }
    std::string Read(const char* name) const { return folder_.Read(name); }

private:
    testsupport::TempFolder folder_;
    std::filesystem::path previous_;
};

} // namespace

TEST(ClassicMsgLog, AppendsOneLinePerCallInTheCurrentFolder)
{
    InFolder here;
    WriteMsgLog("Pole 4");
    WriteMsgLog("");
    WriteMsgLog("STOP 轮径校验失败");
    WriteMsgLog(std::string_view("cut\0here", 8));
    EXPECT_EQ(here.Read("msg.log"), "Pole 4\n\nSTOP \xC2\xD6\xBE\xB6\xD0\xA3\xD1\xE9\xCA\xA7\xB0\xDC\ncut\n");
    {
        InFolder elsewhere;  // the log follows the current folder
        WriteMsgLog("x");
        EXPECT_EQ(elsewhere.Read("msg.log"), "x\n");
    }
    WriteMsgLog("last");
    EXPECT_EQ(here.Read("msg.log").substr(here.Read("msg.log").size() - 5), "last\n");
}

TEST(ClassicMsgLog, AFolderThatCannotTakeTheLogIsIgnored)
{
    InFolder here;
    std::filesystem::create_directory("msg.log");  // a folder where the file would go
    WriteMsgLog("lost");
    EXPECT_TRUE(std::filesystem::is_directory("msg.log"));
}

TEST(ClassicConstants, UnitFactorsFormatsAndCaptions)
{
    const double flows[] = {1, 3600, 3.6, 1.6979994736201631};
    const double pressures[] = {1, 9.8067, 98067, 249.09};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FlowFactors[i], flows[i]);
        EXPECT_EQ(PressureFactors[i], pressures[i]);
    }
    EXPECT_EQ(FlowFormats[1], "0.00");
    EXPECT_EQ(PressureFormats[2], "0.000");
    EXPECT_EQ(PressureFormats[3], "0.00");
    EXPECT_EQ(FlowUnitNames[3], "cfm");
    EXPECT_EQ(PressureUnitNames[1], "mmH2O");
    EXPECT_EQ(BeltSectionNames[2], "SPB");
    EXPECT_EQ(MotorPoleList[4], 100);
    EXPECT_EQ(CatalogueTag, "QNZDATA");
    EXPECT_EQ(ProjectMagic, "GARVEN");
    EXPECT_DOUBLE_EQ(Log10Of2, 0.30102999566398120);
    EXPECT_EQ(PressureTypeNames[1][0], "静压");
    EXPECT_EQ(PressureTypeNames[0][1], "Total");
    EXPECT_EQ(NoiseTypeNames[1], "Lw(A)");
    EXPECT_EQ(ResultCaptions[1][0], "Input Volume ");
    EXPECT_EQ(ResultCaptions[1][1], "Input pressure ");
    EXPECT_EQ(ResultCaptions[1][22], "Tempreture(min-max)");
    EXPECT_EQ(ResultCaptions[0][12], "推荐电机功率/电机极数");
    EXPECT_EQ(ResultCaptions[0][23], "轴承极限载荷");
    EXPECT_EQ(ResultCaptions[1][23], "Max.Bearing load");
}
