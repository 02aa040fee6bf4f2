#include "platform/base/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using namespace platform;

TEST(Encoding, RoundTripsChineseText)
{
    const std::string utf8 = "空调风机 SPZ-1250 全压";
    const std::string cp936 = Utf8ToCp936(utf8);
    EXPECT_EQ(cp936, "\xBF\xD5\xB5\xF7\xB7\xE7\xBB\xFA SPZ-1250 \xC8\xAB\xD1\xB9");
    EXPECT_EQ(Cp936ToUtf8(cp936), utf8);
}

TEST(Encoding, KeepsInvalidBytesLosslessAndDistinct)
{
    const std::string bad1 = "A\x80Z";        // 0x80 alone is no GBK character
    const std::string bad2 = "A\xFF\xFFZ";
    const std::string cut = "\xC8\xAB\xD1";   // a text cut inside its last character
    for (const std::string& raw : {bad1, bad2, cut})
        EXPECT_EQ(Utf8ToCp936(Cp936ToUtf8(raw)), raw);
    EXPECT_NE(Cp936ToUtf8(bad1), Cp936ToUtf8(bad2));
}

TEST(Encoding, RandomBytesSurviveARoundTrip)
{
    std::mt19937 rng(7);
    for (int n = 0; n < 500; ++n) {
        std::string raw(rng() % 20, '\0');
        for (char& c : raw)
            c = static_cast<char>(rng() % 256);
        EXPECT_EQ(Utf8ToCp936(Cp936ToUtf8(raw)), raw);
    }
}

TEST(Encoding, OrdersByCp936Bytes)
{
    // "啊" is B0A1, "一" is D2BB: CP936 puts 啊 first although its Unicode value is higher.
    EXPECT_LT(Cp936Compare("啊", "一"), 0);
    EXPECT_LT(Cp936Compare("A", "啊"), 0);
    EXPECT_LT(Cp936Compare("ab", "abc"), 0);
    EXPECT_EQ(Cp936Compare("风机", "风机"), 0);
    std::vector<std::string> words = {"一号", "啊", "Z", "a", "风", "A1", "阿"};
    std::vector<std::string> expected = words;
    std::sort(words.begin(), words.end(), Cp936Less());
    std::sort(expected.begin(), expected.end(),
              [](const std::string& x, const std::string& y) { return Utf8ToCp936(x) < Utf8ToCp936(y); });
    EXPECT_EQ(words, expected);
}

TEST(Encoding, CountsAndCutsCp936Bytes)
{
    EXPECT_EQ(Cp936ByteCount("风机A"), 5u);
    EXPECT_EQ(Cp936Truncate("风机A", 3), "风");   // never half a character
    EXPECT_EQ(Cp936Truncate("风机A", 4), "风机");
    EXPECT_EQ(Cp936Truncate("风机A", 10), "风机A");
    EXPECT_EQ(Cp936BoundaryWithin("\xB7\xE7\xBB\xFA", 3), 2u);
}

TEST(Encoding, TellsWhichTextsAreValidInTheirEncoding)
{
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } utf8[] = {
        {"ASCII", "plain text", true},
        {"Chinese", "风机", true},
        {"a four-byte character", "\xF0\x9F\x98\x80", true},
        {"Chinese in CP936", "\xB7\xE7\xBB\xFA", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut inside a character", "\xE9\xA3", false},
    }, cp936[] = {
        {"ASCII", "plain text", true},
        {"Chinese", "\xB7\xE7\xBB\xFA", true},
        {"0x80, the euro sign", "A\x80Z", true},
        {"0xFF, which starts no character", "A\xFFZ", false},
        {"a lead byte without its trail", "A\xB7", false},
    };
    for (const auto& c : utf8)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
    for (const auto& c : cp936)
        EXPECT_EQ(IsValidCp936(c.bytes), c.valid) << c.what;
    // The lossless escape of an undecodable byte is kept in memory, but it is no character.
    EXPECT_FALSE(IsValidUtf8(Cp936ToUtf8("\xFF")));
}

TEST(Encoding, TellsWhichTextsFitCodePage936)
{
    EXPECT_TRUE(FitsCp936("风机 fan 全压 café"));
    EXPECT_TRUE(FitsCp936(""));
    EXPECT_TRUE(FitsCp936("\xE2\x82\xAC")) << "the euro sign is 0x80";
    EXPECT_TRUE(FitsCp936(Cp936ToUtf8("\xFF"))) << "an escaped byte goes back to that byte";
    EXPECT_FALSE(FitsCp936("\xF0\x9F\x98\x80")) << "an emoji would come back as ?";
    EXPECT_FALSE(FitsCp936("\xE2\x84\xA2")) << "nor does the trade mark sign";
    EXPECT_FALSE(FitsCp936("\xFF")) << "bytes that are no UTF-8";
}

TEST(Encoding, NamesTheCharactersCodePage936Lacks)
{
    struct Case {
        const char* text;
        const char* missing;
    };
    const Case cases[] = {
        {"风机 fan 全压", ""},
        {"café à ü €", ""}, // pinyin letters and the euro sign are in the code page
        {"Straße ÄÖÜ ñ 😀", "ßÄÖÜñ😀"},
        {"ß und ß, Ö und ö", "ßÖö"}, // each once, in the order of first occurrence
        {"3 m² ± 5 µm", "²µ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Cp936MissingCharacters(c.text), c.missing) << c.text;
        EXPECT_EQ(FitsCp936(c.text), std::string(c.missing).empty()) << c.text;
    }
    EXPECT_EQ(platform::Cp936MissingCharacters(Cp936ToUtf8("A\xFF\x81" "B")), "") << "escaped bytes go back as they came";
}

TEST(Encoding, ReadsTheTextsOfOtherCodePages)
{
    struct Case {
        unsigned codePage;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {950, "\xAD\xB7\xBE\xF7 AF-1", "風機 AF-1"},
        {932, "\x83t\x83@\x83\x93", "ファン"},
        {1250, "Wyci\xB9g \xAF\xA3", "Wyciąg ŻŁ"},
        {1251, "\xC2\xE5\xED\xF2", "Вент"},
        {1252, "\x80 \x81\x9D\xFF", "€ \u0081\u009Dÿ"},  // the bytes 1252 leaves undefined keep their number
        {10000, "\x8A", "ä"},
        {1258, "Vi\xEA\xF2t", "Việt"},  // a mark combined with the letter before it
        {1258, "Vi\xEA", "Viê"},        // the last letter, held back for a mark that does not come
        {950, "AF\xAD", "AF\u00AD"},    // a character cut short
        {1251, "", ""},
    };
    for (const Case& c : cases) {
        std::string utf8 = "stale";
        EXPECT_TRUE(CodePageToUtf8(c.bytes, c.codePage, utf8)) << c.codePage;
        EXPECT_EQ(utf8, c.utf8) << c.codePage;
    }
    std::string utf8;
    for (const unsigned unknown : {0u, 1200u, 65001u, 12345u})
        EXPECT_FALSE(CodePageToUtf8("abc", unknown, utf8)) << unknown;
}
