// The cost a part is refused by must cover the tree pugixml builds of it, or a part of tiny
// elements would build a larger tree than the bound allows; and it must not be far above it, or a
// duty list would be refused. The tree is measured by HeapTally, which counts pugixml's allocations.
#include "platform/spreadsheet/XmlTreeCost.h"
#include "tests/heaptally/HeapTally.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>

using platform::spreadsheet::XmlTreeCost;

namespace {

// `item` repeated to about a megabyte, inside one root element.
std::string Document(const std::string& item)
{
    std::string text = "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:x\">";
    while (text.size() < (1u << 20)) text += item;
    return text + "</root>";
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int k = 0; k < times; ++k) repeated += text;
    return repeated;
}

} // namespace

TEST(XmlTreeCost, CoversTheTreePugixmlBuildsAndErrsHighByLittle)
{
    const std::string items[] = {
        R"(<c r="A1" t="n"><v>1</v></c>)",
        "<c/>",
        "<si><t/></si>",
        "<si><t>x</t></si>",
        R"(<xf a="1" b="2" c="3" d="4" e="5"/>)",
        "<b/>x",                                     // text after an empty element
        "<t><![CDATA[x]]></t>",
        "\n  <row r=\"1\">\n    <c><v>1</v></c>\n  </row>",  // indented by a writer
        "<t> </t><t>&amp;&lt;</t>",
        // Markup that builds nothing: in a comment, an instruction, a CDATA section.
        "<!-- <row x<row x<row x<row x<row x<row x<row x<row x --><c/>",
        "<?pi <row x<row x<row x<row x<row x<row x?><c/>",
        "<t><![CDATA[<row x<row x<row x<row x<row x<row x]]></t>",
        // A value that holds what would start a comment: the elements after it are elements.
        R"(<c a="<!--"/><c/><c/><c/><c/><c/><c/><c b="-->"/>)",
        "<t>&#x41;&#10;&#65;</t>",
        "<t>&#20013;&#25991;&#39118;&#26426;</t>",  // every character past ASCII a reference, as some writers save
    };
    for (const std::string& item : items) {
        SCOPED_TRACE(item);
        std::string text = Document(item);
        XmlTreeCost whole;
        whole.Add(text, 0);
        // Bytes arrive in pieces of any size.
        XmlTreeCost pieces;
        for (std::size_t at = 0; at < text.size(); at += 7) pieces.Add(std::string_view(text).substr(0, at + 7), at);

        const std::size_t textBytes = text.size();
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
        const std::size_t held = textBytes + (heap_tally::Peak() - before);
        for (const XmlTreeCost* cost : {&whole, &pieces}) {
            EXPECT_GE(cost->Bytes(), held);
            EXPECT_LT(cost->Bytes(), 2 * held);
        }
    }
}

