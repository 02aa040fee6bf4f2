// The diagnostic log "msg.log" and Norvo's header constants.
#include "classic/catalogue/ClassicConstants.h"
#include "classic/catalogue/MsgLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace classic;

namespace {

// Runs the test inside a scratch folder made the current working folder.
class InFolder {
public:
    // Members are built in declaration order, so folder_ exists before previous_ records the
    // caller's working folder; the body then switches into the scratch folder, so a bare "msg.log"
    // resolves inside it.
    InFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
    // The body runs before any member is destroyed, so the caller's folder is current again before
    // folder_ goes away.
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
    // Each call gives one line ended by "\n". The empty message still gives an empty line. The
    // view with an embedded NUL is written only up to the NUL, so only "cut" appears. The
    // non-ASCII message is expected as the escaped bytes rather than the literal's own bytes.
    EXPECT_EQ(here.Read("msg.log"), "Pole 4\n\nSTOP \xC2\xD6\xBE\xB6\xD0\xA3\xD1\xE9\xCA\xA7\xB0\xDC\ncut\n");
    {
        InFolder elsewhere;  // the log follows the current folder
        WriteMsgLog("x");
        EXPECT_EQ(elsewhere.Read("msg.log"), "x\n");
    }
    // The inner InFolder has restored the outer folder by now, so this write lands in here's log
    // again.
    WriteMsgLog("last");
    // "last\n" is five bytes, so the five-byte tail of the log must be exactly the newest line.
    EXPECT_EQ(here.Read("msg.log").substr(here.Read("msg.log").size() - 5), "last\n");
}

TEST(ClassicMsgLog, AFolderThatCannotTakeTheLogIsIgnored)
{
    InFolder here;
    std::filesystem::create_directory("msg.log");  // a folder where the file would go
    // WriteMsgLog must return without throwing when the log cannot be opened, and it must leave
    // the folder in its way untouched.
    WriteMsgLog("lost");
    EXPECT_TRUE(std::filesystem::is_directory("msg.log"));
}

namespace {

// What the two log files hold, oldest first: the numbers of their lines "line <n> <padding>", or
// a failure naming a line that is not one whole such line.
::testing::AssertionResult LineNumbers(const std::string& text, std::vector<int>& numbers)
{
    // A log is either empty or ends in "\n"; anything else means a write stopped partway through a
    // line.
    if (!text.empty() && text.back() != '\n')
        return ::testing::AssertionFailure() << "the log ends inside a line";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        int n = -1;
        std::size_t used = 0;
        // The prefix check and the digit test keep std::stoi from skipping spaces or accepting a
        // sign; n stays -1 when a line does not start with "line " and a digit.
        if (line.rfind("line ", 0) == 0 && line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[5])))
            n = std::stoi(line.substr(5), &used);
        // A whole line is "line ", the digits stoi used, one space and exactly n % 40 dots. For n
        // = 45 that is 5 + 2 + 1 + 5 = 13 characters, and find_first_not_of rejects anything but
        // dots after the space.
        if (n < 0 || line.size() != 5 + used + 1 + static_cast<std::size_t>(n % 40) ||
            line.find_first_not_of('.', 5 + used + 1) != std::string::npos)
            return ::testing::AssertionFailure() << "not a whole line: \"" << line << "\"";
        numbers.push_back(n);
    }
    return ::testing::AssertionSuccess();
}

std::string NumberedLine(int n)
{
    // The dot count makes line lengths vary. The longest line up to 2999 is 2999 itself: 5 + 4 + 1
    // + 39 = 49 characters plus the newline, 50 bytes, which is the longestLine used below.
    return "line " + std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 40), '.');
}

} // namespace

std::uintmax_t SizeOf(const char* name)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(name, error);
    // A missing file counts as size 0, so the checks right after the log is removed still hold.
    return error ? 0 : bytes;
}

TEST(ClassicMsgLog, KeepsTheNewestWholeLinesWithinTwoRotationSizes)
{
    InFolder here;
    constexpr std::uintmax_t rotateAt = 1000;
    // A file turns over on the write that takes it to rotateAt or past. It was under rotateAt
    // before that write, so a rotated file stays below rotateAt plus one line of at most 50 bytes.
    constexpr std::uintmax_t longestLine = 50;
    for (int n = 0; n < 3000; ++n) {
        // Someone clears the log while the program runs: it still turns over only once full.
        if (n == 1010)
            std::filesystem::remove("msg.log");
        WriteMsgLog(NumberedLine(n), rotateAt);
        // The live log never reaches rotateAt, because the write that would take it there turns
        // the log over.
        ASSERT_LT(SizeOf("msg.log"), rotateAt) << "after line " << n;
        if (std::filesystem::exists("msg.log.1")) {
            ASSERT_GE(SizeOf("msg.log.1"), rotateAt) << "turned over before it was full, after line " << n;
            ASSERT_LT(SizeOf("msg.log.1"), rotateAt + longestLine) << "after line " << n;
        }
    }
    // The rotated file comes first and the live one second, so the text runs from oldest line to
    // newest.
    const std::string kept = here.Read("msg.log.1") + here.Read("msg.log");
    EXPECT_GE(kept.size(), rotateAt);
    std::vector<int> numbers;
    ASSERT_TRUE(LineNumbers(kept, numbers));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 2999);
    // Consecutive numbers ending at 2999 show that rotation drops only lines older than msg.log.1,
    // never a line that falls between the two files.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << "a line lost between the files";
}

