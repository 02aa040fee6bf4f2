// The rows of a sheet part found in runs as its text arrives, each run parsed on its own and then the
// rest of the part, are the rows the tree of the whole part offers, whatever the text holds around
// and inside them and wherever its pieces end; the part is refused exactly when a parse of the whole
// part refuses it (or it declares a document type). Runs are guessed from the end of the text at
// hand and gone through again where the parser does not take the guess: both ways are met.
#include "platform/spreadsheet/ElementRunReaderImpl.h"
#include "platform/spreadsheet/ElementRunScanner.h"
#include "tests/support/CountingBytes.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using platform::spreadsheet::ElementRunReader;
using platform::spreadsheet::ElementRunScanner;
using platform::spreadsheet::XmlTextFeed;

namespace {

constexpr unsigned ParseOptions = ElementRunReader::ParseOptions;

// A text handed over in pieces of one size; given again when asked, if `readsAgain`, as a package
// part is. How often it was given again is counted.
class PiecesFeed : public XmlTextFeed {
public:
    PiecesFeed(std::string text, std::size_t piece, bool readsAgain = false)
        : text_(std::move(text)), piece_(piece), readsAgain_(readsAgain)
    {
    }

    bool Append(std::string& text) override
    {
        if (at_ == text_.size()) return false;
        const std::size_t bytes = std::min(piece_, text_.size() - at_);
        text.append(text_, at_, bytes);
        at_ += bytes;
        return true;
    }
    bool ReadsAgain() const override { return readsAgain_; }
    void TextAgain(std::uint64_t from, std::span<char> into) override
    {
        ++readAgain_;
        EXPECT_TRUE(readsAgain_);
        ASSERT_LE(from + into.size(), at_) << "only the text given may be asked for again";
        std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(from), into.size(), into.begin());
    }
    int TimesReadAgain() const { return readAgain_; }

private:
    std::string text_;
    std::size_t piece_;
    bool readsAgain_;
    std::size_t at_ = 0;
    int readAgain_ = 0;
};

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

// The rows a reading finds, or its refusal.
struct Reading {
    bool refused = false;
    std::vector<std::string> rows;

    bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& reading)
{
    if (reading.refused) return out << "refused";
    out << reading.rows.size() << " rows:";
    for (const std::string& row : reading.rows) out << "\n  " << row;
    return out;
}

// The rows the tree of the whole part offers: the row elements directly in the first sheetData
// directly in the root element. A part that declares a document type is refused.
Reading ReadWhole(std::string text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.data(), text.size(), ParseOptions | pugi::parse_doctype, pugi::encoding_utf8))
        return {true, {}};
    Reading reading;
    for (pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_doctype) return {true, {}};
    for (pugi::xml_node sheetData : doc.document_element().children()) {
        if (!HasLocalName(sheetData, "sheetData")) continue;
        for (pugi::xml_node row : sheetData.children())
            if (HasLocalName(row, "row")) reading.rows.push_back(Printed(row));
        break;
    }
    return reading;
}

// The rows the reader of runs finds from a feed that gives its text again or not: each run parsed
// on its own where it lies, then the rest of the part. `held` receives the most the scanner said it
// would hold.
Reading ReadInRunsFrom(const std::string& text, std::size_t piece, bool readsAgain, std::uint64_t* held = nullptr)
{
    PiecesFeed feed(text, piece, readsAgain);
    std::uint64_t most = 0;
    ElementRunReader reader(feed, "sheetData", "row", [&most](std::uint64_t bytes) { most = std::max(most, bytes); });
    Reading reading;
    while (reader.Next())
        for (pugi::xml_node row : reader.Run().children())
            if (HasLocalName(row, "row")) reading.rows.push_back(Printed(row));
    if (held) *held = most;
    // A part is read again once at most, however many guesses fail.
    EXPECT_LE(feed.TimesReadAgain(), 1);
    if (reader.Fault()) return {true, {}};
    return reading;
}