TEST(XmlTreeCost, TellsTheFirstCharacterReferenceTheParserDecodesToNoCharacterOfXml)
{
    const std::string bad = "&#x";
    const struct {
        const char* what;
        std::string text;
        std::string first;  // what the first bad reference starts with; empty for none
    } cases[] = {
        {"a surrogate", "<t>AHU&#xD800;1</t>", "&#xD800;"},
        {"a pair of surrogates", "<t>&#xD83D;&#xDE00;</t>", "&#xD83D;"},
        {"past the last character", "<t>&#x110000;</t>", "&#x110000;"},
        {"far past it", "<t>&#x7FFFFFFF;</t>", "&#x7FFFFFFF;"},
        {"a value the parser's count wraps to 'A'", "<t>&#4294967361;</t>", "&#4294967361;"},
        {"NUL", "<t>AHU-1&#0;-LOST</t>", "&#0;"},
        {"a control character", "<t>&#x1;</t>", "&#x1;"},
        {"U+FFFE", "<t>&#65534;</t>", "&#65534;"},
        {"in an attribute's value", R"(<c r="A1" n='x"&#x0;'/>)", "&#x0;"},
        {"after a fine one", "<t>&#9;&#xA;&#13;&#x10FFFF;&#xDFFF;</t>", "&#xDFFF;"},
        {"after a comment", "<!-- &#0; --><t>&#0;</t>", "&#0;</t>"},
        {"fine characters", "<t>&#9;&#10;&#xD;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#x00041;</t>", ""},
        {"in a comment", "<!-- &#0; &#xD800; --><t/>", ""},
        {"in an instruction", "<?x &#0;?><t/>", ""},
        {"in a CDATA section", "<t><![CDATA[&#0;]]></t>", ""},
        {"what the parser leaves as text", "<t>&#X0; &#; &#x; &#0 &#xD800 &#x0g; &amp;#0;</t>", ""},
        {"in a tag, where the parser refuses the tag", "<t &#0;/>", ""},
        {"among many fine ones", "<t>" + Repeated("&#20013;", 200) + "&#55296;</t>", "&#55296;"},
        {"decimal: a surrogate, past the last character, NUL with leading zeros", "<t>&#57343;&#1114112;&#00000000;</t>",
         "&#57343;"},
        {"decimal: past the last character", "<t>&#1114112;</t>", "&#1114112;"},
        {"decimal: NUL written in more digits than eight bytes hold", "<t>&#000000000;</t>", "&#000000000;"},
        {"decimal: fine ones of one to seven digits", "<t>&#9;&#32;&#127;&#4096;&#20013;&#65533;&#1114111;&#0000065;</t>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(4000, ' ') + c.text;
        const std::optional<std::size_t> expected =
            c.first.empty() ? std::nullopt : std::optional<std::size_t>(text.find(c.first));
        XmlTreeCost whole;
        whole.Add(text, 0);
        EXPECT_EQ(whole.BadReference(), expected);
        // Wherever the pieces end, among fine characters and markup, or inside the reference.
        for (std::size_t piece : {1, 3, 7, 64, 1000}) {
            XmlTreeCost pieces;
            for (std::size_t at = 0; at < text.size(); at += piece) pieces.Add(std::string_view(text).substr(0, at + piece), at);
            EXPECT_EQ(pieces.BadReference(), expected) << piece;
        }
    }
}

// Counted at once, an '=' in a text would count as an attribute: a text of '=' of a few megabytes,
// which a package holds in a few kilobytes, would be refused as though it built a tree of tens of
// megabytes. Past a few megabytes the count is exact: it errs high by less than that.
TEST(XmlTreeCost, AnEqualsSignInATextCountsAsNoAttribute)
{
    const std::string text = "<t>" + std::string(2 << 20, '=') + "</t><c a=\"=\" b='='/>";
    XmlTreeCost whole;
    whole.Add(text, 0);
    XmlTreeCost pieces;
    for (std::size_t at = 0; at < text.size(); at += 64 << 10) pieces.Add(std::string_view(text).substr(0, at + (64 << 10)), at);
    for (const XmlTreeCost* cost : {&whole, &pieces}) {
        EXPECT_GE(cost->Bytes(), text.size());
        EXPECT_LT(cost->Bytes(), text.size() + (9 << 20));
    }
}

// The count takes many bytes at once where it can and a byte at a time where a piece ends: texts of
// the markup that matters to it, in every mix, count the same whole and a byte at a time, whatever
// lies at the edges of the bytes it takes at once.
TEST(XmlTreeCost, CountsTheSameTakenWholeOrAByteAtATime)
{
    const std::string items[] = {"<c r=\"A1\" t=\"n\"><v>1</v></c>", "<c/>", "<t>&#20013;&#25991;x</t>", "<t>a=b</t>",
                                 "<t>&#0;</t>", "<t>&#x41;&#xD800;</t>", "<t>&amp;#1;</t>", "<!-- <c/> -->", "<?p <c/>?>",
                                 "<t><![CDATA[<c/>&#0;]]></t>", "\n  ", "<c a='&#9;' b=\"&#1;\"/>", "<t>#!?&gt;</t>"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        std::string text = "<root>";
        // Now and then a long run of cells alone, which no byte that may end a pair interrupts.
        const std::size_t length = next() % 700, plain = round % 50 == 0 ? 9000 : 0;
        while (text.size() < plain) text += items[0];
        while (text.size() < plain + length) text += items[(next() >> 8) % std::size(items)];
        text += "</root>";
        SCOPED_TRACE(text);
        XmlTreeCost whole;
        whole.Add(text, 0);
        XmlTreeCost bytes;
        for (std::size_t at = 0; at < text.size(); ++at) bytes.Add(std::string_view(text).substr(0, at + 1), at);
        EXPECT_EQ(whole.Bytes(), bytes.Bytes());
        EXPECT_EQ(whole.BadReference(), bytes.BadReference());
        EXPECT_EQ(whole.SplitsTexts(), bytes.SplitsTexts());
    }
}

// Counted at once the text is taken sixteen or thirty-two bytes at a time (the widest the processor
// has), with counts gathered in the lanes of a register, which hold 255 at most: in either width it
// counts what it counts a byte at a time, over runs of markup whose every block holds the same bytes
// in the same lanes, far more blocks than a lane holds.
TEST(XmlTreeCost, CountsTheSameInEitherWidthOverRunsLongerThanALaneHolds)
{
    const std::string items[] = {"<c a=\"1\"></c>   ", "<c/>", "<t>=</t>", "<c a=\"1\" b=\"2\"/>"};
    for (const std::string& item : items) {
        SCOPED_TRACE(item);
        const std::string text = "<root>" + Repeated(item, 20000 / static_cast<int>(item.size())) + "</root>";
        XmlTreeCost bytes;
        for (std::size_t at = 0; at < text.size(); ++at) bytes.Add(std::string_view(text).substr(0, at + 1), at);
        for (const platform::ScanWidth width : {platform::ScanWidth::Bytes16, platform::ScanWidth::Bytes32}) {
            if (!platform::CanScan(width))
                continue;
            XmlTreeCost whole(width);
            whole.Add(text, 0);
            EXPECT_EQ(whole.Bytes(), bytes.Bytes()) << static_cast<int>(width);
        }
    }
}
