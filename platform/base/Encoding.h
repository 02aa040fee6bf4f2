#pragma once
// Text encoding at the 8-bit file boundaries: code page 936 outside, UTF-8 inside.
//
// Conversions are lossless for bytes that are not valid CP936: each such byte becomes the code
// point U+DC00 + byte (a lone low surrogate written in UTF-8's three-byte form) and goes back to the
// same byte, so two distinct stored keys never merge and a file read and written keeps its bytes.
// An escaped byte that would read back as part of a character, with the byte after it (a lead byte
// before "A" would read back as "丄", taking the "A" along) or alone, is written as "?" instead, as
// a character the code page lacks is; a text read from a file never holds one.
//
// Every converter here reads UTF-8 by one rule (NextUtf8Step): each byte that is part of no
// well-formed character is one step of its own, written as one "?", so a bad byte never takes a
// character after it along, and the file holds what the check before a save names.
//
// Conversions take one step per character, whatever the text holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Appends the UTF-8 form of one code point (surrogates included, as the escapes of undecodable
// bytes are written).
inline void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// One step through a UTF-8 text as the converters take it.
struct Utf8Step {
    enum class Kind {
        Character,   // a well-formed character (no surrogate, at most U+10FFFF, shortest form)
        EscapedByte, // the escape of a byte that was no CP936 (see above)
        NotUtf8,     // one byte that is part of no well-formed character
    };
    Kind kind;
    char32_t value;     // the character, the escaped byte, or the byte that is no UTF-8
    std::size_t length; // how many bytes of the text the step takes
};
// The step at utf8[at] (at < utf8.size()).
Utf8Step NextUtf8Step(std::string_view utf8, std::size_t at);

// What a file makes of a NUL (U+0000) inside a text. Most files keep it. Files whose reader ends a
// text at its first NUL (texts stored as C strings once read) would lose everything after it: their
// writer puts "?" in its place, and the check before a save names it as a character the file lacks.
enum class NulInText { Kept, EndsText };

// What Cp936ToUtf8 makes of a byte that is no character of code page 936 (a byte the code page
// leaves undefined, or a lead byte that makes no character with the byte after it): the lossless
// escape above, or U+FFFD where the text goes where only characters may (the cells of a workbook,
// whose texts become an item's).
enum class UndecodableByte { Escaped, Replaced };

std::string Cp936ToUtf8(std::string_view cp936, UndecodableByte undecodable = UndecodableByte::Escaped);
std::string Utf8ToCp936(std::string_view utf8, NulInText nul = NulInText::Kept);

// The CP936 form for a format with an escape of its own for a character that would not read back as
// itself: `standIn` appends what the format writes in its place (at least one byte) where
// Utf8ToCp936 writes "?" or the bytes of a look-alike. Everything else is written as Utf8ToCp936
// writes it, escaped bytes included.
using StandInWriter = void (*)(char32_t character, std::string& out);
std::string Utf8ToCp936(std::string_view utf8, StandInWriter standIn);

// Whether a text may hold the character: every character XML allows. Not NUL, no C0 control
// character other than tab, line feed and carriage return, neither U+FFFE nor U+FFFF, no surrogate
// and nothing past U+10FFFF. What a file gives beyond these is no text: a NUL ends a text once it is
// stored as a C string, and the others are refused by every XML reader.
constexpr bool IsTextCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}
// Where the first character of the UTF-8 text lies that is no text character (IsTextCharacter),
// its value in `character`; npos when there is none. Only the characters are looked at: whether
// the bytes are UTF-8 is FirstNonUtf8Byte's to tell.
std::size_t FirstNonTextCharacter(std::string_view utf8, char32_t& character);

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogate code points (so the
// escapes of undecodable CP936 bytes do not count), nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
// Where the first byte lies that is part of no such character (as a strict decoder names it: the
// first byte of a sequence that goes wrong); npos when the bytes are well-formed UTF-8.
std::size_t FirstNonUtf8Byte(std::string_view bytes);
// True when every byte is a character of code page 936 (single bytes, or a lead byte with its trail).
bool IsValidCp936(std::string_view bytes);
// Where the first byte lies that Cp936ToUtf8 reads as no character; npos when there is none.
std::size_t FirstNonCp936Byte(std::string_view bytes);
// True when the UTF-8 text comes back unchanged from its CP936 form: no character that CP936 lacks
// (which the conversion turns into "?"), no escaped byte that would not read back, no bytes that
// are not UTF-8, and no NUL where the file ends a text at it.
bool FitsCp936(std::string_view utf8, NulInText nul = NulInText::Kept);

// The characters of the UTF-8 text that do not come back from its CP936 form, each once, in the
// order they first occur: the characters CP936 lacks, the escaped bytes that would not read back
// and a NUL where the file ends a text at it (all of which a conversion turns into "?"), and U+FFFD
// for bytes that are not UTF-8 (each of which becomes a "?"). Empty when the text fits.
struct MissingCharacters {
    std::string listed; // the first ones, up to the number asked for
    std::size_t more = 0; // how many others there are
};
MissingCharacters Cp936MissingCharacters(std::string_view utf8, std::size_t maxListed,
                                          NulInText nul = NulInText::Kept);
// All of them.
std::string Cp936MissingCharacters(std::string_view utf8);

// Orders UTF-8 texts by their CP936 bytes (unsigned, a proper prefix first), as the original's
// 8-bit texts were ordered; 0 only for the same text. An escaped byte orders as its byte; a
// character the code page lacks, or a byte that is no UTF-8, after every character it holds. Texts
// with the same bytes that way (an escaped lead byte and "A", and "丄") are ordered by their UTF-8
// bytes. Returns <0, 0 or >0.
int Cp936Compare(std::string_view a, std::string_view b);

struct Cp936Less {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return Cp936Compare(a, b) < 0; }
};

// Number of bytes the UTF-8 text takes in CP936.
std::size_t Cp936ByteCount(std::string_view utf8);

// The longest leading part of the UTF-8 text whose CP936 form fits in maxBytes, never cutting a character.
std::string Cp936Truncate(std::string_view utf8, std::size_t maxBytes);

// The length of the longest prefix of raw CP936 bytes within maxBytes that ends on a character boundary.
std::size_t Cp936BoundaryWithin(std::string_view cp936, std::size_t maxBytes);

// Bytes of another Windows code page (by its number: 950, 1250, 1251, 10000 for Mac Roman, ...) as
// UTF-8, for the texts of files written on other systems; they are never written back. A byte the
// code page leaves undefined reads as the character of its own number, as Windows reads it.
// False when the code page is unknown here.
bool CodePageToUtf8(std::string_view bytes, unsigned codePage, std::string& utf8);

} // namespace platform
