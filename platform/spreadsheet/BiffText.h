#pragma once
// Texts as an .xls workbook stores them. Excel 97 and later (BIFF8) store UTF-16 characters, in
// each record either 16 bits wide or with the high byte left out; Excel 5 and 95 (BIFF5) store the
// bytes of the workbook's code page.
#include "platform/spreadsheet/BiffRecords.h"
#include "platform/spreadsheet/SharedTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::spreadsheet::biff {

class TextReader {
public:
    // BIFF8 texts.
    TextReader() = default;
    // BIFF5 texts in the given code page.
    explicit TextReader(std::uint16_t codePage) : unicode_(false), codePage_(codePage) {}

    // A text with a 16-bit character count. A BIFF8 one has flags after the count and may carry
    // formatting runs and phonetic data after its characters, which are skipped.
    std::string Text16(RecordReader& reader) const;
    // A text with an 8-bit character count, as sheet names are stored.
    std::string Text8(RecordReader& reader) const;

private:
    std::string Characters(RecordReader& reader, std::size_t count) const;

    bool unicode_ = true;
    std::uint16_t codePage_ = 0;
};

// The shared texts of an SST record and its CONTINUE records, in their order.
SharedTexts ReadSharedStrings(RecordReader& sst);

// Bytes of the workbook's code page as UTF-8: a Windows code page by its number (the Western one
// also as the US-ASCII number and the old number the files use for it, Mac Roman as its old number
// too). The result is always well-formed UTF-8: a byte code page 936 lacks reads as U+FFFD, one
// another code page leaves undefined as the character of its own number. Raises
// platform::Exception for a byte beyond ASCII in a code page that cannot be read.
std::string CodePageToUtf8(const std::string& bytes, std::uint16_t codePage);

} // namespace platform::spreadsheet::biff
