#include "platform/spreadsheet/XmlEncoding.h"

#include "platform/base/Encoding.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::spreadsheet {
namespace {

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A byte of an encoding's name: a letter, a digit or one of "._-:".
bool IsNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'
           || c == ':';
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The encoding an XML declaration at the start of `text` names, read as the parser reads it: after
// "<?xml" and a blank, the first "en" before any '?' starts `encoding = "name"`. Empty when there is
// no declaration or it names none.
std::string_view DeclaredEncoding(std::string_view text)
{
    if (text.size() < 6 || !text.starts_with("<?xml") || !IsSpace(static_cast<unsigned char>(text[5]))) return {};
    std::size_t at = 6;
    while (at + 1 < text.size() && text[at] != '?' && !(text[at] == 'e' && text[at + 1] == 'n')) ++at;
    if (at + 1 >= text.size() || text[at] == '?' || text.substr(at, 8) != "encoding") return {};
    at += 8;
    const auto skipSpaces = [&] {
        while (at < text.size() && IsSpace(static_cast<unsigned char>(text[at]))) ++at;
    };
    skipSpaces();
    if (at >= text.size() || text[at] != '=') return {};
    ++at;
    skipSpaces();
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return {};
    const char quote = text[at++];
    const std::size_t nameStart = at;
    while (at < text.size() && IsNameByte(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || text[at] != quote) return {};
    return text.substr(nameStart, at - nameStart);
}

} // namespace

XmlEncoding DetectXmlEncoding(std::string_view start, std::string& declared)
{
    if (start.size() < 4) return XmlEncoding::Utf8;
    const auto at = [&start](std::size_t i) { return static_cast<unsigned char>(start[i]); };
    const unsigned char b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);
    // Byte-order marks first, then '<' among zero bytes.
    if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) return XmlEncoding::Utf32BE;
    if (b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) return XmlEncoding::Utf32LE;
    if (b0 == 0xFE && b1 == 0xFF) return XmlEncoding::Utf16BE;
    if (b0 == 0xFF && b1 == 0xFE) return XmlEncoding::Utf16LE;
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return XmlEncoding::Utf8;
    if (b0 == 0 && b1 == 0 && b2 == 0 && b3 == '<') return XmlEncoding::Utf32BE;
    if (b0 == '<' && b1 == 0 && b2 == 0 && b3 == 0) return XmlEncoding::Utf32LE;
    if (b0 == 0 && b1 == '<') return XmlEncoding::Utf16BE;
    if (b0 == '<' && b1 == 0) return XmlEncoding::Utf16LE;
    const std::string name = Lowered(DeclaredEncoding(start));
    if (name == "iso-8859-1" || name == "latin1") return XmlEncoding::Latin1;
    // The names of Unicode's forms, and ASCII, read as the UTF-8 the bytes are.
    if (name.empty() || name.starts_with("utf") || name.starts_with("ucs") || name == "us-ascii" || name == "ascii")
        return XmlEncoding::Utf8;
    declared = DeclaredEncoding(start);
    return XmlEncoding::OtherAsUtf8;
}

bool XmlTextDecoder::Decode(std::string_view bytes, std::string& text)
{
    switch (encoding_) {
    case XmlEncoding::Utf8:
    case XmlEncoding::OtherAsUtf8:
        return AppendCheckedUtf8(bytes, text);
    case XmlEncoding::Latin1:
        for (char c : bytes) AppendUtf8(text, static_cast<unsigned char>(c));
        break;
    case XmlEncoding::Utf16LE:
    case XmlEncoding::Utf16BE:
        DecodeUtf16(bytes, text);
        break;
    case XmlEncoding::Utf32LE:
    case XmlEncoding::Utf32BE:
        DecodeUtf32(bytes, text);
        break;
    }
    return true;
}

