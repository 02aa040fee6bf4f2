#pragma once
// What pugixml holds for an XML text it parses in place: the text, a node record for each element
// and each run of text between tags, and an attribute record for each attribute. A tiny element
// ("<c/>") costs many times its bytes once parsed, and tiny elements compress to almost nothing,
// so a part is measured as its text arrives, before any tree is built. The count errs high: an
// '=' in a text counts as an attribute, a comment or a run of blanks between tags as a node.
#include <cstdint>
#include <string_view>

namespace platform::spreadsheet {

class XmlTreeCost {
public:
    // The next bytes of the text.
    void Add(std::string_view text);
    // The bytes of the text so far and of the tree parsed from it.
    std::uint64_t Bytes() const;
    // The bytes of the tree alone, for a reader that counts the text it holds on its own.
    std::uint64_t TreeBytes() const;

private:
    std::uint64_t textBytes_ = 0;
    std::uint64_t tagStarts_ = 0;        // '<'
    std::uint64_t endTags_ = 0;          // "</": a '<' that starts no node
    std::uint64_t tagsAfterTags_ = 0;    // "><": a '<' that ends no run of text
    std::uint64_t equalSigns_ = 0;       // at least one for each attribute
    char last_ = '>';                    // of the bytes so far; at the start no run of text is open
};

} // namespace platform::spreadsheet
