// The cost a part is refused by must cover the tree pugixml builds of it, or a part of tiny
// elements would build a larger tree than the bound allows; and it must not be far above it, or a
// duty list would be refused. The tree is measured by HeapTally, which counts pugixml's allocations.
#include "platform/spreadsheet/XmlTreeCost.h"
#include "tests/platform/spreadsheet/HeapTally.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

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
    };
    for (const std::string& item : items) {
        SCOPED_TRACE(item);
        std::string text = Document(item);
        XmlTreeCost whole;
        whole.Add(text);
        // Bytes arrive in pieces of any size; the count is the same.
        XmlTreeCost pieces;
        for (std::size_t at = 0; at < text.size(); at += 7) pieces.Add(std::string_view(text).substr(at, 7));
        EXPECT_EQ(pieces.Bytes(), whole.Bytes());

        const std::size_t textBytes = text.size();
        const std::size_t before = heap_tally::Held();
        heap_tally::ResetPeak();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
        const std::size_t held = textBytes + (heap_tally::Peak() - before);
        EXPECT_GE(whole.Bytes(), held);
        EXPECT_LT(whole.Bytes(), 2 * held);
    }
}
