#include "platform/spreadsheet/XmlTreeCost.h"

#include <algorithm>
#include <cstring>

namespace platform::spreadsheet {
namespace {

// pugixml's records on this machine: eight pointers a node, five an attribute.
constexpr std::uint64_t kNodeBytes = 8 * sizeof(void*);
constexpr std::uint64_t kAttributeBytes = 5 * sizeof(void*);

// Bytes counted in one go: a loop of a fixed count the compiler turns into vector instructions.
constexpr std::size_t kBlock = 64;

// Whether the byte may end a pair "<!", "<?" or "&#".
bool MayEndMark(char c)
{
    return c == '!' || c == '?' || c == '#';
}

// A reference's value is held here once it passes the last character.
constexpr std::uint32_t kPastLastCharacter = 0x110000;

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::uint32_t WithDigit(std::uint32_t value, bool hex, int digit)
{
    return std::min(value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit), kPastLastCharacter);
}

// Whether the character reference whose '#' is at `hash` is no fault wherever it lies: the parser
// decodes it to a character an XML text may hold, or leaves it as the text it is. False too when
// the text ends inside it.
bool ReferenceFine(std::string_view text, std::size_t hash)
{
    // The parser reads "&#x" in lower case only, and leaves a reference without digits as text.
    std::size_t at = hash + 1;
    const bool hex = at < text.size() && text[at] == 'x';
    at += hex ? 1 : 0;
    std::uint32_t value = 0;
    bool digits = false;
    for (int digit = 0; at < text.size() && (digit = DigitValue(text[at], hex)) >= 0; ++at) {
        value = WithDigit(value, hex, digit);
        digits = true;
    }
    if (at == text.size()) return false;
    return text[at] != ';' || !digits || XmlTreeCost::IsXmlCharacter(value);
}

} // namespace

bool XmlTreeCost::IsXmlCharacter(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
           || (code >= 0x10000 && code < kPastLastCharacter);
}

void XmlTreeCost::Add(std::string_view text, std::size_t from)
{
    if (from >= text.size()) return;
    textBytes_ += text.size() - from;
    for (std::size_t at = from; at < text.size();) {
        // Inside a comment, an instruction, a CDATA section, a value or a reference the parser is
        // followed: what the text holds there is no element. Elsewhere the text is counted at once
        // up to what needs following.
        std::size_t mark = at;
        if (at_ == At::Text || at_ == At::Tag) {
            mark = CountAtOnce(text, at);
            if (mark == std::string_view::npos) break;
        }
        at = GoThrough(text, mark);
    }
    last_ = text.back();
}

std::size_t XmlTreeCost::CountAtOnce(std::string_view text, std::size_t from)
{
    const char* const begin = text.data();
    const char* p = begin + from;
    const char* const end = begin + text.size();
    // "<!" and "<?" start markup that may build nothing, "&#" a character reference, which needs
    // following only when it may name no character. The byte that ends the first pair that needs
    // it, or npos.
    const auto needsFollowing = [&](const char* c) {
        const char before = c > begin ? c[-1] : last_;
        if (before == '<') return *c == '!' || *c == '?';
        return before == '&' && *c == '#' && (c == begin || !ReferenceFine(text, static_cast<std::size_t>(c - begin)));
    };
    const auto first = [&](const char* c, const char* last) -> std::size_t {
        for (; c < last; ++c)
            if (MayEndMark(*c) && needsFollowing(c)) return static_cast<std::size_t>(c - begin);
        return std::string_view::npos;
    };
    const auto one = [this](char before, char c) {
        tagStarts_ += c == '<';
        equalSigns_ += c == '=';
        endTags_ += before == '<' && c == '/';
        tagsAfterTags_ += before == '>' && c == '<';
    };
    if (MayEndMark(*p) && needsFollowing(p)) return from;
    one(p > begin ? p[-1] : last_, *p);
    ++p;
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        unsigned char tagStarts = 0, equalSigns = 0, endTags = 0, tagsAfterTags = 0, marks = 0;
        const char* const previous = p - 1;  // the first byte was taken alone, so there is one before p
        for (std::size_t k = 0; k < kBlock; ++k) {
            const char before = previous[k], c = p[k];
            tagStarts += c == '<';
            equalSigns += c == '=';
            endTags += (before == '<') & (c == '/');
            tagsAfterTags += (before == '>') & (c == '<');
            marks += ((c | 2) == '#') | (c == '?');  // '!' or '#', or '?
        }
        if (marks != 0) {
            if (const std::size_t mark = first(p, p + kBlock); mark != std::string_view::npos) return mark;
        }
        tagStarts_ += tagStarts;
        equalSigns_ += equalSigns;
        endTags_ += endTags;
        tagsAfterTags_ += tagsAfterTags;
    }
    for (; p < end; ++p) {
        if (MayEndMark(*p) && needsFollowing(p)) return static_cast<std::size_t>(p - begin);
        one(p[-1], *p);
    }
    return std::string_view::npos;
}

