#include "platform/spreadsheet/XmlTreeCost.h"

#include "platform/base/Encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace platform::spreadsheet {
namespace {

using platform::ByteBlock;
using platform::ScanBlocks;
using platform::ScanWidth;

// pugixml's records on this machine: eight pointers a node, five an attribute.
constexpr std::uint64_t kNodeBytes = 8 * sizeof(void*);
constexpr std::uint64_t kAttributeBytes = 5 * sizeof(void*);

// Whether the byte may end a pair "<!", "<?" or "&#".
bool MayEndMark(char c)
{
    return c == '!' || c == '?' || c == '#';
}

// Counted at once, an '=' in a text counts as an attribute, and a run of blanks between tags as a
// node: the count errs high, by as much as a text of '=' is long. Once the tree counted passes this
// many bytes, an eighth of what a part may hold, the rest of the text is gone through as the parser
// goes through it, so that a part is refused for what its tree holds.
constexpr std::uint64_t kExactFrom = 8 << 20;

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

// Whether the decimal reference whose digits start at `at` names a character an XML text may hold,
// read eight bytes at once: the references a writer makes of every character past ASCII
// ("&#20013;") are a good part of some texts. False when this cannot tell (more digits, the text
// ending inside the eight bytes); the reference is then read a digit at a time.
[[gnu::always_inline]] inline bool DecimalReferenceFine(std::string_view text, std::size_t at)
{
    if (text.size() - at < 8) return false;
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, sizeof bytes);
    // A byte's high bit is set unless the byte is a digit: its low seven bits less '0' reach 10 or
    // more, or it is past ASCII. No byte carries into the next.
    constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    const std::uint64_t values = bytes ^ (ones * '0');
    const std::uint64_t notDigits = (((values & ~high) + ones * (0x80 - 10)) | values) & high;
    if (notDigits == 0) return false;
    const int digits = std::countr_zero(notDigits) / 8;
    if (digits == 0 || text[at + static_cast<std::size_t>(digits)] != ';') return false;
    // The digits moved to the top bytes, the first the lowest, with zeros before them; then pairs,
    // fours and the eight of them joined into one number.
    std::uint64_t number = values << (8 * (8 - digits));
    number = (number * 10 + (number >> 8)) & 0x00FF00FF00FF00FFu;
    number = (number * 100 + (number >> 16)) & 0x0000FFFF0000FFFFu;
    number = (number * 10000 + (number >> 32)) & 0xFFFFFFFFu;
    return platform::IsTextCharacter(static_cast<char32_t>(number));
}

// Whether the character reference whose '#' is at `hash` is no fault wherever it lies, read a digit
// at a time.
[[gnu::noinline]] bool ReferenceFineByDigits(std::string_view text, std::size_t hash)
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

// Whether the character reference whose '#' is at `hash` is no fault wherever it lies: the parser
// decodes it to a character an XML text may hold, or leaves it as the text it is. False too when
// the text ends inside it.
[[gnu::always_inline]] inline bool ReferenceFine(std::string_view text, std::size_t hash)
{
    return DecimalReferenceFine(text, hash + 1) || ReferenceFineByDigits(text, hash);
}

// Whether the text ends inside the digits of the character reference whose '#' is at `hash`.
bool EndsInsideReference(std::string_view text, std::size_t hash)
{
    std::size_t at = hash + 1;
    const bool hex = at < text.size() && text[at] == 'x';
    at += hex ? 1 : 0;
    while (at < text.size() && DigitValue(text[at], hex) >= 0) ++at;
    return at == text.size();
}

// Counted at once: '<', '=', "</" and "><".
struct AtOnceCounts {
    std::uint64_t tagStarts = 0, equalSigns = 0, endTags = 0, tagsAfterTags = 0;
};

// Counts the bytes of the text from `from` (which has a byte before it) a block of `W` at a time,
// each compared with the bytes that count, while a whole block is left. A byte that may end a pair
// ('!', '?', '#') is rare but for the references some writers make of every character past ASCII,
// and only then are bytes looked at one by one: at a pair that needs following the count stops at
// the start of its block, which is not counted, and `mark` is set to it. Returns where the count
// stopped.
template <ScanWidth W, typename NeedsFollowing>
std::size_t CountBlocks(std::string_view text, std::size_t from, AtOnceCounts& counts, std::size_t& mark,
                        const NeedsFollowing& needsFollowing)
{
    using Block = ByteBlock<W>;
    const char* const bytes = text.data();
    std::array<std::uint64_t, 4> totals{};
    enum : std::size_t { Less, Equal, Greater, Slash, Hash, Question, Two };
    const std::size_t stop = ScanBlocks<W, '<', '=', '>', '/', '#', '?', '\2'>(
        platform::MemoryBytes(text), from, text.size(),
        [&, bytes](const Block& block, std::size_t at, std::array<Block, 4>& lanes, const auto& repeated) {
            // '!' or '#' (one of them with the bit of 2 set), or '?'.
            const Block marks = ((block | repeated[Two]) == repeated[Hash]) | (block == repeated[Question]);
            for (std::uint32_t places = marks.Mask(); places != 0; places &= places - 1)
                if (needsFollowing(at + static_cast<std::size_t>(std::countr_zero(places)))) {
                    mark = at + static_cast<std::size_t>(std::countr_zero(places));
                    return false;
                }
            const Block before = Block::Load(bytes + at - 1);
            const Block starts = block == repeated[Less];
            lanes[0].Count(starts);
            lanes[1].Count(block == repeated[Equal]);
            lanes[2].Count((before == repeated[Less]) & (block == repeated[Slash]));
            lanes[3].Count((before == repeated[Greater]) & starts);
            return true;
        },
        totals);
    counts.tagStarts += totals[0];
    counts.equalSigns += totals[1];
    counts.endTags += totals[2];
    counts.tagsAfterTags += totals[3];
    return stop;
}

} // namespace

