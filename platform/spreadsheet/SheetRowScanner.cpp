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
    if (rest.starts_with("<!--")) return {Kind::Other, {}, past("-->", at + 4)};
    if (rest.starts_with("<![CDATA[")) return {Kind::Other, {}, past("]]>", at + 9)};
    if (rest.starts_with("<?")) return {Kind::Other, {}, past("?>", at + 2)};
    if (rest.starts_with("<!")) {
        // A document type declaration, perhaps with declarations in brackets.
        const std::size_t bracketOrEnd = text_.find_first_of("[>", at);
        if (bracketOrEnd == npos) BreaksOff("inside markup");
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
            const Kind kind = endTag ? Kind::EndTag : text_[i - 1] == '/' ? Kind::EmptyTag : Kind::StartTag;
            return {kind, LocalName(name), i + 1};
        }
    }
    BreaksOff("inside a tag");
}

std::size_t SheetRowScanner::RowEnd(std::size_t from) const
{
    // Text and attribute values hold no '<', so every '<' starts markup; only end tags, comments,
    // processing instructions and CDATA sections need reading.
    for (std::size_t at = text_.find('<', from); at != npos; at = text_.find('<', at + 1)) {
        const char next = at + 1 < text_.size() ? text_[at + 1] : '\0';
        if (next != '/' && next != '!' && next != '?') continue;
        const Markup markup = ReadMarkup(at);
        if (markup.kind == Kind::EndTag && markup.localName == "row") return markup.end;
        at = markup.end - 1;
    }
    BreaksOff("inside a row");
}

bool SheetRowScanner::Next(std::span<char>& row)
{
    for (std::size_t at = text_.find('<', position_); at != npos; at = text_.find('<', position_)) {
        const Markup markup = ReadMarkup(at);
        position_ = markup.end;
        if (markup.kind == Kind::Other) continue;
        if (markup.kind == Kind::EndTag) {
            if (depth_ == 0) throw Exception("an end tag has no start tag");
            if (--depth_ == 1) inSheetData_ = false;
            continue;
        }
        elementSeen_ = true;
        if (depth_ == 1 && markup.localName == "sheetData" && !sheetDataSeen_) {
            sheetDataSeen_ = true;
            inSheetData_ = markup.kind == Kind::StartTag;
        } else if (depth_ == 2 && inSheetData_ && markup.localName == "row") {
            if (markup.kind == Kind::StartTag) position_ = RowEnd(markup.end);
            row = xml_.subspan(at, position_ - at);
            return true;
        }
        if (markup.kind == Kind::StartTag) ++depth_;
    }
    if (!elementSeen_) throw Exception("the XML holds no element");
    if (depth_ > 0) BreaksOff("inside an element");
    return false;
}

} // namespace platform::spreadsheet
