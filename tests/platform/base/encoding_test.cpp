#include "platform/base/Encoding.h"
#include "tests/platform/base/Cp936Reference.h"
#include "tests/support/CharacterRun.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using namespace platform;

namespace {

std::string Utf8Of(char32_t cp) { return testsupport::CharacterRun(cp, 1); }

// The escape of an undecodable byte, as reading a file gives it.
std::string Escaped(unsigned char byte) { return Utf8Of(0xDC00 + byte); }

} // namespace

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

namespace {

// The order texts are meant to have, built straightforwardly over whole texts: first by bytes
// that are the CP936 bytes of what the code page holds, the byte of an escaped byte, and 0xFF with
// the UTF-8 bytes of anything else; then, where those are the same, by the UTF-8 bytes.
std::string OrderKey(std::string_view text)
{
    std::string key;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = NextUtf8Step(text, i);
        const std::string_view taken = text.substr(i, step.length);
        if (step.kind == Utf8Step::Kind::EscapedByte)
            key += static_cast<char>(step.value);
        else if (step.kind == Utf8Step::Kind::Character && FitsCp936(taken))
            key += Utf8ToCp936(taken);
        else
            key += "\xFF" + std::string(taken);
        i += step.length;
    }
    return key;
}

int ReferenceOrder(const std::string& a, const std::string& b)
{
    const int byKey = OrderKey(a).compare(OrderKey(b));
    const int c = byKey != 0 ? byKey : a.compare(b);
    return (c > 0) - (c < 0);
}

} // namespace

// Distinct texts never compare equal, so text-keyed maps never merge two keys: texts with escaped
// bytes that a file would write as "?", characters the code page lacks, bytes that are no UTF-8.
// Texts that share a beginning are ordered by the step they differ in, never by a byte in the
// middle of one.
TEST(Encoding, OrderKeepsEveryDistinctTextDistinct)
{
    const std::string pairs[][2] = {
        {"KT" + Escaped(0x81) + "__A", "KT" + Escaped(0x82) + "__A"},
        {"KT😀", "KT😁"},
        {"Straße", "Strañe"},
        {Escaped(0x81) + "A", "丄"},
        {Escaped(0x80), "€"},
        {"\xE9\xA3" "A", "\xE9\xA4" "A"},
        {"\xC3", "\xC3\xA9"},
        {"\xC3" "A", "\xC3\xA9"},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a + " / " + b);
        EXPECT_NE(Cp936Compare(a, b), 0);
        EXPECT_EQ(Cp936Compare(a, b), -Cp936Compare(b, a));
        EXPECT_EQ(Cp936Compare(a, b), ReferenceOrder(a, b));
    }

    // Random texts of the pieces that matter, many sharing their beginning.
    std::mt19937 rng(3);
    const std::string pieces[] = {"A", "?", "\x7F", std::string(1, '\0'), "\x80", "\xA9", "\xC3", "\xE4",
                                  "\xB8", "\xED", "\xF0\x9F", "风", "丄", "é", "ß", "😀", "😁", "€",
                                  Escaped(0x80), Escaped(0x81), Escaped(0xA1), Escaped(0xFF)};
    std::vector<std::string> texts;
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (std::size_t k = rng() % 5; k > 0; --k)
            text += pieces[rng() % std::size(pieces)];
        texts.push_back(text);
    }
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size() && j < i + 40; ++j)
            ASSERT_EQ(Cp936Compare(texts[i], texts[j]), ReferenceOrder(texts[i], texts[j]))
                << texts[i] << " / " << texts[j];
    std::sort(texts.begin(), texts.end(), Cp936Less());
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        ASSERT_LE(ReferenceOrder(texts[i], texts[i + 1]), 0) << texts[i] << " / " << texts[i + 1];
}

TEST(Encoding, CountsAndCutsCp936Bytes)
{
    EXPECT_EQ(Cp936ByteCount("风机A"), 5u);
    EXPECT_EQ(Cp936Truncate("风机A", 3), "风");   // never half a character
    EXPECT_EQ(Cp936Truncate("风机A", 4), "风机");
    EXPECT_EQ(Cp936Truncate("风机A", 10), "风机A");
    EXPECT_EQ(Cp936BoundaryWithin("\xB7\xE7\xBB\xFA", 3), 2u);
}