bool XmlTreeCost::IsXmlCharacter(std::uint32_t code)
{
    return platform::IsTextCharacter(code);
}

void XmlTreeCost::Add(std::string_view text, std::size_t from)
{
    if (from >= text.size()) return;
    textBytes_ += text.size() - from;
    // The bytes of a reference the text ended inside are counted with the rest of it.
    from = std::min(from, pendingFrom_);
    pendingFrom_ = std::string_view::npos;
    for (std::size_t at = from; at < text.size();) {
        // Inside a comment, an instruction, a CDATA section, a value or a reference the parser is
        // followed: what the text holds there is no element. Elsewhere the text is counted at once
        // up to what needs following, unless the count is exact from here on.
        std::size_t mark = exact_ ? text.size() : at;
        if (!exact_ && (at_ == At::Text || at_ == At::Tag)) {
            mark = CountAtOnce(text, at);
            if (mark == std::string_view::npos) break;
            // A reference the text at hand ends inside is looked at when the rest of it has come,
            // rather than gone through from where the count was last exact: a text arrives in
            // pieces, and in some texts every character past ASCII is a reference.
            if (mark > 0 && text[mark] == '#' && EndsInsideReference(text, mark)) {
                const std::size_t ampersand = mark - 1;
                if (countedTo_ < ampersand) CountAtOnce(text.substr(0, ampersand), countedTo_);
                pendingFrom_ = ampersand;
                break;
            }
        }
        at = GoThrough(text, mark);
    }
    last_ = text.back();
    if (!exact_ && TreeBytes() > kExactFrom) {
        exact_ = true;
        GoThrough(text, text.size());
    }
}

std::size_t XmlTreeCost::CountAtOnce(std::string_view text, std::size_t from)
{
    const char* const begin = text.data();
    const char* p = begin + from;
    const char* const end = begin + text.size();
    // "<!" and "<?" start markup that may build nothing, "&#" a character reference, which needs
    // following only when it may name no character. Whether the pair that the byte at `c` ends
    // needs it.
    const auto needsFollowing = [&](const char* c) {
        const char before = c > begin ? c[-1] : last_;
        if (before == '<') return *c == '!' || *c == '?';
        return before == '&' && *c == '#' && (c == begin || !ReferenceFine(text, static_cast<std::size_t>(c - begin)));
    };
    const auto one = [this](char before, char c) {
        tagStarts_ += c == '<';
        equalSigns_ += c == '=';
        endTags_ += before == '<' && c == '/';
        tagsAfterTags_ += before == '>' && c == '<';
    };
    countedTo_ = from;
    if (MayEndMark(*p) && needsFollowing(p)) return from;
    one(p > begin ? p[-1] : last_, *p);
    ++p;
    AtOnceCounts counts;
    std::size_t mark = std::string_view::npos;
    const auto atMark = [&](std::size_t at) { return needsFollowing(begin + at); };
    const std::size_t stop = width_ == ScanWidth::Bytes32
                                 ? CountBlocks<ScanWidth::Bytes32>(text, static_cast<std::size_t>(p - begin), counts, mark, atMark)
                                 : CountBlocks<ScanWidth::Bytes16>(text, static_cast<std::size_t>(p - begin), counts, mark, atMark);
    p = begin + stop;
    tagStarts_ += counts.tagStarts;
    equalSigns_ += counts.equalSigns;
    endTags_ += counts.endTags;
    tagsAfterTags_ += counts.tagsAfterTags;
    if (mark != std::string_view::npos) {
        countedTo_ = stop;
        return mark;
    }
    for (; p < end; ++p) {
        if (MayEndMark(*p) && needsFollowing(p)) {
            countedTo_ = static_cast<std::size_t>(p - begin);
            return countedTo_;
        }
        one(p[-1], *p);
    }
    countedTo_ = text.size();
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
            splitsTexts_ = splitsTexts_ || c == '?';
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
        splitsTexts_ = splitsTexts_ || c == '-';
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
            splitsTexts_ = true;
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
