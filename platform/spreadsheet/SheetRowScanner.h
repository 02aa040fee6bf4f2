#pragma once
// The rows of a worksheet part, found in its XML text run by run so that each run of rows is parsed
// on its own: a sheet of many small cells then costs its reader its text and the tree of one run,
// not a tree many times the size of the text. The rows found are those the tree of the whole part
// offers: the <row> elements directly inside the first <sheetData> of the root element (any
// namespace prefix). Comments, processing instructions and CDATA sections are passed over wherever
// they stand, and the tags around the rows only as far as finding the rows needs; the rows' own
// markup is checked by the parser that reads them.
#include <cstddef>
#include <span>
#include <string_view>

namespace platform::spreadsheet {

class SheetRowScanner {
public:
    // The part's text in UTF-8; it must outlive the scanner. Rows found may be changed in place
    // (parsed where they lie): the scanner has passed them.
    explicit SheetRowScanner(std::span<char> xml) : xml_(xml), text_(xml.data(), xml.size()) {}

    // A run ends with the first row that takes it to this many bytes or more.
    static constexpr std::size_t RunBytes = 64 << 10;

    // The next run of rows: one row or more that follow each other, from the '<' of the first
    // one's start tag to the '>' that ends the last, with only comments, processing instructions
    // and text between them (a parser of fragments reads it). False after the last run. Raises
    // platform::Exception (with the cause only) when the text holds no element or breaks off inside
    // markup or inside an element.
    bool Next(std::span<char>& rows);

private:
    enum class Kind { StartTag, EmptyTag, EndTag, Other };
    struct Markup {
        Kind kind = Kind::Other;
        std::string_view localName;
        std::size_t end = 0;  // just past its '>'
    };

    // The markup that starts with the '<' at `at`.
    Markup ReadMarkup(std::size_t at) const;
    // Just past the end tag of the row whose start tag ends before `from`.
    std::size_t RowEnd(std::size_t from) const;

    std::span<char> xml_;
    std::string_view text_;
    std::size_t position_ = 0;
    int depth_ = 0;  // of the elements open at position_
    bool elementSeen_ = false;
    bool sheetDataSeen_ = false;
    bool inSheetData_ = false;
};

} // namespace platform::spreadsheet