TEST(Encoding, TellsWhichTextsAreValidInTheirEncodingAndWhereTheyAreNot)
{
    constexpr std::size_t valid = std::string_view::npos;
    const struct {
        const char* what;
        std::string bytes;
        std::size_t firstBad; // where a strict decoder names the first fault
    } utf8[] = {
        {"ASCII", "plain text", valid},
        {"Chinese", "风机", valid},
        {"a four-byte character", "\xF0\x9F\x98\x80", valid},
        {"Chinese in CP936", "\xB7\xE7\xBB\xFA", 0},
        {"an overlong slash", "风\xC0\xAF", 3},
        {"a surrogate", "A\xED\xA0\x80", 1},
        {"above U+10FFFF", "AB\xF4\x90\x80\x80", 2},
        {"cut inside a character", "风\xE9\xA3", 3},
        {"a continuation byte alone", "风\x80风", 3},
        {"a character cut by the next one", "A\xE9\xA3风", 1},
        {"inside a word after a run of ASCII", "0123456789\xC0\x80" "abcdefgh", 10},
        {"after a line", "No.,Tag No.\r\n1,A\xED\xA0\x80", 16},
    }, cp936[] = {
        {"ASCII", "plain text", valid},
        {"Chinese", "\xB7\xE7\xBB\xFA", valid},
        {"0x80, the euro sign", "A\x80Z", valid},
        {"0xFF, which starts no character", "A\xFFZ", 1},
        {"a lead byte without its trail", "A\xB7", 1},
        {"a lead byte before a byte it makes no character with", "\xB7\xE7\x81\x7F", 2},
        {"inside a word after a run of ASCII", "0123456789\xFF" "abcdefgh", 10},
        {"after a line", "No.,Tag No.\r\n1,A\xB0", 16},
    };
    for (const auto& c : utf8) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.firstBad == valid) << c.what;
        EXPECT_EQ(FirstNonUtf8Byte(c.bytes), c.firstBad) << c.what;
    }
    for (const auto& c : cp936) {
        EXPECT_EQ(IsValidCp936(c.bytes), c.firstBad == valid) << c.what;
        EXPECT_EQ(FirstNonCp936Byte(c.bytes), c.firstBad) << c.what;
    }
    // The lossless escape of an undecodable byte is kept in memory, but it is no character.
    EXPECT_FALSE(IsValidUtf8(Cp936ToUtf8("\xFF")));
}

// The characters no text may hold are found wherever they lie among others, many bytes or few from
// the start or the end: checked against the text read a character at a time.
TEST(Encoding, FindsTheFirstCharacterNoTextMayHold)
{
    const std::string pieces[] = {"a", "风机", "\t", "\r\n", "\x01", "\x1F", "\x7F", Utf8Of(0xFFFD), Utf8Of(0xFFFE),
                                  Utf8Of(0xFFFF), Utf8Of(0xFEFF), "\xEF\xBF", "0123456789abcdef"};
    std::mt19937 random(82);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = random() % 60;
        while (text.size() < length) text += pieces[random() % std::size(pieces)];
        std::size_t expected = std::string::npos;
        char32_t expectedCharacter = 0;
        for (std::size_t at = 0; at < text.size();) {
            const Utf8Step step = NextUtf8Step(text, at);
            if (!IsTextCharacter(step.value)) {
                expected = at;
                expectedCharacter = step.value;
                break;
            }
            at += step.length;
        }
        char32_t character = 0;
        ASSERT_EQ(FirstNonTextCharacter(text, character), expected) << testing::PrintToString(text);
        if (expected != std::string::npos) {
            EXPECT_EQ(character, expectedCharacter);
        }
    }
}