// The same reading from both kinds of feed: a guessed run the parser does not take is gone through
// again from a copy, or from the text given again.
Reading ReadInRuns(const std::string& text, std::size_t piece, std::uint64_t* held = nullptr)
{
    const Reading fromCopies = ReadInRunsFrom(text, piece, false, held);
    EXPECT_EQ(ReadInRunsFrom(text, piece, true), fromCopies) << "pieces of " << piece << " given again:\n" << text;
    return fromCopies;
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

// Pieces of every size that splits markup somewhere, and one that holds the whole text.
const std::size_t PieceSizes[] = {1, 2, 3, 5, 8, 13, 64, 4096, std::size_t{1} << 30};

} // namespace

TEST(ElementRunReader, FindsTheRowsTheTreeOfThePartOffers)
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
        {"attribute values holding >, < and quotes",
         R"(<worksheet a="<sheetData>"><sheetData><row r="1" x='a>"b' y="c>'d" z="</row><row>"><c r="A1" t="inlineStr"><is>)"
         R"(<t>a&gt;b&lt;/row&gt;</t></is></c></row><row r="2" ></row ></sheetData></worksheet>)",
         2},
        {"rows inside rows", R"(<worksheet><sheetData><row r="1"><extLst><x:row><row/><row></row></x:row></extLst></row>)"
                             R"(<row r="2"/></sheetData></worksheet>)",
         2},
        {"rows outside the first sheetData", R"(<worksheet><sheetPr><row r="7"/></sheetPr><sheetData><group><row r="6"/>)"
                                             R"(</group><row r="1"/><rowx/><c><row/></c><row r="2"></row></sheetData>)"
                                             R"(<sheetData><row r="5"/></sheetData><row r="4"/></worksheet>)",
         2},
        {"rows of a second root", "<a/><worksheet><sheetData><row r=\"1\"/></sheetData></worksheet>", 0},
        {"indented, with a mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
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
        const Reading whole = ReadWhole(c.xml);
        EXPECT_FALSE(whole.refused);
        EXPECT_EQ(whole.rows.size(), c.rows);
        for (std::size_t piece : PieceSizes) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(ReadInRuns(c.xml, piece), whole);
        }
    }
}

TEST(ElementRunReader, WhatTheParserRefusesInTheWholePartIsRefusedInTheRunsOrTheRest)
{
    const std::pair<const char*, std::string> cases[] = {
        {"inside a row", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"},
        {"inside a tag", "<worksheet><sheetData><row r=\"1"},
        {"inside a comment", "<worksheet><sheetData><!-- <row/>"},
        {"inside a CDATA section in a row", "<worksheet><sheetData><row><c><v><![CDATA[</row>"},
        {"before the root ends", "<worksheet><sheetData></sheetData>"},
        {"an end tag without its start", "<worksheet></sheetData></worksheet>"},
        {"a misspelt start tag", "<worksheet><sheetDat><row/></sheetData></worksheet>"},
        {"an attribute without quotes", "<worksheet><sheetData a=1><row/></sheetData></worksheet>"},
        {"a tag without a name", "<worksheet><sheetData>< row/></sheetData></worksheet>"},
        {"a row's end tag closing a cell", "<worksheet><sheetData><row><c></row></sheetData></worksheet>"},
        {"no element", "just text"},
        {"nothing", ""},
    };
    for (const auto& [what, xml] : cases) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(ReadWhole(xml).refused);
        for (std::size_t piece : PieceSizes) {
            SCOPED_TRACE(piece);
            EXPECT_TRUE(ReadInRuns(xml, piece).refused);
        }
    }
}

