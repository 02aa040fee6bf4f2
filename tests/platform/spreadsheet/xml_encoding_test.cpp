// A part's encoding is told from its first bytes as the XML parser tells it, and its text becomes the
// same UTF-8 wherever the pieces it arrives in end.
#include "platform/base/Encoding.h"
#include "platform/spreadsheet/XmlEncoding.h"

#include <gtest/gtest.h>

#include <string>

using platform::spreadsheet::DetectXmlEncoding;
using platform::spreadsheet::XmlEncoding;
using platform::spreadsheet::XmlTextDecoder;

namespace {

// Writes the low `size` bytes of `unit`, most significant first when `bigEndian`; for example
// 0xD834 in two bytes is D8 34 big-endian and 34 D8 little-endian.
void AppendUnit(std::string& bytes, char32_t unit, int size, bool bigEndian)
{
    // Byte k takes shift 8*(size-1-k) when big-endian, so the first byte written is the highest,
    // and shift 8*k otherwise, so the lowest comes first.
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((unit >> (8 * (bigEndian ? size - 1 - k : k))) & 0xFF);
}

// `text` in the bytes of `encoding`.
std::string Encoded(const std::u32string& text, XmlEncoding encoding)
{
    std::string bytes;
    for (char32_t c : text) {
        switch (encoding) {
        case XmlEncoding::Utf8:
        case XmlEncoding::OtherAsUtf8:
            platform::AppendUtf8(bytes, c);
            break;
        case XmlEncoding::Latin1:
            // One byte per character keeps only the low eight bits, so only text wholly below
            // U+0100 survives, which is why the Latin1 round uses the `latin` text.
            bytes += static_cast<char>(c);
            break;
        case XmlEncoding::Utf16LE:
        case XmlEncoding::Utf16BE: {
            const bool big = encoding == XmlEncoding::Utf16BE;
            if (c < 0x10000) {
                AppendUnit(bytes, c, 2, big);
            } else {
                // A character past U+FFFF becomes a surrogate pair: U+1D11E gives 0x1D11E-0x10000
                // = 0xD11E, whose top ten bits 0x34 make 0xD834 and low ten bits 0x11E make
                // 0xDD1E.
                AppendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), 2, big);
                AppendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, big);
            }
            break;
        }
        case XmlEncoding::Utf32LE:
        case XmlEncoding::Utf32BE:
            // UTF-32 writes every code point as one four-byte unit, with no surrogate pairs.
            AppendUnit(bytes, c, 4, encoding == XmlEncoding::Utf32BE);
            break;
        }
    }
    return bytes;
}

// The bytes decoded in pieces of `piece` bytes; "refused" when the decoder finds them no text of its
// encoding.
std::string Decoded(const std::string& bytes, XmlEncoding encoding, std::size_t piece)
{
    // One decoder serves every piece, so whatever a piece ends inside must be carried by the
    // decoder itself to the next Decode call.
    XmlTextDecoder decoder(encoding);
    std::string text;
    bool ok = true;
    // The call stands before `&& ok` so that every piece is still decoded after one fails; substr
    // clamps the last piece when it is shorter than `piece`.
    for (std::size_t at = 0; at < bytes.size(); at += piece) ok = decoder.Decode(std::string_view(bytes).substr(at, piece), text) && ok;
    // Finish comes once, after the last piece, so that a unit or character left unfinished at the
    // end still counts in the result.
    ok = decoder.Finish(text) && ok;
    return ok ? text : "refused";
}

} // namespace