// Where only characters may go, each byte the conversion would keep as an escape is U+FFFD; every
// other byte reads as it always does. Every byte alone and every two bytes, before a letter.
TEST(Encoding, ReplacedUndecodableBytesLeaveCharactersOnly)
{
    const std::string replacement = Utf8Of(0xFFFD);
    for (unsigned first = 0x80; first <= 0xFF; ++first)
        for (unsigned second = 0; second <= 0x100; ++second) {
            std::string bytes(1, static_cast<char>(first));
            if (second <= 0xFF)
                bytes += static_cast<char>(second);
            bytes += 'A';
            std::string expected = Cp936ToUtf8(bytes);
            for (std::size_t at = 0; at < expected.size();) {
                const Utf8Step step = NextUtf8Step(expected, at);
                if (step.kind == Utf8Step::Kind::EscapedByte)
                    expected.replace(at, step.length, replacement);
                at += step.kind == Utf8Step::Kind::EscapedByte ? replacement.size() : step.length;
            }
            const std::string replaced = Cp936ToUtf8(bytes, UndecodableByte::Replaced);
            ASSERT_EQ(replaced, expected) << std::hex << first << " " << second;
            ASSERT_TRUE(IsValidUtf8(replaced)) << std::hex << first << " " << second;
            ASSERT_EQ(FirstNonCp936Byte(bytes) == std::string_view::npos, replaced.find(replacement) == std::string::npos)
                << std::hex << first << " " << second;
        }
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

namespace {

// Where the one-pass conversion may differ from the reference: the reference wrote an escaped
// byte that does not read back, and the conversion wrote "?" in its place.
bool SameOrEscapeReplaced(const std::string& converted, const std::string& reference)
{
    if (converted.size() != reference.size())
        return false;
    for (std::size_t i = 0; i < converted.size(); ++i)
        if (converted[i] != reference[i] && (converted[i] != '?' || Cp936ToUtf8(reference) == Cp936ToUtf8(converted)))
            return false;
    return true;
}

} // namespace

// The conversions take one step per character; they give what iconv gives, character by character
// and over whole texts of every kind.
TEST(Encoding, ConvertsAsIconvDoes)
{
    const std::string texts[] = {
        "",
        "plain ASCII\r\n\t\x01",
        "风机 SPZ-1250 全压 café €",
        "Straße 😀 ² µ ™",
        "한국어 텍스트",
        "🏴\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2 flag with tag characters",
        "\xF0\xA0\x80\x80\xF0\xAF\xA8\x9D supplementary ideographs",
        Escaped(0xFF) + "A" + Escaped(0x81) + Escaped(0xFE),
        "A" + Escaped(0xA1) + "A" + Escaped(0xB7),
        "\x80 lone continuation \xBF\xC3",
        "\xC3" "A cut two-byte",
        "\xE4\xB8" "A cut three-byte",
        "end cut \xE4\xB8",
        "\xC0\xAF overlong, \xE0\x80\x80 overlong, \xED\xA0\x80 surrogate, \xF4\x90\x80\x80 too high",
        "\xF8\x88\x80\x80\x80 five bytes, \xFF\xFE",
        "\xE4" + Escaped(0xFF) + "\xF0\x9F" + Escaped(0x81),
        "\xED\xB0\x80 below the escapes, \xED" + Escaped(0x90),
    };
    for (const std::string& text : texts) {
        const std::string reference = cp936reference::Utf8ToCp936(text);
        EXPECT_TRUE(SameOrEscapeReplaced(Utf8ToCp936(text), reference)) << text;
        EXPECT_EQ(Cp936ToUtf8(text), cp936reference::Cp936ToUtf8(text)) << text;
        EXPECT_EQ(FitsCp936(text), cp936reference::Cp936ToUtf8(reference) == text) << text;
    }

    // Every character alone and between letters (no escapes here, so the bytes are the same).
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string text = "a" + Utf8Of(cp) + "b";
        ASSERT_EQ(Utf8ToCp936(text), cp936reference::Utf8ToCp936(text)) << std::hex << static_cast<unsigned>(cp);
    }
    for (char32_t cp : {0x10000u, 0x1F600u, 0x20000u, 0x2A6D6u, 0xE0001u, 0xE0041u, 0xE007Fu, 0xF0000u, 0x10FFFFu}) {
        const std::string text = "a" + Utf8Of(cp) + "b";
        EXPECT_EQ(Utf8ToCp936(text), cp936reference::Utf8ToCp936(text)) << std::hex << static_cast<unsigned>(cp);
    }
    // Every byte alone and every two bytes, with a letter after them.
    for (unsigned first = 0x80; first <= 0xFF; ++first)
        for (unsigned second = 0; second <= 0x100; ++second) {
            std::string bytes(1, static_cast<char>(first));
            if (second <= 0xFF)
                bytes += static_cast<char>(second);
            bytes += 'A';
            ASSERT_EQ(Cp936ToUtf8(bytes), cp936reference::Cp936ToUtf8(bytes)) << std::hex << first << " " << second;
        }

    // Random mixtures of the bytes that matter.
    std::mt19937 rng(11);
    const std::string pieces[] = {"A", "@", "?", "\x80", "\x81", "\xA1", "\xBF", "\xC3", "\xE4", "\xB8", "\xAD",
                                  "\xED", "\xF0", "\x9F", "\xFF", "风", "ß", "😀", Escaped(0x81), Escaped(0xA1),
                                  Escaped(0xFF)};
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::size_t k = rng() % 8; k > 0; --k)
            text += pieces[rng() % std::size(pieces)];
        ASSERT_TRUE(SameOrEscapeReplaced(Utf8ToCp936(text), cp936reference::Utf8ToCp936(text))) << text;
        ASSERT_EQ(Cp936ToUtf8(text), cp936reference::Cp936ToUtf8(text)) << text;
    }
}

