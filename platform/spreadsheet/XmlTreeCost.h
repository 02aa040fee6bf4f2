#pragma once
// What pugixml holds for an XML text it parses in place: the text, a node record for each element,
// CDATA section and run of text between tags, and an attribute record for each attribute. A tiny
// element ("<c/>") costs many times its bytes once parsed, and tiny elements compress to almost
// nothing, so a part is measured as its text arrives, before any tree is built.
//
// The text is counted as though every '<' began an element and every '=' an attribute: one pass
// over its bytes, many at a time. That errs high, by an attribute for each '=' of a text, so once
// the count passes a few megabytes the rest of the text is gone through as the parser goes through
// it, and a part is refused for what its tree would hold. Markup inside comments, processing instructions and CDATA sections
// builds nothing, and an attribute's value may hold any of it, so where the text starts one of these
// it is gone through as the parser goes through it, from where the count was last exact to past the
// end of it, and counted for what it builds; each byte is gone through once at most.
//
// The character references the parser decodes are checked the same way: one that names no character
// XML allows (a surrogate, past U+10FFFF, a control character other than tab, line feed and carriage
// return, U+FFFE or U+FFFF) would hand the cells bytes that are no UTF-8, or a NUL that ends their
// text. Where the first one starts is told; in a comment, a processing instruction or a CDATA
// section "&#" starts no reference, and in a tag outside a value the parser refuses the tag.
#include "platform/base/ByteScan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::spreadsheet {

using platform::ScanWidth;
using platform::WidestScan;

class XmlTreeCost {
public:
    // The text is counted `width` bytes at a time where it is counted at once.
    explicit XmlTreeCost(ScanWidth width = WidestScan()) : width_(width) {}

    // The text so far, of which the bytes from `from` on are new; the bytes before them are as they
    // were given.
    void Add(std::string_view text, std::size_t from);
    // The bytes of the text so far and of the tree parsed from it.
    std::uint64_t Bytes() const;
    // The bytes of the tree alone, for a reader that counts the text it holds on its own.
    std::uint64_t TreeBytes() const;
    // Where the first character reference that names no character XML allows starts in the text.
    const std::optional<std::size_t>& BadReference() const { return badReference_; }
    // Whether the text holds a comment, a processing instruction or a CDATA section: what splits an
    // element's text into pieces in the tree.
    bool SplitsTexts() const { return splitsTexts_; }

    // Whether an XML text may hold the character `code`.
    static bool IsXmlCharacter(std::uint32_t code);

private:
    // Where the parser is in the text: in text, in a tag, in an attribute's value, after '<' or
    // "<!" or "<!-" or a part of "<![CDATA[", in a comment, processing instruction or CDATA section,
    // or in a character reference (after '&', "&#", in its decimal or hexadecimal digits).
    enum class At : std::uint8_t { Text, Open, Bang, BangDash, CdataOpen, Tag, Value, Comment, Instruction, Cdata,
                                   Amp, AmpHash, Decimal, Hex };

    // Counts the bytes from `from` on as though each '<' began an element, up to the first that
    // needs following as the parser goes through the text; where that is, or npos. The bytes
    // counted end at countedTo_.
    std::size_t CountAtOnce(std::string_view text, std::size_t from);
    // Goes through the text from exactTo_ on as the parser does, past `mark` to where it is in text
    // or a tag again; where it stopped, its new exactTo_.
    std::size_t GoThrough(std::string_view text, std::size_t mark);
    // One byte after '<' or in a character reference; whether it was taken (else it is looked at
    // again where the markup or reference left the parser).
    bool Step(char c);
    // A character reference starts at the '&' at `ampersand`, in text or in a value (`in`).
    void StartReference(At in, std::size_t ampersand);

    ScanWidth width_;
    std::uint64_t textBytes_ = 0;
    // Counted exactly: the bytes before exactTo_.
    std::size_t exactTo_ = 0;
    std::uint64_t nodes_ = 0;
    std::uint64_t attributes_ = 0;
    // Counted at once, after exactTo_: '<', "</", "><" and '='.
    std::uint64_t tagStarts_ = 0;
    std::uint64_t endTags_ = 0;
    std::uint64_t tagsAfterTags_ = 0;
    std::uint64_t equalSigns_ = 0;
    char last_ = '>';  // of the bytes so far; at the start no run of text is open
    bool exact_ = false;  // the text is gone through as the parser goes through it, none counted at once
    std::size_t countedTo_ = 0;  // where the last count at once stopped
    std::size_t pendingFrom_ = static_cast<std::size_t>(-1);  // the '&' of a reference the text ended inside

    // Where the parser is at exactTo_.
    At at_ = At::Text;
    At referenceIn_ = At::Text;   // where a character reference lies: text or a value
    char quote_ = 0;              // of the value
    unsigned closing_ = 0;        // the "-" of "-->", "]" of "]]>", "?" of "?>", or "CDATA[" read
    bool textRun_ = false;        // text since the last markup
    std::uint32_t reference_ = 0; // its value so far, held at 0x110000 once past the last character
    bool referenceDigits_ = false;
    std::size_t referenceAt_ = 0; // its '&'
    std::optional<std::size_t> badReference_;
    bool splitsTexts_ = false;
};

} // namespace platform::spreadsheet