std::size_t XmlTreeCost::GoThrough(std::string_view text, std::size_t mark)
{
    // What was counted at once is counted again here.
    tagStarts_ = endTags_ = tagsAfterTags_ = equalSigns_ = 0;
    const char* const begin = text.data();
    const char* p = begin + exactTo_;
    const char* const end = begin + text.size();
    // Once past the mark, in text or a tag, the rest is counted at once again.
    for (const char* const past = begin + mark; p < end && (p <= past || (at_ != At::Text && at_ != At::Tag));) {
        switch (at_) {
        case At::Text: {
            const char* const start = p;
            while (p < end && *p != '<' && *p != '&') ++p;
            textRun_ = textRun_ || p > start;
            if (p == end) break;
            if (*p == '<') {
                nodes_ += textRun_ ? 1 : 0;  // the text before ends
                textRun_ = false;
                at_ = At::Open;
            } else {
                textRun_ = true;
                StartReference(At::Text, static_cast<std::size_t>(p - begin));
            }
            ++p;
            break;
        }
        case At::Tag:
            while (p < end && *p != '>' && *p != '"' && *p != '\'' && *p != '=') ++p;
            if (p == end) break;
            if (*p == '>') {
                at_ = At::Text;
            } else if (*p == '=') {
                ++attributes_;
            } else {
                quote_ = *p;
                at_ = At::Value;
            }
            ++p;
            break;
        case At::Value:
            while (p < end && *p != quote_ && *p != '&') ++p;
            if (p == end) break;
            if (*p == quote_) {
                at_ = At::Tag;
            } else {
                StartReference(At::Value, static_cast<std::size_t>(p - begin));
            }
            ++p;
            break;
        case At::Comment:
        case At::Instruction:
        case At::Cdata: {
            // Ends with "-->", "?>" or "]]>": the closing bytes before '>' are counted.
            const char closing = at_ == At::Comment ? '-' : at_ == At::Cdata ? ']' : '?';
            const unsigned needed = at_ == At::Instruction ? 1 : 2;
            for (; p < end; ++p) {
                if (closing_ == 0) {
                    // What the section holds up to the first byte that may close it.
                    const void* found = std::memchr(p, closing, static_cast<std::size_t>(end - p));
                    p = found ? static_cast<const char*>(found) : end;
                    if (p == end) break;
                }
                if (*p == closing) {
                    ++closing_;
                } else if (*p == '>' && closing_ >= needed) {
                    at_ = At::Text;
                    ++p;
                    break;
                } else {
                    closing_ = 0;
                }
            }
            break;
        }
        default:
            if (Step(*p)) ++p;
            break;
        }
    }
    exactTo_ = static_cast<std::size_t>(p - begin);
    return exactTo_;
}

void XmlTreeCost::StartReference(At in, std::size_t ampersand)
{
    referenceIn_ = in;
    referenceAt_ = ampersand;
    at_ = At::Amp;
}

bool XmlTreeCost::Step(char c)
{
    static constexpr std::string_view cdata = "CDATA[";
    switch (at_) {
    case At::Open:
        if (c == '/' || c == '!' || c == '?') {
            at_ = c == '/' ? At::Tag : c == '!' ? At::Bang : At::Instruction;
            closing_ = 0;
            return true;
        }
        ++nodes_;  // an element
        at_ = At::Tag;
        return false;
    case At::Bang:
        if (c == '-' || c == '[') {
            at_ = c == '-' ? At::BangDash : At::CdataOpen;
            closing_ = 0;
            return true;
        }
        ++nodes_;  // a document type declaration, or markup the parser refuses
        at_ = At::Tag;
        return false;
    case At::BangDash:
        at_ = c == '-' ? At::Comment : At::Tag;
        closing_ = 0;
        return c == '-';
    case At::CdataOpen:
        if (c != cdata[closing_]) {
            at_ = At::Tag;
            return false;
        }
        if (++closing_ == cdata.size()) {
            ++nodes_;
            at_ = At::Cdata;
            closing_ = 0;
        }
        return true;
    case At::Amp:
        at_ = c == '#' ? At::AmpHash : referenceIn_;
        return c == '#';
    case At::AmpHash:
        reference_ = 0;
        referenceDigits_ = false;
        if (c == 'x') {
            at_ = At::Hex;
            return true;
        }
        if (DigitValue(c, false) < 0) {
            at_ = referenceIn_;
            return false;
        }
        at_ = At::Decimal;
        return false;
    case At::Decimal:
    case At::Hex: {
        const bool hex = at_ == At::Hex;
        if (const int digit = DigitValue(c, hex); digit >= 0) {
            reference_ = WithDigit(reference_, hex, digit);
            referenceDigits_ = true;
            return true;
        }
        at_ = referenceIn_;
        if (c != ';') return false;
        if (referenceDigits_ && !IsXmlCharacter(reference_) && !badReference_) badReference_ = referenceAt_;
        return true;
    }
    default:
        return false;
    }
}

std::uint64_t XmlTreeCost::Bytes() const
{
    return textBytes_ + TreeBytes();
}

std::uint64_t XmlTreeCost::TreeBytes() const
{
    // Counted at once, each '<' starts a node unless it starts an end tag, and ends a run of text
    // unless a tag ends right before it. A text that does not end with a tag ends with a run of
    // text; a '<' that is the last byte so far counts as a node.
    const std::uint64_t nodes = nodes_ + 2 * tagStarts_ - endTags_ - tagsAfterTags_ + (last_ != '>' ? 1 : 0);
    const std::uint64_t records = nodes * kNodeBytes + (attributes_ + equalSigns_) * kAttributeBytes;
    // The records lie in pages of 32 KB; a page's header and the end that no record fills take
    // less than a sixty-fourth of it.
    return records + records / 64;
}

} // namespace platform::spreadsheet