TEST(ElementRunReader, MarkupTheParserDoesNotKnowIsRefusedInItsWordsWhereverTheTextAtHandEnds)
{
    // The parser takes the last byte of a text for its end: the rest must not end just after such
    // markup where the part goes on.
    const std::string rows = "<worksheet><sheetData><row r=\"1\"/>text";
    const std::string cases[] = {
        rows + "<\"/><row r=\"2\"/></sheetData></worksheet>",
        rows + "<!x><row r=\"2\"/></sheetData></worksheet>",
        rows + "<!-x><row r=\"2\"/></sheetData></worksheet>",
        rows + "<!DOCTYPE x><row r=\"2\"/></sheetData></worksheet>",
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        std::string whole = xml;
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_buffer_inplace(whole.data(), whole.size(), ParseOptions, pugi::encoding_utf8);
        ASSERT_FALSE(result);
        for (std::size_t piece = 1; piece <= xml.size(); ++piece) {
            SCOPED_TRACE(piece);
            PiecesFeed feed(xml, piece);
            ElementRunReader reader(feed, "sheetData", "row", [](std::uint64_t) {});
            while (reader.Next()) {}
            ASSERT_TRUE(reader.Fault());
            EXPECT_EQ(reader.Fault()->Words().Shown(), platform::spreadsheet::ParserFault(result.status, result.offset).Shown());
        }
    }
}

TEST(ElementRunScanner, ADocumentTypeIsRefusedWhateverItsDeclarationsHold)
{
    // Read as markup, the entity's value would make the sheet of rows it does not have.
    const std::string sheet = "<worksheet><sheetData><row r=\"1\"/><row r=\"2\"/></sheetData></worksheet>";
    const std::string cases[] = {
        "<!DOCTYPE worksheet [<!ENTITY e \"]><worksheet><sheetData><row r='666'/></sheetData></worksheet>\">]>" + sheet,
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet>" + sheet,
        sheet + "<!DOCTYPE worksheet>",
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        for (std::size_t piece : PieceSizes) {
            PiecesFeed feed(xml, piece);
            ElementRunScanner scanner(feed, "sheetData", "row", [](std::uint64_t) {});
            std::vector<std::string> runs;
            for (std::span<char> run; scanner.Next(run);) runs.emplace_back(run.data(), run.size());
            ASSERT_TRUE(scanner.Fault());
            EXPECT_EQ(scanner.Fault()->at, xml.find("<!DOCTYPE"));
            EXPECT_EQ(scanner.Fault()->Words().Shown(), "第" + std::to_string(xml.find("<!DOCTYPE")) + "字节有文档类型声明，工作簿的部件中不应有");
        }
    }
}

TEST(ElementRunScanner, RunsEndAtTheLastItemOfTheTextAtHandAndAreGoneThroughWhereTheGuessFails)
{
    // Ordinary rows: every run a guess, ending with the last row of the text at hand.
    const std::string rows = ManyRows(20000);
    PiecesFeed feed(rows, 64 << 10);
    ElementRunScanner scanner(feed, "sheetData", "row", [](std::uint64_t) {});
    int runs = 0;
    for (std::span<char> run; scanner.Next(run); ++runs) {
        EXPECT_TRUE(scanner.Guessed());
        EXPECT_TRUE(std::string_view(run.data(), run.size()).ends_with("</row>"));
    }
    EXPECT_GT(runs, 10);

    // Empty items, a workbook's sheets: a run ends with the last of them.
    std::string sheets = "<workbook><sheets>";
    for (int k = 0; k < 20000; ++k) sheets += "<sheet name=\"S" + std::to_string(k) + "\" r:id=\"rId" + std::to_string(k) + "\"/>";
    sheets += "</sheets></workbook>";
    PiecesFeed sheetFeed(sheets, 64 << 10);
    ElementRunScanner sheetScanner(sheetFeed, "sheets", "sheet", [](std::uint64_t) {});
    runs = 0;
    for (std::span<char> run; sheetScanner.Next(run); ++runs) {
        EXPECT_TRUE(sheetScanner.Guessed());
        EXPECT_TRUE(std::string_view(run.data(), run.size()).ends_with("\"/>"));
    }
    EXPECT_GT(runs, 5);

    // The last "</row>" of the text at hand in a comment: the guess is no run, and going through the
    // markup finds the rows before the comment.
    const std::string xml = "<worksheet><sheetData><row r=\"1\"/><row r=\"2\"></row><!-- </row> --></sheetData></worksheet>";
    PiecesFeed once(xml, xml.size());
    ElementRunScanner rechecked(once, "sheetData", "row", [](std::uint64_t) {});
    std::span<char> run;
    ASSERT_TRUE(rechecked.Next(run));
    EXPECT_TRUE(rechecked.Guessed());
    EXPECT_EQ(std::string(run.data(), run.size()), "<row r=\"1\"/><row r=\"2\"></row><!-- </row>");
    ASSERT_TRUE(rechecked.Recheck(run));
    EXPECT_FALSE(rechecked.Guessed());
    EXPECT_EQ(std::string(run.data(), run.size()), "<row r=\"1\"/><row r=\"2\"></row><!-- </row> -->");
    EXPECT_FALSE(rechecked.Next(run));
    EXPECT_EQ(rechecked.Rest(), "<worksheet><sheetData></sheetData></worksheet>");

    // The reader parses a guess where it lies: from a feed that gives its text again, a guess the
    // parser does not take is read again once, and the runs after it are gone through, not guessed.
    const std::string firstPiece = "<worksheet><sheetData><row r=\"1\"><c><v>1</v></c></row><!-- </row>";
    const std::string trapped = firstPiece + " -->" + rows.substr(22);
    PiecesFeed again(trapped, firstPiece.size(), true);
    ElementRunReader reader(again, "sheetData", "row", [](std::uint64_t) {});
    std::size_t found = 0;
    while (reader.Next())
        for (pugi::xml_node row : reader.Run().children()) found += HasLocalName(row, "row");
    EXPECT_FALSE(reader.Fault());
    EXPECT_EQ(found, 20001u);
    EXPECT_EQ(again.TimesReadAgain(), 1);
}

