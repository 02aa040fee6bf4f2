#pragma once
// A text source for the byte scans (platform/base/ByteScan.h) that counts every byte a scan reads:
// a byte at a time, a block at a time, or handed on in a view to be read. A scan's cost is counted
// through its input, not by the scan itself.
#include "platform/base/ByteScan.h"

#include <cstddef>
#include <string_view>

namespace testsupport {

class CountingBytes {
public:
    CountingBytes(std::string_view text, std::size_t& read) : text_(text), read_(&read) {}

    std::size_t Size() const { return text_.size(); }
    char At(std::size_t i) const
    {
        ++*read_;
        return text_[i];
    }
    template <platform::ScanWidth W>
    platform::ByteBlock<W> Block(std::size_t at) const
    {
        *read_ += static_cast<std::size_t>(W);
        return platform::ByteBlock<W>::Load(text_.data() + at);
    }
    std::string_view View(std::size_t at, std::size_t length) const
    {
        const std::string_view piece = text_.substr(at, length);
        *read_ += piece.size();
        return piece;
    }

private:
    std::string_view text_;
    std::size_t* read_;
};

// Makes a CountingBytes over whatever text it is given, all counting into one count: for a scan that
// holds its text itself and reads it through a source made over the text at hand (the runs of an
// XML part, platform/spreadsheet/ElementRunScanner.h).
class CountingText {
public:
    explicit CountingText(std::size_t& read) : read_(&read) {}
    CountingBytes operator()(std::string_view text) const { return CountingBytes(text, *read_); }

private:
    std::size_t* read_;
};

} // namespace testsupport
