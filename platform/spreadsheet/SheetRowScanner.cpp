/*
 * Walks the sheet's XML one markup at a time with ReadMarkup, tracking depth_ and whether the
 * first sheetData is open, and collects consecutive row elements into runs. Position, depth and
 * the seen flags persist between calls to Next, so each call resumes where the last run or markup
 * ended. Inside a row, RowEnd looks only for the row's end tag and for markup that may hide one,
 * leaving the cells to the fragment parser.
 */
#include "platform/spreadsheet/SheetRowScanner.h"

#include "platform/base/Exception.h"

namespace platform::spreadsheet {
namespace {

constexpr std::size_t npos = std::string_view::npos;

[[noreturn]] void BreaksOff(const char* where)
{
    throw Exception(std::string("the XML breaks off ") + where);
}

bool EndsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Drops a namespace prefix: "x:row" gives "row".
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == npos ? name : name.substr(colon + 1);
}

} // namespace

SheetRowScanner::Markup SheetRowScanner::ReadMarkup(std::size_t at) const
{
    const std::string_view rest = text_.substr(at);
    const auto past = [this](std::string_view close, std::size_t from) {
        const std::size_t found = text_.find(close, from);
        if (found == npos) BreaksOff("inside markup");
        return found + close.size();
    };
    // Each closing sequence is searched for past its opener, so the opener's own characters cannot
    // close it.
    if (rest.starts_with("<!--")) return {Kind::Other, {}, past("-->", at + 4)};
    if (rest.starts_with("<![CDATA[")) return {Kind::Other, {}, past("]]>", at + 9)};
    if (rest.starts_with("<?")) return {Kind::Other, {}, past("?>", at + 2)};
    if (rest.starts_with("<!")) {
        // A document type declaration, perhaps with declarations in brackets.
        const std::size_t bracketOrEnd = text_.find_first_of("[>", at);
        if (bracketOrEnd == npos) BreaksOff("inside markup");
        // A declaration with brackets ends at the first '>' after the first ']' that follows its
        // '['.
        return {Kind::Other, {}, text_[bracketOrEnd] == '>' ? bracketOrEnd + 1 : past(">", past("]", bracketOrEnd))};
    }
    const bool endTag = rest.starts_with("</");
    const std::size_t nameStart = at + (endTag ? 2 : 1);
    std::size_t i = nameStart;
    while (i < text_.size() && !EndsName(text_[i])) ++i;
    if (i == nameStart) throw Exception("a tag has no name");
    const std::string_view name = text_.substr(nameStart, i - nameStart);
    // The tag ends at the first '>' outside the quotes of an attribute's value.
    for (char quote = 0; i < text_.size(); ++i) {
        const char c = text_[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            // A '/' just before the '>' makes it an empty tag.
            const Kind kind = endTag ? Kind::EndTag : text_[i - 1] == '/' ? Kind::EmptyTag : Kind::StartTag;
            return {kind, LocalName(name), i + 1};
        }
    }
    BreaksOff("inside a tag");
}

std::size_t SheetRowScanner::RowEnd(std::size_t from) const
{
    // Text and attribute values hold no '<', so every '<' starts markup; only the end tag of a row
    // and comments, processing instructions and CDATA sections (which may hold anything) need
    // reading. The markup of cells lies a few bytes apart: a plain loop finds it sooner than a
    // search that is set up for every '<'.
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    // The loop stops one byte short so that p[1] can be read.
    for (const char* p = begin + from; p + 1 < end; ++p) {
        if (*p != '<') continue;
        if (p[1] == '/') {
            const char* const name = p + 2;
            const char* nameEnd = name;
            while (nameEnd < end && !EndsName(*nameEnd)) ++nameEnd;
            const std::string_view endName(name, static_cast<std::size_t>(nameEnd - name));
            // Names shorter than three bytes cannot end in "row"; the match also accepts a
            // prefixed end tag such as x:row.
            if (endName.size() >= 3 && LocalName(endName) == "row") return ReadMarkup(static_cast<std::size_t>(p - begin)).end;
            p = nameEnd - 1;
        } else if (p[1] == '!' || p[1] == '?') {
            // Comments and the like are skipped whole, so a row end tag inside them is not taken.
            p = begin + ReadMarkup(static_cast<std::size_t>(p - begin)).end - 1;
        }
    }
    BreaksOff("inside a row");
}

bool SheetRowScanner::Next(std::span<char>& rows)
{
    std::size_t runStart = npos;
    for (std::size_t at = text_.find('<', position_); at != npos; at = text_.find('<', position_)) {
        const Markup markup = ReadMarkup(at);
        const bool row = depth_ == 2 && inSheetData_ && markup.localName == "row"
                         && (markup.kind == Kind::StartTag || markup.kind == Kind::EmptyTag);
        // Any other element ends the run before it.
        if (runStart != npos && !row && markup.kind != Kind::Other) break;
        position_ = markup.end;
        if (markup.kind == Kind::Other) continue;
        if (row) {
            if (runStart == npos) runStart = at;
            // A row's start tag is followed straight to its end tag, without reading its cells'
            // markup.
            if (markup.kind == Kind::StartTag) position_ = RowEnd(markup.end);
            // A run is cut at the row that reaches RunBytes: rows of 1000 bytes give runs of 66
            // rows (66000 bytes).
            if (position_ - runStart >= RunBytes) break;
            continue;
        }
        if (markup.kind == Kind::EndTag) {
            if (depth_ == 0) throw Exception("an end tag has no start tag");
            // Closing a child of the root, the first sheetData among them, leaves the level where
            // rows are taken.
            if (--depth_ == 1) inSheetData_ = false;
            continue;
        }
        elementSeen_ = true;
        // Only the first sheetData counts; an empty one leaves inSheetData_ false, so no rows are
        // found.
        if (depth_ == 1 && markup.localName == "sheetData" && !sheetDataSeen_) {
            sheetDataSeen_ = true;
            inSheetData_ = markup.kind == Kind::StartTag;
        }
        if (markup.kind == Kind::StartTag) ++depth_;
    }
    // A run still pending when the text runs out is returned first; the end checks wait for the
    // following call.
    if (runStart != npos) {
        rows = xml_.subspan(runStart, position_ - runStart);
        return true;
    }
    if (!elementSeen_) throw Exception("the XML holds no element");
    if (depth_ > 0) BreaksOff("inside an element");
    return false;
}

} // namespace platform::spreadsheet
