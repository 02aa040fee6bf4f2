// The rows of a sheet part found without building its tree are the rows the tree of the whole part
// offers, whatever else the text holds around and inside them; a text that breaks off is damage,
// as it is to the parser of the whole part.
#include "platform/base/Exception.h"
#include "platform/spreadsheet/SheetRowScanner.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using platform::spreadsheet::SheetRowScanner;

namespace {

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool HasLocalName(pugi::xml_node node, const char* local)
{
    const char* colon = std::strrchr(node.name(), ':');
    return node.type() == pugi::node_element && std::strcmp(colon ? colon + 1 : node.name(), local) == 0;
}

std::string Printed(pugi::xml_node row)
{
    std::ostringstream out;
    row.print(out, "", pugi::format_raw);
    return out.str();
}

// The rows the tree of the whole part offers: the row elements directly in the first sheetData
// directly in the root element.
std::vector<std::string> RowsOfTree(std::string text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer_inplace(text.data(), text.size(), ParseOptions));
    std::vector<std::string> rows;
    for (pugi::xml_node sheetData : doc.document_element().children()) {
        if (!HasLocalName(sheetData, "sheetData")) continue;
        for (pugi::xml_node row : sheetData.children())
            if (HasLocalName(row, "row")) rows.push_back(Printed(row));
        break;
    }
    return rows;
}

// The rows the scanner finds, each run parsed on its own where it lies.
std::vector<std::string> RowsScanned(std::string text)
{
    SheetRowScanner scanner(text);
    std::vector<std::string> rows;
    for (std::span<char> run; scanner.Next(run);) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer_inplace(run.data(), run.size(), ParseOptions | pugi::parse_fragment))
            << std::string(run.data(), run.size());
        for (pugi::xml_node row : doc.children()) {
            EXPECT_TRUE(HasLocalName(row, "row")) << Printed(row);
            if (HasLocalName(row, "row")) rows.push_back(Printed(row));
        }
    }
    return rows;
}

// Rows enough for several runs, with comments and blanks between some of them.
std::string ManyRows(int count)
{
    std::string xml = "<worksheet><sheetData>";
    for (int row = 1; row <= count; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + r + "</v></c></row>" + (row % 1000 == 0 ? "\n <!-- a thousand -->" : "");
    }
    return xml + "</sheetData></worksheet>";
}

} // namespace

TEST(SheetRowScanner, FindsTheRowsTheTreeOfThePartOffers)
{
    struct Case {
        const char* what;
        std::string xml;
        std::size_t rows;
    };
    const Case cases[] = {
        {"runs of many rows", ManyRows(5000), 5000},
        {"plain", R"(<?xml version="1.0" encoding="UTF-8"?>)"
                  R"(<worksheet xmlns="urn:s"><dimension ref="A1:B2"/><sheetData><row r="1"><c r="A1"><v>1</v></c>)"
                  R"(<c r="B1" t="s"><v>0</v></c></row><row r="2"/></sheetData><pageMargins left="0.7"/></worksheet>)",
         2},
        {"namespace prefixes", R"(<x:worksheet xmlns:x="urn:s"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c>)"
                               R"(</x:row></x:sheetData></x:worksheet>)",
         1},
        {"markup that looks like rows", R"(<worksheet><sheetData><!-- <row r="9"> --><row r="1"><c r="A1" t="str">)"
                                        R"(<v><![CDATA[</row><row r="8">]]></v></c><?pi </row>?><!-- </row> --></row>)"
                                        R"(<?pi <row r="7"/>?></sheetData></worksheet>)",
         1},
        {"attribute values holding > and quotes",
         R"(<worksheet><sheetData><row r="1" x='a>"b' y="c>'d"><c r="A1" t="inlineStr"><is><t>a&gt;b&lt;/row&gt;</t></is>)"
         R"(</c></row><row r="2" ></row ></sheetData></worksheet>)",
         2},
        {"rows outside the first sheetData", R"(<worksheet><sheetPr><row r="7"/></sheetPr><sheetData><group><row r="6"/>)"
                                             R"(</group><row r="1"/><rowx/><c><row/></c><row r="2"></row></sheetData>)"
                                             R"(<sheetData><row r="5"/></sheetData><row r="4"/></worksheet>)",
         2},
        {"indented, with a document type", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                           "<!DOCTYPE worksheet [ <!ENTITY e \"x\"> <!ELEMENT row ANY> ]>\n"
                                           "<worksheet>\n  <sheetData>\n    <row r=\"1\">\n"
                                           "      <c r=\"A1\" t=\"inlineStr\"><is><t> </t></is></c>\n"
                                           "    </row>\n  </sheetData>\n</worksheet>\n",
         1},
        {"an empty sheetData", "<worksheet><sheetData/><sheetData><row/></sheetData></worksheet>", 0},
        {"no sheetData", "<worksheet><row r=\"1\"/></worksheet>", 0},
        {"an empty root", "<worksheet/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> rows = RowsScanned(c.xml);
        EXPECT_EQ(rows, RowsOfTree(c.xml));
        EXPECT_EQ(rows.size(), c.rows);
    }
}

TEST(SheetRowScanner, ATextThatBreaksOffIsDamage)
{
    const std::pair<const char*, std::string> cases[] = {
        {"inside a row", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"},
        {"inside a tag", "<worksheet><sheetData><row r=\"1"},
        {"inside a comment", "<worksheet><sheetData><!-- <row/>"},
        {"inside a CDATA section in a row", "<worksheet><sheetData><row><c><v><![CDATA[</row>"},
        {"before the root ends", "<worksheet><sheetData></sheetData>"},
        {"an end tag without its start", "<worksheet></sheetData></worksheet>"},
        {"no element", "just text"},
        {"nothing", ""},
    };
    for (const auto& [what, xml] : cases) {
        SCOPED_TRACE(what);
        std::string text = xml;
        SheetRowScanner scanner(text);
        EXPECT_THROW(
            {
                for (std::span<char> row; scanner.Next(row);) {
                }
            },
            platform::Exception);
        std::string copy = xml;
        pugi::xml_document doc;
        EXPECT_FALSE(doc.load_buffer_inplace(copy.data(), copy.size(), ParseOptions)) << "the whole part parses";
    }
}
