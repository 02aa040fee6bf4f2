#include "platform/spreadsheet/Utf16.h"

namespace platform::spreadsheet {

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void Utf16Decoder::Put(char16_t unit)
{
    if (unit >= 0xD800 && unit < 0xDC00) {
        Finish();
        high_ = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
        if (high_)
            AppendUtf8(out_, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00));
        else
            AppendUtf8(out_, 0xFFFD);
        high_ = 0;
    } else {
        Finish();
        AppendUtf8(out_, unit);
    }
}

void Utf16Decoder::Finish()
{
    if (high_) AppendUtf8(out_, 0xFFFD);
    high_ = 0;
}

} // namespace platform::spreadsheet
