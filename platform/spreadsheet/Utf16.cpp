/*
 * Converts UTF-16 units to UTF-8 in out_, holding a high surrogate until the next unit shows
 * whether it completes a pair.
 */
#include "platform/spreadsheet/Utf16.h"

namespace platform::spreadsheet {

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
