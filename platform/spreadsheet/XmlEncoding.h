#pragma once
// The encodings an XML part of a package comes in, told from its first bytes as the XML parser tells
// them, and its text turned into UTF-8 as its bytes arrive. A byte-order mark, or the zero bytes
// around the first '<', mark UTF-16 and UTF-32; an 8-bit part is UTF-8 unless it declares ISO-8859-1.
// These are the encodings the parser converts. The parser takes the bytes of a part that declares any
// other encoding for UTF-8 as they stand: such a part is read only as long as they are UTF-8.
#include "platform/spreadsheet/Utf16.h"

#include <string>
#include <string_view>

namespace platform::spreadsheet {

enum class XmlEncoding {
    Utf8,
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE,
    Latin1,
    OtherAsUtf8,  // another encoding declared: its bytes are read while they are UTF-8
};

// The encoding of a part whose bytes start with `start` (its XML declaration among them); `declared`
// receives the name of an encoding that is read as OtherAsUtf8.
XmlEncoding DetectXmlEncoding(std::string_view start, std::string& declared);

class XmlTextDecoder {
public:
    explicit XmlTextDecoder(XmlEncoding encoding) : encoding_(encoding) {}
    XmlTextDecoder(const XmlTextDecoder&) = delete;
    XmlTextDecoder& operator=(const XmlTextDecoder&) = delete;

    // The most bytes of UTF-8 that Decode appends for each byte it is given.
    static constexpr std::size_t MostGrowth = 2;

    // Appends the UTF-8 of the next bytes of the part to `text`; a character the bytes end inside is
    // completed by the next call. A code unit that is no character becomes U+FFFD. False when the
    // bytes of an OtherAsUtf8 part are no UTF-8.
    bool Decode(std::string_view bytes, std::string& text);
    // After the last bytes: a surrogate left without its pair becomes U+FFFD; the bytes of a code unit
    // left incomplete are dropped, as the parser drops them. False when an OtherAsUtf8 part ends
    // inside a character.
    bool Finish(std::string& text);

private:
    void DecodeUtf16(std::string_view bytes, std::string& text);
    void DecodeUtf32(std::string_view bytes, std::string& text);
    bool CheckUtf8(std::string_view bytes, std::string& text);

    XmlEncoding encoding_;
    unsigned char unit_[4] = {};     // the bytes of a code unit cut off by the end of the last bytes
    std::size_t unitBytes_ = 0;
    std::string character_;          // the bytes of an OtherAsUtf8 character cut off likewise
    std::string utf16Text_;          // what the UTF-16 decoder writes, moved on to the text at once
    Utf16Decoder utf16_{utf16Text_};
    bool highSurrogate_ = false;     // the decoder holds the first half of a pair
};

} // namespace platform::spreadsheet
