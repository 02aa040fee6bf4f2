#pragma once
// Workbook formats store text as UTF-16 code units; the suite keeps UTF-8.
#include "platform/base/Encoding.h"

#include <string>

namespace platform::spreadsheet {

using platform::AppendUtf8;

// Joins surrogate pairs; a lone surrogate becomes U+FFFD.
class Utf16Decoder {
public:
    explicit Utf16Decoder(std::string& out) : out_(out) {}
    ~Utf16Decoder() { Finish(); }
    void Put(char16_t unit);
    void Finish();

private:
    std::string& out_;
    char16_t high_ = 0;
};

} // namespace platform::spreadsheet