TEST(XmlEncoding, IsToldFromTheFirstBytesAsTheParserTellsIt)
{
    const struct {
        std::string start;
        XmlEncoding encoding;
        const char* declared;
    } cases[] = {
        {"<?xml version=\"1.0\"?><a/>", XmlEncoding::Utf8, ""},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", XmlEncoding::Utf8, ""},  // the mark decides
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", XmlEncoding::Utf8, ""},
        {"<?xml version=\"1.0\" encoding='utf-16'?>", XmlEncoding::Utf8, ""},  // 8-bit bytes, whatever the name
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", XmlEncoding::Utf8, ""},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", XmlEncoding::Latin1, ""},
        {"<?xml version=\"1.0\" encoding = 'iso-8859-1' ?>", XmlEncoding::Latin1, ""},
        {"<?xml version=\"1.0\" encoding=\"Latin1\"?>", XmlEncoding::Latin1, ""},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", XmlEncoding::OtherAsUtf8, "windows-1252"},
        {"<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>", XmlEncoding::OtherAsUtf8, "GB2312"},
        {"<?xml version=\"1.0\"?><a encoding=\"ISO-8859-1\"/>", XmlEncoding::Utf8, ""},  // not the declaration's
        {"<a encoding=\"ISO-8859-1\"/>", XmlEncoding::Utf8, ""},
        {std::string("\xFF\xFE<\0", 4), XmlEncoding::Utf16LE, ""},
        {std::string("\xFE\xFF\0<", 4), XmlEncoding::Utf16BE, ""},
        {std::string("<\0?\0", 4), XmlEncoding::Utf16LE, ""},
        {std::string("\0<\0?", 4), XmlEncoding::Utf16BE, ""},
        {std::string("\xFF\xFE\0\0", 4), XmlEncoding::Utf32LE, ""},
        {std::string("\0\0\xFE\xFF", 4), XmlEncoding::Utf32BE, ""},
        {std::string("<\0\0\0", 4), XmlEncoding::Utf32LE, ""},
        {std::string("\0\0\0<", 4), XmlEncoding::Utf32BE, ""},
        {"<a", XmlEncoding::Utf8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        std::string declared;
        // `declared` starts empty each case, so an empty expected name means the detector wrote
        // none.
        EXPECT_EQ(DetectXmlEncoding(c.start, declared), c.encoding);
        EXPECT_EQ(declared, c.declared);
    }
}

TEST(XmlTextDecoder, TheTextIsTheSameWhereverThePiecesEnd)
{
    // Mixes characters of two and three UTF-8 bytes with U+1D11E, which needs four UTF-8 bytes and
    // a surrogate pair in UTF-16.
    const std::u32string any = U"<t>Grüße 风机 \U0001D11E</t>";
    const std::u32string latin = U"<t>Grüße café</t>";
    const XmlEncoding encodings[] = {XmlEncoding::Utf8,    XmlEncoding::OtherAsUtf8, XmlEncoding::Utf16LE, XmlEncoding::Utf16BE,
                                     XmlEncoding::Utf32LE, XmlEncoding::Utf32BE,     XmlEncoding::Latin1};
    for (XmlEncoding encoding : encodings) {
        SCOPED_TRACE(static_cast<int>(encoding));
        // Latin1 cannot carry the CJK characters or U+1D11E, so it gets a text whose every
        // character is below U+0100.
        const std::u32string& text = encoding == XmlEncoding::Latin1 ? latin : any;
        const std::string bytes = Encoded(text, encoding);
        // Whatever the encoding, the expected result is the UTF-8 of the same characters.
        const std::string utf8 = Encoded(text, XmlEncoding::Utf8);
        // Every piece size from one byte to the whole is tried, so each boundary falls inside a
        // unit or character in some round.
        for (std::size_t piece = 1; piece <= bytes.size(); ++piece) EXPECT_EQ(Decoded(bytes, encoding, piece), utf8) << piece;
    }
}