// An escaped byte followed by a byte it would make a character with (a lead byte before "A", which
// would read back as "丄"), or one that makes a character alone, cannot be written so that it reads
// back: it is written as "?" and named, like a character the code page lacks.
// The conversions pass over runs of ASCII a word at a time: a character past ASCII is converted in
// every place of a word and of the bytes after the last whole word.
TEST(Encoding, ACharacterPastAsciiIsConvertedWhereverItLies)
{
    for (std::size_t length = 1; length <= 25; ++length) {
        for (std::size_t at = 0; at + 2 <= length; ++at) {
            std::string cp936(length, 'a');
            cp936.replace(at, 2, "\xB7\xE7"); // 风
            std::string utf8(length - 2, 'a');
            utf8.insert(at, "风");
            EXPECT_EQ(Cp936ToUtf8(cp936), utf8) << length << " " << at;
            EXPECT_EQ(Utf8ToCp936(utf8), cp936) << length << " " << at;
        }
    }
}

TEST(Encoding, AnEscapedByteThatWouldNotReadBackIsWrittenAsQuestionMarkAndNamed)
{
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
        std::string missing;
    };
    const Case cases[] = {
        {"a lead byte before a letter", Escaped(0x81) + "A", "?A", Escaped(0x81)},
        {"a lead byte before a Chinese character", Escaped(0x81) + "中", "?\xD6\xD0", Escaped(0x81)},
        {"a lead byte before an escaped byte it makes a character with", Escaped(0x81) + Escaped(0xFE), "?\xFE", Escaped(0x81)},
        {"a lead byte before the euro sign's byte, which becomes \"?\"", Escaped(0x81) + Escaped(0x80), "\x81?", Escaped(0x80)},
        {"the euro sign's byte", "x" + Escaped(0x80), "x?", Escaped(0x80)},
        {"only the second of two lead bytes", Escaped(0xA1) + Escaped(0x81) + "A", "\xA1?A", Escaped(0x81)},
        {"a lead byte at the end", "A" + Escaped(0x81), "A\x81", ""},
        {"a lead byte before a letter it makes no character with", Escaped(0xA1) + "A", "\xA1" "A", ""},
        {"a byte that starts no character", Escaped(0xFF) + "A", "\xFF" "A", ""},
        {"escapes as a file gives them", Cp936ToUtf8("\xC8\xAB\xD1 \xFF\xFF\x81"), "\xC8\xAB\xD1 \xFF\xFF\x81", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToCp936(c.text), c.bytes);
        EXPECT_EQ(Cp936MissingCharacters(c.text), c.missing);
        EXPECT_EQ(FitsCp936(c.text), c.missing.empty());
        if (c.missing.empty()) {
            EXPECT_EQ(Cp936ToUtf8(c.bytes), c.text);
        }
    }
}

