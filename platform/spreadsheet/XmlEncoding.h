#pragma once
// The encodings an XML part of a package comes in, told from its first bytes as the XML parser tells
// them, and its text turned into UTF-8 as its bytes arrive. A byte-order mark, or the zero bytes
// around the first '<', mark UTF-16 and UTF-32; an 8-bit part is UTF-8 unless it declares ISO-8859-1.
// These are the encodings the parser converts. The parser takes the bytes of a part that declares any
// other encoding for UTF-8 as they stand: such a part is read only as long as they are UTF-8. The
// parser takes a UTF-8 part's bytes unchecked, so the decoder checks them: a byte that is no UTF-8
// makes the part no XML, and would reach the cells. The text goes on past it for the parser, to
// find a fault of the markup that comes first.
#include "platform/spreadsheet/Utf16.h"

#include <cstdint>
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

    XmlEncoding Encoding() const { return encoding_; }

    // Appends the UTF-8 of the next bytes of the part to `text`; a character the bytes end inside is
    // completed by the next call. A code unit that is no character becomes U+FFFD. False once the
    // bytes of a Utf8 or OtherAsUtf8 part are no UTF-8 (NotUtf8At tells where): from there on each
    // byte past ASCII is appended as '?', a byte for a byte.
    bool Decode(std::string_view bytes, std::string& text);
    // After the last bytes: a surrogate left without its pair becomes U+FFFD; the bytes of a code unit
    // left incomplete are dropped, as the parser drops them. False when a Utf8 or OtherAsUtf8 part
    // is no UTF-8, or ends inside a character (whose bytes are appended as '?').
    bool Finish(std::string& text);
    // Where the bytes stop being UTF-8 once Decode or Finish gave false: the first byte of the
    // character that is none, counted from the part's first byte (0).
    std::uint64_t NotUtf8At() const { return notUtf8At_; }

private:
    void DecodeUtf16(std::string_view bytes, std::string& text);
    void DecodeUtf32(std::string_view bytes, std::string& text);
    // Appends the bytes as far as they are checked UTF-8: one pass, ASCII 32 bytes at a time.
    bool AppendCheckedUtf8(std::string_view bytes, std::string& text);
    // Completes the character the last bytes ended inside from the first of `bytes`, which it takes.
    bool CompleteCharacter(std::string_view& bytes, std::string& text);
    bool NotUtf8(std::uint64_t at);
    // Appends the bytes past the first that is no UTF-8, each byte past ASCII as '?'.
    bool AppendReplaced(std::string_view bytes, std::string& text);

    XmlEncoding encoding_;
    unsigned char unit_[4] = {};     // the bytes of a code unit or UTF-8 character cut off by the end
    std::size_t unitBytes_ = 0;      // of the last bytes
    std::uint64_t decoded_ = 0;      // the bytes of the part given before the current ones (UTF-8)
    std::uint64_t characterAt_ = 0;  // where the UTF-8 character in `unit_` starts
    std::uint64_t notUtf8At_ = 0;
    bool notUtf8_ = false;
    std::string utf16Text_;          // what the UTF-16 decoder writes, moved on to the text at once
    Utf16Decoder utf16_{utf16Text_};
    bool highSurrogate_ = false;     // the decoder holds the first half of a pair
};

} // namespace platform::spreadsheet