TEST(ElementRunReader, LooksAtEachByteAFewTimesWhateverTheTextHolds)
{
    // Text that holds an item's name without a tag's end, in every markup that may hold it: each
    // byte is read a few times while runs are found (counted as the reader reads its text), however
    // the text arrives, and the rows are those of the whole part.
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int k = 0; k < times; ++k) out += text;
        return out;
    };
    const std::string names = repeated("<row x", 3000);
    std::string inCdata = "<worksheet><sheetData>", inComments = inCdata, inInstructions = inCdata, inValues = inCdata;
    for (int row = 1; row <= 8; ++row) {
        const std::string r = std::to_string(row);
        inCdata += "<row r=\"" + r + "\"><c t=\"str\"><v><![CDATA[" + names + "]]></v></c></row>";
        inComments += "<row r=\"" + r + "\"/><!--" + names + "-->";
        inInstructions += "<row r=\"" + r + "\"/><?pi " + names + "?>";
        inValues += "<row r=\"" + r + "\"><c t=\"str\"><v>" + repeated("&lt;row x", 3000) + "</v></c></row>";
    }
    std::string sheets = "<workbook><sheets>";
    for (int k = 1; k <= 8; ++k) sheets += "<sheet name=\"S" + std::to_string(k) + "\"/><!--" + repeated("<sheet x", 3000) + "-->";
    const struct {
        const char* what;
        std::string xml;
        const char* container;
        const char* item;
        bool refused;
    } cases[] = {
        {"CDATA sections in rows", inCdata + "</sheetData></worksheet>", "sheetData", "row", false},
        {"comments between rows", inComments + "</sheetData></worksheet>", "sheetData", "row", false},
        {"processing instructions between rows", inInstructions + "</sheetData></worksheet>", "sheetData", "row", false},
        {"texts in rows", inValues + "</sheetData></worksheet>", "sheetData", "row", false},
        {"comments between sheets", sheets + "</sheets></workbook>", "sheets", "sheet", false},
        {"the text cut off inside a CDATA section", inCdata + "<row><c><v><![CDATA[" + names, "sheetData", "row", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {std::size_t{7}, std::size_t{4096}, std::size_t{64} << 10}) {
            SCOPED_TRACE(piece);
            PiecesFeed feed(c.xml, piece);
            std::size_t read = 0;
            platform::spreadsheet::BasicElementRunReader<testsupport::CountingText> reader(
                feed, c.container, c.item, [](std::uint64_t) {}, testsupport::CountingText(read));
            std::size_t items = 0;
            while (reader.Next()) items += static_cast<std::size_t>(std::count_if(reader.Run().begin(), reader.Run().end(), [&](pugi::xml_node n) {
                return HasLocalName(n, c.item);
            }));
            EXPECT_EQ(static_cast<bool>(reader.Fault()), c.refused);
            if (!c.refused) {
                EXPECT_EQ(items, 8u);
            }
            EXPECT_LE(read, 3 * c.xml.size()) << "of " << c.xml.size();
        }
    }
}

