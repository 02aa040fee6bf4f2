#include "platform/spreadsheet/XmlTreeCost.h"

namespace platform::spreadsheet {
namespace {

// pugixml's records on this machine: eight pointers a node, five an attribute.
constexpr std::uint64_t kNodeBytes = 8 * sizeof(void*);
constexpr std::uint64_t kAttributeBytes = 5 * sizeof(void*);

// Bytes counted in one go: a loop of a fixed count the compiler turns into vector instructions.
constexpr std::size_t kBlock = 64;

} // namespace

void XmlTreeCost::Add(std::string_view text)
{
    if (text.empty()) return;
    const char* p = text.data();
    const char* const end = p + text.size();
    textBytes_ += text.size();
    // Each byte with the byte before it; the first with the last of the bytes so far.
    const auto one = [this](char before, char c) {
        tagStarts_ += c == '<';
        equalSigns_ += c == '=';
        endTags_ += before == '<' && c == '/';
        tagsAfterTags_ += before == '>' && c == '<';
    };
    one(last_, *p++);
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        unsigned char tagStarts = 0, equalSigns = 0, endTags = 0, tagsAfterTags = 0;
        const char* const previous = p - 1;  // the first byte was taken alone, so there is one before p
        for (std::size_t k = 0; k < kBlock; ++k) {
            const char before = previous[k], c = p[k];
            tagStarts += c == '<';
            equalSigns += c == '=';
            endTags += (before == '<') & (c == '/');
            tagsAfterTags += (before == '>') & (c == '<');
        }
        tagStarts_ += tagStarts;
        equalSigns_ += equalSigns;
        endTags_ += endTags;
        tagsAfterTags_ += tagsAfterTags;
    }
    for (; p < end; ++p) one(p[-1], *p);
    last_ = end[-1];
}

std::uint64_t XmlTreeCost::Bytes() const
{
    return textBytes_ + TreeBytes();
}

std::uint64_t XmlTreeCost::TreeBytes() const
{
    // Each '<' starts a node unless it starts an end tag, and ends a run of text unless a tag
    // ends right before it; a '<' that is the last byte so far counts as a node. A text that does
    // not end with a tag ends with a run of text.
    const std::uint64_t nodes = 2 * tagStarts_ - endTags_ - tagsAfterTags_ + (last_ != '>' ? 1 : 0);
    const std::uint64_t records = nodes * kNodeBytes + equalSigns_ * kAttributeBytes;
    // The records lie in pages of 32 KB; a page's header and the end that no record fills take
    // less than a sixty-fourth of it.
    return records + records / 64;
}

} // namespace platform::spreadsheet
