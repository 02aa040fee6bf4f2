#pragma once
// Helpers for the tests that read workbooks: the C numeric rules for libxlsxwriter, a count of
// the process's open files, packages assembled part by part, the refusal of a damaged sheet part
// and the committed fixtures.
#include "platform/base/Numbers.h"
#include "platform/spreadsheet/ElementRunReader.h"
#include "platform/spreadsheet/PackagePart.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spreadsheet_test {

// The part of the first sheet in the packages of testsupport::WorkbookParts.
inline const std::string SheetPartName = "xl/worksheets/sheet1.xml";

// libxlsxwriter formats numbers with the process locale; the writer runs under the C rules.
using CNumericLocale = platform::ScopedCNumericLocale;

inline std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// A package assembled part by part, for the shapes other writers than libxlsxwriter produce.
inline void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts)
{
    ASSERT_TRUE(testsupport::WritePackage(path, parts)) << path;
}

// A workbook of one sheet "Sheet1" with the given styles part and sheet data (the inside of
// <sheetData>); `date1904` sets the workbook's date system; `sharedStrings`, the inside of <sst>,
// adds a shared-strings part.
inline void WriteOneSheetXlsx(const std::string& path, const std::string& cellXfs, const std::string& numFmts,
                              const std::string& sheetData, bool date1904 = false,
                              const std::string& sharedStrings = "")
{
    const std::string ns = "http://schemas.openxmlformats.org/";
    const std::string sharedStringsRelationship =
        sharedStrings.empty() ? "" : "<Relationship Id=\"rId3\" Type=\"" + ns + "officeDocument/2006/relationships/"
                                     "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    ASSERT_NO_FATAL_FAILURE(WriteZip(path,
             {{"_rels/.rels",
               "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument/2006/relationships/officeDocument\" "
               "Target=\"xl/workbook.xml\"/></Relationships>"},
              {"xl/workbook.xml",
               "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                   "officeDocument/2006/relationships\">" + (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                   "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument/2006/relationships/worksheet\" "
               "Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"" + ns + "officeDocument/2006/relationships/styles\" "
               "Target=\"styles.xml\"/>" + sharedStringsRelationship + "</Relationships>"},
              {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "spreadsheetml/2006/main\">" +
                                           sharedStrings + "</sst>"},
              {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + ns + "spreadsheetml/2006/main\">" +
                                    (numFmts.empty() ? "" : "<numFmts>" + numFmts + "</numFmts>") + "<cellXfs>" + cellXfs +
                                    "</cellXfs></styleSheet>"},
              {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns +
                                               "spreadsheetml/2006/main\"><sheetData>" + sheetData +
                                               "</sheetData></worksheet>"}}));
}

// A workbook of one sheet "Sheet1" whose part "xl/worksheets/sheet1.xml" holds `sheetPart` byte for
// byte, with a shared-text table (the inside of <sst>, or the whole part when it starts with "<?xml")
// when given.
inline void WriteSheetPartXlsx(const std::string& path, const std::string& sheetPart, const std::string& sharedTexts = {})
{
    const std::string table = sharedTexts.empty() || sharedTexts.starts_with("<?xml")
                                  ? sharedTexts
                                  : "<?xml version=\"1.0\"?><sst xmlns=\"" + testsupport::OfficeNamespace
                                        + "spreadsheetml/2006/main\">" + sharedTexts + "</sst>";
    ASSERT_NO_FATAL_FAILURE(WriteZip(path, testsupport::WorkbookOfSheetPart(sheetPart, table)));
}

// How a refusal of the workbook at `path` starts, untranslated (the program translates it).
inline std::string WorkbookRefusal(const std::string& path)
{
    return "无法读取工作簿“" + path + "”：";
}

// The refusal of a sheet part whose markup is not well formed, worded from a parse of the whole part:
// what the parser found and the byte it stopped at, counted from the part's start.
inline std::string DamagedSheetMessage(const std::string& path, std::string sheetPart)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(sheetPart.data(), sheetPart.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    EXPECT_FALSE(result) << "the whole part parses";
    using namespace platform::spreadsheet;
    return WorkbookRefusal(path) + DamagedPartCause(SheetPartName, ParserFault(result.status, result.offset)).Shown();
}

// Where the first character reference that a parse of the whole part decodes starts, when it names
// no character XML allows (as a strict parse reads it). The parser is asked for the tree of the text
// as it stands, references and line ends not decoded: the text of each node and the value of each
// attribute then lie where they lie in the part, and the references among them are those the parser
// decodes. It is asked for a fragment, so that text outside the root element, where a strict parse
// allows none, is among them. None when there is none.
inline std::optional<std::size_t> FirstBadReference(const std::string& part)
{
    std::string text = part;
    pugi::xml_document doc;
    const unsigned undecoded =
        (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment) & ~(pugi::parse_escapes | pugi::parse_eol);
    doc.load_buffer_inplace(text.data(), text.size(), undecoded, pugi::encoding_utf8);
    std::optional<std::size_t> first;
    const auto check = [&](const char* value) {
        for (const char* amp = std::strstr(value, "&#"); amp; amp = std::strstr(amp + 1, "&#")) {
            const bool hex = amp[2] == 'x';
            const char* p = amp + (hex ? 3 : 2);
            unsigned long long code = 0;
            bool digits = false;
            for (;; ++p) {
                const char c = *p;
                const int digit = c >= '0' && c <= '9' ? c - '0'
                                  : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                                    : -1;
                if (digit < 0) break;
                code = std::min(code * (hex ? 16 : 10) + static_cast<unsigned>(digit), 0x110000ull);
                digits = true;
            }
            if (*p != ';' || !digits) continue;
            const bool character = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                                   || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            const auto at = static_cast<std::size_t>(amp - text.data());
            if (!character && (!first || at < *first)) first = at;
        }
    };
    std::vector<pugi::xml_node> open{doc};
    while (!open.empty()) {
        const pugi::xml_node node = open.back();
        open.pop_back();
        if (node.type() == pugi::node_pcdata) check(node.value());
        for (const pugi::xml_attribute a : node.attributes()) check(a.value());
        for (const pugi::xml_node child : node.children()) open.push_back(child);
    }
    return first;
}

// The refusal of a sheet part as a strict parse of the whole part words it: the first of the fault
// of its markup and of a character reference to what is no character (that one, at one byte); empty
// when it has neither.
inline std::string WholeParseRefusal(const std::string& path, std::string sheetPart)
{
    const std::optional<std::size_t> reference = FirstBadReference(sheetPart);
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(sheetPart.data(), sheetPart.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    using namespace platform::spreadsheet;
    if (reference && (result || *reference <= static_cast<std::size_t>(result.offset)))
        return WorkbookRefusal(path) + DamagedPartCause(SheetPartName, BadReferenceFault(*reference).Words()).Shown();
    if (result) return {};
    return WorkbookRefusal(path) + DamagedPartCause(SheetPartName, ParserFault(result.status, result.offset)).Shown();
}

inline std::string FixturePath(const std::string& name)
{
    return std::string(NORVO_SOURCE_DIR) + "/tests/fixtures/spreadsheet/" + name;
}

} // namespace spreadsheet_test