// The expected texts show the split: a UTF-16 or UTF-32 unit that is no character becomes U+FFFD
// (EF BF BD), a UTF-16 unit cut off at the end is dropped, and bad bytes under OtherAsUtf8 refuse
// the whole text.
TEST(XmlTextDecoder, CodeUnitsThatAreNoCharacterAreReplacedOrRefused)
{
    const struct {
        const char* what;
        std::string bytes;
        XmlEncoding encoding;
        std::string text;
    } cases[] = {
        {"a lone high surrogate", std::string("a\0\x00\xD8" "b\0", 6), XmlEncoding::Utf16LE, "a\xEF\xBF\xBD" "b"},
        {"a high surrogate at the end", std::string("a\0\x00\xD8", 4), XmlEncoding::Utf16LE, "a\xEF\xBF\xBD"},
        {"a lone low surrogate", std::string("\xDC\x00\0a", 4), XmlEncoding::Utf16BE, "\xEF\xBF\xBD" "a"},
        {"a unit cut off at the end", std::string("a\0b", 3), XmlEncoding::Utf16LE, "a"},
        {"beyond U+10FFFF", std::string("\0\0\x11\0a\0\0\0", 8), XmlEncoding::Utf32LE, "\xEF\xBF\xBD" "a"},
        {"a surrogate in UTF-32", std::string("\0\0\xD8\0", 4), XmlEncoding::Utf32BE, "\xEF\xBF\xBD"},
        {"bytes of windows-1252", "caf\xE9 ", XmlEncoding::OtherAsUtf8, "refused"},
        {"a character cut off at the end", "caf\xC3", XmlEncoding::OtherAsUtf8, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same sweep over piece sizes, so a surrogate split across pieces must give the same
        // text as a whole one.
        for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece) EXPECT_EQ(Decoded(c.bytes, c.encoding, piece), c.text) << piece;
    }
}

// Bytes that are no UTF-8 where the part's encoding says UTF-8 are found at the first byte of the
// character that is none, counted from the part's start, wherever the pieces end. The text goes on
// past them, each byte past ASCII as '?', so that the parser finds a fault of the markup before
// them, a character cut off by the end of the part too.
TEST(XmlTextDecoder, BytesThatAreNoUtf8AreFoundAtTheFirstByteOfTheirCharacter)
{
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t at;
        std::string text;
    } cases[] = {
        {"ISO-8859-1", "<t>Gr\xFC\xDF" "e</t>", 5, "<t>Gr??e</t>"},
        {"a lead byte before markup", "<t>caf\xE9</t>", 6, "<t>caf?</t>"},
        {"a character cut off at the end", "<t>\xE9\xA3\x8E\xE6\x9C", 6, "<t>\xE9\xA3\x8E??"},
        {"a continuation byte alone", "ab\x80", 2, "ab?"},
        {"an overlong form", "a\xC0\x80", 1, "a??"},
        {"a surrogate", "ab\xED\xA0\x80" "c", 2, "ab???c"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, "????"},
        {"after ASCII longer than a word", "0123456789abcdef\xFF", 16, "0123456789abcdef?"},
        {"characters after the first that is none", std::string("a\xFF\xE9\xA3\x8E" "<b/>\0\xC3\xA9", 12), 1,
         std::string("a????" "<b/>\0??", 12)},
    };
    // Both encodings that read bytes as UTF-8 must report the same offset and the same '?' text.
    for (const XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::OtherAsUtf8}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece) {
                XmlTextDecoder decoder(encoding);
                std::string text;
                // Decoded is not reused here, because the decoder must outlive the pieces for
                // NotUtf8At to be read.
                bool utf8 = true;
                for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                    utf8 = decoder.Decode(std::string_view(c.bytes).substr(at, piece), text) && utf8;
                utf8 = decoder.Finish(text) && utf8;
                EXPECT_FALSE(utf8) << piece;
                // The offset is of the first bad character only: in "a\xC0\x80" it is 1, though
                // both bytes become '?'; after sixteen ASCII bytes it is 16, however the pieces
                // fall.
                EXPECT_EQ(decoder.NotUtf8At(), c.at) << piece;
                EXPECT_EQ(text, c.text) << piece;
            }
        }
    }
}