// Each byte that is part of no character becomes one "?", and only that byte: a character after it
// is kept, and the bytes left over never read back as a character of their own. The check names
// U+FFFD for them, and the file holds what it says.
TEST(Encoding, EachByteThatIsNoUtf8BecomesOneQuestionMarkAndTakesNothingAlong)
{
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"a three-byte character cut short before a letter", "\xE9\xA3" "A", "??A"},
        {"two four-byte characters cut short before letters", "\xF0\x9F\x98\xF0\x9F\x98" "ab", "??????ab"},
        {"a two-byte lead before a letter", "\xC3" "A", "?A"},
        {"a lead before a Chinese character", "\xE4" "风", "?\xB7\xE7"},
        {"a lone continuation byte", "x\x80y", "x?y"},
        {"an overlong slash", "\xC0\xAF", "??"},
        {"a surrogate that is no escape", "\xED\xA0\x80" "A", "???A"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"a lead before an escaped byte", "\xE4" + Escaped(0xFF), "?\xFF"},
        {"at the end", "abc\xE4\xB8", "abc??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToCp936(c.text), c.bytes);
        EXPECT_EQ(Cp936MissingCharacters(c.text), "\xEF\xBF\xBD");
        EXPECT_EQ(Cp936ByteCount(c.text), c.bytes.size());
        // Qt shows each such byte as one U+FFFD: what the screen shows is what the file holds (an
        // escaped byte, which Qt shows as three, aside).
        if (c.text.find("\xED\xB2") == std::string::npos && c.text.find("\xED\xB3") == std::string::npos) {
            const QString shown = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
            const std::string reread = Cp936ToUtf8(c.bytes);
            EXPECT_EQ(shown.count(QChar::ReplacementCharacter), std::count(reread.begin(), reread.end(), '?'));
        }
    }
}

// A NUL is a character of the code page; a file whose reader ends a text there gets "?" in its
// place, and the check names it, in its place among the others.
TEST(Encoding, ANulIsKeptOrNamedAndWrittenAsQuestionMarkAsTheFileNeeds)
{
    const std::string tag("PF\0-1", 5);
    const std::string chinese("风\0机", 7);
    EXPECT_EQ(Utf8ToCp936(tag), tag);
    EXPECT_TRUE(FitsCp936(tag));
    EXPECT_EQ(Cp936MissingCharacters(tag, 20).listed, "");

    EXPECT_EQ(Utf8ToCp936(tag, NulInText::EndsText), "PF?-1");
    EXPECT_FALSE(FitsCp936(tag, NulInText::EndsText));
    EXPECT_EQ(Cp936MissingCharacters(tag, 20, NulInText::EndsText).listed, std::string(1, '\0'));
    EXPECT_EQ(Utf8ToCp936(chinese, NulInText::EndsText), "\xB7\xE7?\xBB\xFA");
    const MissingCharacters missing = Cp936MissingCharacters("\xC3\x9F" + std::string(1, '\0') + "µ", 1,
                                                             NulInText::EndsText);
    EXPECT_EQ(missing.listed, "ß");
    EXPECT_EQ(missing.more, 2u);
}

TEST(Encoding, NamesTheFirstMissingCharactersAndCountsTheOthers)
{
    std::string hangul, first20;
    for (char32_t cp = 0xAC00; cp < 0xAC00 + 2000; ++cp)
        hangul += Utf8Of(cp) + "a";
    for (char32_t cp = 0xAC00; cp < 0xAC00 + 20; ++cp)
        first20 += Utf8Of(cp);
    const platform::MissingCharacters missing = platform::Cp936MissingCharacters(hangul + hangul, 20);
    EXPECT_EQ(missing.listed, first20);
    EXPECT_EQ(missing.more, 1980u) << "each counted once";

    const struct {
        std::string text;
        std::size_t max;
        std::string listed;
        std::size_t more;
    } cases[] = {
        {"ß😀ß™²", 2, "ß😀", 2},
        {"ß😀", 2, "ß😀", 0},
        {"风机", 2, "", 0},
        {"ß" + Escaped(0x81) + "A", 1, "ß", 1},
    };
    for (const auto& c : cases) {
        const platform::MissingCharacters m = platform::Cp936MissingCharacters(c.text, c.max);
        EXPECT_EQ(m.listed, c.listed) << c.text;
        EXPECT_EQ(m.more, c.more) << c.text;
    }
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