namespace {

// The bytes of the UTF-8 character that starts with `lead`; 0 for a byte no character starts with.
std::size_t Utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Where the ASCII from `at` on ends. A sheet's markup is ASCII: it is gone through 64 bytes a step
// where the processor can, 32 otherwise.
std::size_t AsciiEnd(std::string_view bytes, std::size_t at)
{
#if defined(__SSE2__)
    for (; bytes.size() - at >= 64; at += 64) {
        const auto* block = reinterpret_cast<const __m128i*>(bytes.data() + at);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                                         _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
#endif
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    constexpr std::size_t step = 4 * sizeof(std::uint64_t);
    for (std::uint64_t words[4]; at + step <= bytes.size(); at += step) {
        std::memcpy(words, bytes.data() + at, step);
        if (((words[0] | words[1] | words[2] | words[3]) & highBits) != 0) break;
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at;
}

bool IsUtf8Character(std::string_view bytes, std::size_t at)
{
    return NextUtf8Step(bytes, at).kind == Utf8Step::Kind::Character;
}

} // namespace

bool XmlTextDecoder::NotUtf8(std::uint64_t at)
{
    if (!notUtf8_) notUtf8At_ = at;
    notUtf8_ = true;
    return false;
}

bool XmlTextDecoder::AppendReplaced(std::string_view bytes, std::string& text)
{
    const std::size_t start = text.size();
    text.append(bytes);
    for (std::size_t at = AsciiEnd(text, start); at < text.size(); at = AsciiEnd(text, at + 1)) text[at] = '?';
    decoded_ += bytes.size();
    return false;
}

bool XmlTextDecoder::CompleteCharacter(std::string_view& bytes, std::string& text)
{
    const std::size_t length = Utf8Length(unit_[0]);
    const std::size_t taken = std::min(length - unitBytes_, bytes.size());
    const std::size_t held = unitBytes_;
    std::memcpy(unit_ + unitBytes_, bytes.data(), taken);
    unitBytes_ += taken;
    if (unitBytes_ < length) {
        bytes.remove_prefix(taken);
        decoded_ += taken;
        return true;
    }
    const std::string_view character(reinterpret_cast<const char*>(unit_), length);
    unitBytes_ = 0;
    if (!IsUtf8Character(character, 0)) {
        // The bytes held go on replaced, the new ones as they come.
        for (std::size_t k = 0; k < held; ++k) text += unit_[k] < 0x80 ? static_cast<char>(unit_[k]) : '?';
        return NotUtf8(characterAt_);
    }
    bytes.remove_prefix(taken);
    decoded_ += taken;
    text.append(character);
    return true;
}

bool XmlTextDecoder::AppendCheckedUtf8(std::string_view bytes, std::string& text)
{
    if (notUtf8_ || (unitBytes_ > 0 && !CompleteCharacter(bytes, text))) return AppendReplaced(bytes, text);
    std::size_t at = 0;
    // The bytes before the first that is no UTF-8 as they are, the rest replaced.
    const auto notUtf8 = [&] {
        text.append(bytes.substr(0, at));
        NotUtf8(decoded_ + at);
        decoded_ += at;
        return AppendReplaced(bytes.substr(at), text);
    };
    while ((at = AsciiEnd(bytes, at)) < bytes.size()) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(bytes[at]));
        if (length == 0) return notUtf8();
        if (bytes.size() - at < length) {
            // The character goes on in the next bytes.
            characterAt_ = decoded_ + at;
            unitBytes_ = bytes.size() - at;
            std::memcpy(unit_, bytes.data() + at, unitBytes_);
            break;
        }
        if (!IsUtf8Character(bytes, at)) return notUtf8();
        at += length;
    }
    text.append(bytes.substr(0, at));
    decoded_ += bytes.size();
    return true;
}

void XmlTextDecoder::DecodeUtf16(std::string_view bytes, std::string& text)
{
    const bool little = encoding_ == XmlEncoding::Utf16LE;
    for (char c : bytes) {
        unit_[unitBytes_++] = static_cast<unsigned char>(c);
        if (unitBytes_ < 2) continue;
        unitBytes_ = 0;
        const auto unit = static_cast<char16_t>(little ? unit_[0] | unit_[1] << 8 : unit_[0] << 8 | unit_[1]);
        // The markup is ASCII: its units go straight to the text unless a surrogate waits for its pair.
        if (unit < 0x80 && !highSurrogate_) {
            text += static_cast<char>(unit);
            continue;
        }
        utf16_.Put(unit);
        highSurrogate_ = unit >= 0xD800 && unit < 0xDC00;
        text += utf16Text_;
        utf16Text_.clear();
    }
}

void XmlTextDecoder::DecodeUtf32(std::string_view bytes, std::string& text)
{
    const bool little = encoding_ == XmlEncoding::Utf32LE;
    for (char c : bytes) {
        unit_[unitBytes_++] = static_cast<unsigned char>(c);
        if (unitBytes_ < 4) continue;
        unitBytes_ = 0;
        char32_t unit = 0;
        for (int k = 0; k < 4; ++k) unit = unit << 8 | unit_[little ? 3 - k : k];
        const bool character = unit < 0x110000 && (unit < 0xD800 || unit > 0xDFFF);
        AppendUtf8(text, character ? unit : 0xFFFD);
    }
}

bool XmlTextDecoder::Finish(std::string& text)
{
    const bool cutOff = unitBytes_ > 0;
    if (encoding_ == XmlEncoding::Utf8 || encoding_ == XmlEncoding::OtherAsUtf8) {
        // A character cut off goes on replaced: the markup it ends goes on to there too.
        text.append(unitBytes_, '?');
        unitBytes_ = 0;
        return !(cutOff || notUtf8_) || NotUtf8(characterAt_);
    }
    unitBytes_ = 0;
    if (encoding_ != XmlEncoding::Utf16LE && encoding_ != XmlEncoding::Utf16BE) return true;
    utf16_.Finish();
    highSurrogate_ = false;
    text += utf16Text_;
    utf16Text_.clear();
    return true;
}

} // namespace platform::spreadsheet