// The program learns the size of a log an earlier run left when it writes its first line, and
// turns it over once that line fills it. A process of its own, which has written no line yet.
TEST(ClassicMsgLog, ALogLeftByAnEarlierRunTurnsOverWhenTheFirstLineFillsIt)
{
    // The threadsafe style re-executes the test binary to run only this test in the child, so no
    // WriteMsgLog call has happened in that process before the one below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::uintmax_t rotateAt = 1000;
    constexpr int kTurnedOver = 0;
    constexpr int kKeptGrowing = 1;
    // The child first leaves 990 "x" bytes and a newline, 991 bytes in all. It then writes the
    // 18-character line plus its newline, 19 bytes, which brings the file to 1010, at or above
    // rotateAt. Turning over moves the whole file to msg.log.1 and leaves no msg.log. The result
    // leaves the child as its exit code through std::_Exit, after the inner scope has already
    // restored the folder.
    EXPECT_EXIT(
        {
            const std::string left(rotateAt - 10, 'x');
            int outcome = kKeptGrowing;
            {
                InFolder here;
                {
                    std::ofstream earlier("msg.log", std::ios::binary);
                    earlier << left << "\n";
                }
                WriteMsgLog("line 10 ..........", rotateAt);
                if (!std::filesystem::exists("msg.log") && here.Read("msg.log.1") == left + "\nline 10 ..........\n")
                    outcome = kTurnedOver;
            }
            std::_Exit(outcome);
        },
        ::testing::ExitedWithCode(kTurnedOver), "");
}

TEST(ClassicMsgLog, ALogThatCannotRotateStartsOverInsteadOfGrowing)
{
    InFolder here;
    std::filesystem::create_directory("msg.log.1");  // a folder where the previous log would go
    // The entry inside lets the end of the test check that the folder and its content were left
    // alone.
    std::filesystem::create_directory("msg.log.1/kept");
    constexpr std::uintmax_t rotateAt = 500;
    for (int n = 0; n < 1000; ++n) {
        WriteMsgLog(NumberedLine(n), rotateAt);
        // With rotation blocked, the log still never reaches rotateAt: a write that would take it
        // there makes the log start over.
        ASSERT_LT(std::filesystem::file_size("msg.log"), rotateAt) << "after line " << n;
    }
    EXPECT_TRUE(std::filesystem::is_directory("msg.log.1/kept"));
    std::vector<int> numbers;
    ASSERT_TRUE(LineNumbers(here.Read("msg.log"), numbers));
    ASSERT_FALSE(numbers.empty());
    // The newest line is kept, and every line left in the log parses as a whole line.
    EXPECT_EQ(numbers.back(), 999);
}

TEST(ClassicConstants, UnitFactorsFormatsAndCaptions)
{
    // The factors are compared with EXPECT_EQ, so they must equal these literals exactly; only
    // Log10Of2 below is allowed a rounding difference, through EXPECT_DOUBLE_EQ.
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
    // PressureTypeNames takes the type first and the language second, while ResultCaptions takes
    // the language first. In both, language 0 holds the Chinese texts and language 1 the English
    // ones.
    EXPECT_EQ(PressureTypeNames[1][0], "静压");
    EXPECT_EQ(PressureTypeNames[0][1], "Total");
    EXPECT_EQ(NoiseTypeNames[1], "Lw(A)");
    // Trailing spaces and spelling are part of each caption and are compared exactly.
    EXPECT_EQ(ResultCaptions[1][0], "Input Volume ");
    EXPECT_EQ(ResultCaptions[1][1], "Input pressure ");
    EXPECT_EQ(ResultCaptions[1][22], "Tempreture(min-max)");
    EXPECT_EQ(ResultCaptions[0][12], "推荐电机功率/电机极数");
    EXPECT_EQ(ResultCaptions[0][23], "轴承极限载荷");
    EXPECT_EQ(ResultCaptions[1][23], "Max.Bearing load");
}
