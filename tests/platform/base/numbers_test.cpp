/*
 * Tests the number text routines against C library rules. FormatFloat rounds ties away from zero
 * on decimal digits, and FloatToStr writes the value to 15 significant digits. The C-style parsers
 * and formatters read and write a decimal point whatever the process locale. IsFloatToStrText
 * tells apart the texts FloatToStr itself writes, and StrToInt and StrToFloat throw
 * platform::Exception with a fixed message. The random cases all use the seed 82, so each run
 * checks the same values.
 */
#include "platform/base/Numbers.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <string>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace platform;

TEST(FormatFloat, RoundsHalfAwayFromZeroOnDecimalDigits)
{
    // The "#" places drop trailing zeros: "0.###" gives 2.5 as "2.5" and 2.0 as "2". The 99.5 and
    // 9.96 cases show a carry into a new leading digit.
    struct Case { const char* pattern; double value; const char* expected; };
    const Case cases[] = {
        {"0.0", 12.25, "12.3"},     // printf would give 12.2
        {"0", 1499.5, "1500"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 1.005, "1.01"},    // 1.00499999999999989... taken to 15 digits first
        {"0.000", 0.0005, "0.001"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"},
        {"0.0", 0.0, "0.0"},
        {"0.00", 3600.0, "3600.00"},
        {"0", 169.79994736201631, "170"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.###", 2.5, "2.5"},
        {"0.###", 2.0, "2"},
        {"0", 99.5, "100"},
        {"0.0", 9.96, "10.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FloatToStr, GivesTheGeneralNumberText)
{
    struct Case { double value; const char* expected; };
    // 0.1 + 0.2 is 0.30000000000000004, which rounds to "0.3" at 15 digits. Exponents use a
    // capital E with no plus sign or padding. 1e15 needs 16 digits written out, so it takes the
    // exponent form, while 999999999999999.4 rounds to fifteen nines and stays plain.
    const Case cases[] = {
        {250000.0 * 4, "1000000"}, {0.1 + 0.2, "0.3"}, {1250.0, "1250"}, {-3.5, "-3.5"},
        {0.0, "0"}, {1e-6, "1E-6"}, {1.5e20, "1.5E20"}, {0.001, "0.001"}, {123456789012345.0, "123456789012345"},
        {5e-324, "4.94065645841247E-324"}, {1e15, "1E15"}, {999999999999999.4, "999999999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

// The general number text takes the value to 15 significant digits: what rounding to 15 digits
// gives (two distinct 15-digit decimals never read back as one normal value), for whole numbers, short decimals, values whose shortest digits are longer, ties of the
// 16th digit and both ends of the range, and for values of every size drawn at random.
TEST(FloatToStr, ReadsBackAsTheValueRoundedToFifteenDigits)
{
    // to_chars in scientific form with precision 14 gives one digit before the point and 14 after,
    // so 15 significant digits. Comparing the doubles read back, not the texts, leaves FloatToStr
    // free to choose plain or exponent form.
    const auto rounded15 = [](double value) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
        double back = 0;
        std::from_chars(buffer, end, back);
        return back;
    };
    // The from_chars result is not checked, so a text that does not parse reads back as 0.
    const auto readBack = [](const std::string& text) {
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        return back;
    };
    std::vector<double> values = {6000, 5.5, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1.005, 12.25, 1499.5, 999999999999999.0,
                                  999999999999999.4, 100000000000000.5, 1e15, 1e15 + 2, 1e16, 123456789012345.6,
                                  0.000123456789012345678, 2.2250738585072014e-308, 1.7976931348623157e308,
                                  -4.35, -1e-5, 0.30000000000000004, 2.675, 1e23};
    std::mt19937_64 random(82);
    for (int k = 0; k < 20000; ++k) {
        // Random bit patterns reach every exponent. Zeros, subnormals, infinities and NaNs are
        // skipped, since the 15-digit claim covers only normal values.
        std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnormal(value)) values.push_back(value);
        // Up to 17 digits divided by 10 to the power 0 to 19 gives decimal-looking values whose
        // 16th and 17th digits decide the rounding.
        const double digits = static_cast<double>(random() % 100000000000000000ULL);
        values.push_back(digits / std::pow(10.0, static_cast<double>(random() % 20)));
    }
    for (const double value : values)
        EXPECT_EQ(readBack(FloatToStr(value)), rounded15(value)) << FloatToStr(value);
}

TEST(CRules, ParseLikeTheCLibrary)
{
    EXPECT_EQ(CAtol("  42abc"), 42);
    EXPECT_EQ(CAtol("-17"), -17);
    EXPECT_EQ(CAtol("x1"), 0);
    EXPECT_EQ(CAtoi("+8"), 8);
    std::size_t used = 0;
    // used counts the characters read: "1.5e3" is 5, stopping before "xyz".
    EXPECT_DOUBLE_EQ(CStrtod("1.5e3xyz", &used), 1500.0);
    EXPECT_EQ(used, 5u);
    EXPECT_DOUBLE_EQ(CAtof("3,5"), 3.0); // a comma is never a decimal separator
    double v = 0;
    // Surrounding blanks are accepted, but unlike CAtof a text with anything left over fails
    // instead of giving a partial value.
    EXPECT_TRUE(TryParseDouble(" 2.25 ", v));
    EXPECT_DOUBLE_EQ(v, 2.25);
    EXPECT_FALSE(TryParseDouble("2,25", v));
    EXPECT_FALSE(TryParseDouble("", v));
    long long i = 0;
    EXPECT_TRUE(TryParseInt("1250", i));
    EXPECT_EQ(i, 1250);
    EXPECT_FALSE(TryParseInt("12.5", i));
}

// Plain decimals take a shorter way than other texts; both read what the C library reads.
TEST(CRules, PlainDecimalsParseAsTheCLibraryParsesThem)
{
    // A separate "C" locale gives strtod_l as a reference that does not change when the process
    // locale does.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::vector<std::string> texts = {"6000", "5.5", "-0", "0.1", "-12.25", "007", "1.", ".5", "+3", " 4", "1e3", "0x10",
                                      "1.2.3", "-", "", "3000/1500", "2.675", "179769313486231570" + std::string(292, '0'),
                                      "0." + std::string(400, '0') + "1", "123456789012345678901234567890",
                                      "0.000001", "-0.0000123456789012345", "12345678901234.5", "00.50",
                                      "0.1234567890123456789012", "9007199254740993", "1" + std::string(22, '0') + ".5"};
    std::mt19937_64 random(82);
    for (int k = 0; k < 5000; ++k) {
        // A decimal point is inserted 0 to 17 places from the end, but never before the first
        // digit; half the time the insert is empty. For example, "12345" with 2 gives "123.45".
        std::string text = std::to_string(random() % 100000000000000000ULL);
        text.insert(text.size() - std::min<std::size_t>(text.size() - 1, random() % 18), random() % 2 ? "." : "");
        texts.push_back(random() % 3 ? text : "-" + text);
    }
    for (const std::string& text : texts) {
        char* end = nullptr;
        const double expected = strtod_l(text.c_str(), &end, c);
        std::size_t used = 0;
        // Both the value and the number of characters used must match the reference exactly, not
        // just approximately.
        EXPECT_EQ(CStrtod(text, &used), expected) << text;
        EXPECT_EQ(used, static_cast<std::size_t>(end - text.c_str())) << text;
    }
    freelocale(c);
}

// A reader keeps the digits of a number in place of writing it again where they are what
// FloatToStr writes.
TEST(FloatToStr, TellsTheTextsItWritesItself)
{
    // A text counts as its own only when FloatToStr would write exactly it. "0.000001" does not
    // count because it is written "1E-6", "12.50" does not because of the trailing zero, and
    // "1000000000000000" does not because it becomes "1E15".
    const struct {
        const char* text;
        bool itsOwn;
    } cases[] = {
        {"1250", true},           {"-12.5", true},          {"0.05", true},          {"0.00001", true},
        {"999999999999999", true}, {"12345678901234.5", true}, {"100", true},        {"-7", true},
        {"0", false},             {"-0", false},            {"012", false},          {"12.50", false},
        {"0.000001", false},      {"1E-6", false},          {"1000000000000000", false}, {"1234567890123456", false},
        {"1.", false},            {".5", false},            {"+5", false},           {" 5", false},
        {"5 ", false},            {"1e3", false},           {"", false},             {"-", false},
    };
    // Read with the number, the same is told, and the same number read.
    const auto readWithTheNumber = [](const std::string& text) {
        double alone = 0, withIt = 0;
        bool itsOwn = false;
        // The overload that also reports itsOwn must succeed or fail just as the plain one does,
        // read the same value, and report what IsFloatToStrText says.
        EXPECT_EQ(TryParseDouble(text, withIt, itsOwn), TryParseDouble(text, alone)) << text;
        EXPECT_EQ(withIt, alone) << text;
        EXPECT_EQ(itsOwn, IsFloatToStrText(text)) << text;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFloatToStrText(c.text), c.itsOwn) << c.text;
        readWithTheNumber(c.text);
    }
    // Checked against writing the number it reads as, both ways.
    std::mt19937_64 random(82);
    for (int k = 0; k < 20000; ++k) {
        std::string text = std::to_string(random() % 10000000000000000ULL);
        // Leading zeros are added a quarter of the time, to produce texts like "012" that are not
        // FloatToStr's own.
        if (random() % 4 == 0) text = std::string(random() % 6, '0') + text;
        text.insert(text.size() - std::min<std::size_t>(text.size() - 1, random() % 18), random() % 2 ? "." : "");
        if (random() % 3 == 0) text = "-" + text;
        if (IsFloatToStrText(text)) {
            // Any text accepted as its own must come back unchanged when read and written again.
            EXPECT_EQ(FloatToStr(CStrtod(text)), text);
        }
        readWithTheNumber(text);
        const std::string written = FloatToStr(CStrtod(text));
        // In the other direction, everything FloatToStr writes counts as its own, except "0" and
        // exponent forms, which the cases above reject.
        if (written != "0" && written.find('E') == std::string::npos) {
            EXPECT_TRUE(IsFloatToStrText(written)) << written;
        }
    }
}

TEST(CRules, FormatLikeTheCLibrary)
{
    EXPECT_EQ(IntToStr(1250), "1250");
    EXPECT_EQ(FormatFixed(1250, 6), "1250.000000");
    EXPECT_EQ(FormatFixed(2.675, 2), "2.67"); // the binary value is below the tie
    // 0.25 is an exact binary tie, and Sprintf rounds it to "0.2", unlike FormatFloat's rounding
    // away from zero.
    EXPECT_EQ(Sprintf("%d-%.1f-%s", 3, 0.25, "x"), "3-0.2-x");
}

// This program also runs with LC_ALL=de_DE.UTF-8, where the C library's own functions would write
// and read a decimal comma once the locale is in force.
TEST(CRules, IgnoreTheProcessLocale)
{
    // Passing nullptr only queries the numeric locale. The trace shows which locale the run had.
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    SCOPED_TRACE(numeric ? numeric : "(null)");
    EXPECT_EQ(FormatFixed(0.5, 1), "0.5");
    EXPECT_EQ(Sprintf("%f", 1.5), "1.500000");
    EXPECT_DOUBLE_EQ(CAtof("1.5"), 1.5);
    EXPECT_EQ(FormatFloat("0.00", 1.5), "1.50");
    EXPECT_EQ(FloatToStr(1.5), "1.5");
}

TEST(StrictConversion, TakesWholeNumbersOnlyAndRaisesThePlatformMessageOtherwise)
{
    EXPECT_EQ(platform::StrToInt(" 42 "), 42);
    EXPECT_EQ(platform::StrToInt("-7"), -7);
    EXPECT_DOUBLE_EQ(platform::StrToFloat("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(platform::StrToFloat("800"), 800);
    struct Bad {
        const char* text;
        bool integer;
        const char* message;
    };
    // "99999999999" is all digits yet rejected, so the range is checked as well as the form.
    const Bad cases[] = {
        {"", true, "'' is not a valid integer value"},
        {"1.5", true, "'1.5' is not a valid integer value"},
        {"12abc", true, "'12abc' is not a valid integer value"},
        {"99999999999", true, "'99999999999' is not a valid integer value"},
        {".", false, "'.' is not a valid floating point value"},
        {"1,5", false, "'1,5' is not a valid floating point value"},
        {"", false, "'' is not a valid floating point value"},
    };
    for (const Bad& c : cases) {
        try {
            if (c.integer)
                platform::StrToInt(c.text);
            else
                platform::StrToFloat(c.text);
            // Reached only when no exception was thrown. An exception of another type leaves the
            // loop and fails the test.
            ADD_FAILURE() << c.text;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}