TEST(ElementRunScanner, WhatItHoldsIsToldBeforeItHoldsIt)
{
    // One row of 4 MB of tiny cells: the text at hand grows to hold it, and the tree its run will
    // build is told as it grows, so that a reader can refuse the row before the text is all there.
    std::string xml = "<worksheet><sheetData><row r=\"1\">";
    while (xml.size() < (4u << 20)) xml += "<c r=\"A1\" t=\"n\"><v>1</v></c>";
    xml += "</row></sheetData></worksheet>";
    std::uint64_t held = 0;
    const Reading reading = ReadInRuns(xml, 64 << 10, &held);
    ASSERT_FALSE(reading.refused);
    EXPECT_EQ(reading.rows.size(), 1u);
    platform::spreadsheet::XmlTreeCost tree;
    tree.Add(xml, 0);
    EXPECT_GE(held, tree.Bytes());
    EXPECT_LT(held, 3 * tree.Bytes());

    // The text of a long run of ordinary rows is held a piece at a time.
    const std::string rows = ManyRows(100000);
    ASSERT_EQ(ReadInRuns(rows, 64 << 10, &held).rows.size(), 100000u);
    EXPECT_LT(held, 4u << 20) << "of " << rows.size();
}

TEST(ElementRunReader, ReadsAsTheWholePartIsReadWhereverItIsDamaged)
{
    // Parts changed at random places, in pieces of every size: the runs and the rest read the rows of
    // the whole part, or both readings refuse it.
    const std::string shapes[] = {
        ManyRows(40),
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="urn:s"><x:dimension ref="A1"/><x:sheetData><x:row r="1">)"
        R"(<x:c r="A1" t="inlineStr"><x:is><x:t>a</x:t></x:is></x:c></x:row><!-- note --><x:row r="2"/>)"
        R"(<?pi x?><x:row r="3"><x:c><x:v><![CDATA[</x:row>]]></x:v></x:c></x:row></x:sheetData></x:worksheet>)",
        R"(<worksheet><sheetPr a='>'/><sheetData><row r="1" x="<row>"><extLst><row/></extLst></row><row r="2"/>)"
        R"(</sheetData><sheetData><row/></sheetData></worksheet>)",
    };
    const std::string insertions[] = {"<", ">", "/", "\"", "'", "=", " ", "!", "?", "-", "[", "]", "a", ":", "&", "<!--", "-->",
                                      "<![CDATA[", "]]>", "<?", "?>", "<row>", "</row>", "<row/>", "<x:row>", "</x:row>",
                                      "<sheetData>", "</sheetData>", "<c>", "</c>", "<!DOCTYPE a>", "<!DOCTYPE a [<!ENTITY b \"]>\">]>"};
    std::mt19937 random(20261215);
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    int refused = 0, read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string xml = shapes[below(std::size(shapes))];
        for (std::size_t edits = 1 + below(2); edits > 0; --edits) {
            const std::size_t at = below(xml.size() + 1);
            switch (below(3)) {
            case 0: xml.insert(at, insertions[below(std::size(insertions))]); break;
            case 1: xml.erase(at, 1 + below(8)); break;
            default: xml.insert(at, xml.substr(below(xml.size()), 1 + below(12))); break;
            }
        }
        const Reading whole = ReadWhole(xml);
        const std::size_t piece = PieceSizes[below(std::size(PieceSizes))];
        ASSERT_EQ(ReadInRuns(xml, piece), whole) << "pieces of " << piece << ":\n" << xml;
        ++(whole.refused ? refused : read);
    }
    // Both kinds are met often.
    EXPECT_GT(refused, 5000);
    EXPECT_GT(read, 2000);
}
