#include "platform/base/Encoding.h"

#include "platform/base/Cp936Table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr char32_t EscapeBase = 0xDC00;

// The two tests below run for every character beyond ASCII of every conversion: always inlined.

// True when utf8[i..] starts with an escaped byte; sets the byte.
[[gnu::always_inline]] inline bool IsEscapedByte(std::string_view utf8, std::size_t i, unsigned char& byte)
{
    if (i + 3 > utf8.size())
        return false;
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    if (b0 != 0xED || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return false;
    const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (cp < EscapeBase + 0x80 || cp > EscapeBase + 0xFF)
        return false;
    byte = static_cast<unsigned char>(cp - EscapeBase);
    return true;
}

// The length of the well-formed UTF-8 character at s[i] (shortest form, no surrogate, at most
// U+10FFFF), and the character; 0 when the bytes there are no such character.
[[gnu::always_inline]] inline std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp)
{
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (t & 0x3Fu);
    }
    const char32_t shortest = len == 2 ? 0x80 : (len == 3 ? 0x800 : 0x10000);
    if (cp < shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// The character of code page 936 at cp936[i] (i < size) and how many bytes it takes; 0 for a byte
// that is no character: one the code page leaves undefined, or a lead byte that makes no character
// with the byte after it (or has none).
[[gnu::always_inline]] inline std::size_t Cp936CharacterAt(std::string_view cp936, std::size_t i, char16_t& character)
{
    const auto byte = static_cast<unsigned char>(cp936[i]);
    if (byte < 0x80) {
        character = byte;
        return 1;
    }
    if (i + 1 < cp936.size() && (character = Cp936Table::Pair(byte, static_cast<unsigned char>(cp936[i + 1]))) != 0)
        return 2;
    character = Cp936Table::Single(byte);
    return character ? 1 : 0;
}

// The first byte from `i` on that is no ASCII, or where fewer than eight bytes are left: the checks
// of whole files pass over the runs of ASCII that most of them are a word at a time, and a byte past
// ASCII, which Chinese text is made of, is taken at once.
inline std::size_t SkipAsciiWords(std::string_view s, std::size_t i)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    for (std::uint64_t word; s.size() - i >= sizeof word; i += sizeof word) {
        std::memcpy(&word, s.data() + i, sizeof word);
        if (const std::uint64_t high = word & HighBits; high != 0)
            return i + static_cast<std::size_t>(std::countr_zero(high) / 8);
    }
    return i;
}

// The first byte of `bytes` at which `length(i)`, the length of the character at bytes[i], is 0;
// npos when the bytes are characters throughout.
template <typename Length>
std::size_t FirstByteOfNoCharacter(std::string_view bytes, Length&& length)
{
    for (std::size_t i = SkipAsciiWords(bytes, 0); i < bytes.size();) {
        const std::size_t n = length(i);
        if (n == 0)
            return i;
        i += n;
        if (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
            i = SkipAsciiWords(bytes, i);
    }
    return std::string_view::npos;
}

// The length of the UTF-8 character at s[i] (i < size), as DecodeUtf8 tells it; a character of
// three bytes, as Chinese characters are, is told by its two bytes after the first alone.
[[gnu::always_inline]] inline std::size_t Utf8CharacterLength(std::string_view s, std::size_t i)
{
    const auto* const b = reinterpret_cast<const unsigned char*>(s.data()) + i;
    if (s.size() - i >= 4) {
        // A lead byte E1 to EF but ED and two bytes 80 to BF after it, told in one word: no second
        // byte after these makes an overlong form or a surrogate.
        std::uint32_t word;
        std::memcpy(&word, b, sizeof word);
        if ((word & 0x00C0C0F0u) == 0x008080E0u && b[0] != 0xE0 && b[0] != 0xED) return 3;
    }
    if ((b[0] & 0xF0) == 0xE0 && s.size() - i >= 3) {
        // After E0 the second byte is A0 to BF (no overlong form); after ED, 80 to 9F (no surrogate).
        const unsigned second = b[1], low = b[0] == 0xE0 ? 0xA0 : 0x80, high = b[0] == 0xED ? 0x9F : 0xBF;
        return second >= low && second <= high && (b[2] & 0xC0) == 0x80 ? 3 : 0;
    }
    char32_t cp;
    return DecodeUtf8(s, i, cp);
}

bool IsAscii(std::string_view s)
{
    for (std::size_t i = SkipAsciiWords(s, 0); i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// Whether a byte kept as an escape reads back as that escape when `next` follows it in the file
// (none at the end of the text): not when the two make a character, or the byte alone makes one.
bool EscapeReadsBack(unsigned char byte, const unsigned char* next)
{
    if (next && Cp936Table::Pair(byte, *next) != 0)
        return false;
    return Cp936Table::Single(byte) == 0;
}

// Appends the CP936 form of the UTF-8 text, in one pass. Every step that will not read back as
// itself is reported as onMisfit(position in the text, character): a character the code page lacks
// (written as "?", as iconv has it, or as standIn writes it), one it writes as the bytes of a
// look-alike (as iconv writes it, or as standIn does), an escaped byte that would make a character
// with the byte after it or alone (written as "?" too, so it does not take the byte after it
// along), a NUL where the file ends a text at it (written as "?"), and each byte that is no UTF-8
// (written as "?", reported as U+FFFD). Reports come in the order of the text except for escaped
// bytes, which are reported last, from the end.
// The rule for a NUL is a template argument, so that the texts of files that keep it pay nothing
// for it.
template <NulInText Nul, typename OnMisfit>
void EncodeCp936(std::string_view utf8, std::string& out, StandInWriter standIn, OnMisfit&& onMisfit)
{
    struct Escape {
        std::size_t at;   // in the output
        std::size_t from; // in the text
    };
    std::vector<Escape> escapes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            if (Nul == NulInText::EndsText && lead == 0) {
                out += '?';
                onMisfit(i, char32_t{0});
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        unsigned char byte;
        if (IsEscapedByte(utf8, i, byte)) {
            escapes.push_back({out.size(), i});
            out += static_cast<char>(byte);
            i += 3;
            continue;
        }
        char32_t cp;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            onMisfit(i, char32_t{0xFFFD});
            out += '?';
            ++i;
            continue;
        }
        const Cp936Table::Encoded encoded = Cp936Table::Encode(cp);
        if (!encoded.roundTrips) {
            onMisfit(i, cp);
            if (standIn) {
                standIn(cp, out);
                i += len;
                continue;
            }
        }
        if (encoded.mapped)
            out.append(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.size);
        else
            out += '?';
        i += len;
    }
    // From the end, so the byte after each escaped byte is final when it is looked at.
    for (auto e = escapes.rbegin(); e != escapes.rend(); ++e) {
        const auto byte = static_cast<unsigned char>(out[e->at]);
        const bool last = e->at + 1 == out.size();
        const auto* next = last ? nullptr : reinterpret_cast<const unsigned char*>(&out[e->at + 1]);
        if (!EscapeReadsBack(byte, next)) {
            out[e->at] = '?';
            onMisfit(e->from, EscapeBase + byte);
        }
    }
}

template <typename OnMisfit>
void EncodeCp936(std::string_view utf8, std::string& out, NulInText nul, StandInWriter standIn, OnMisfit&& onMisfit)
{
    if (nul == NulInText::EndsText)
        EncodeCp936<NulInText::EndsText>(utf8, out, standIn, onMisfit);
    else
        EncodeCp936<NulInText::Kept>(utf8, out, standIn, onMisfit);
}

// Whether the conversion of a text without any byte from 0x80 on is the text itself.
bool AsciiKeptAsItIs(std::string_view ascii, NulInText nul)
{
    return nul == NulInText::Kept || ascii.find('\0') == std::string_view::npos;
}

} // namespace

std::string Cp936ToUtf8(std::string_view cp936, UndecodableByte undecodable)
{
    if (IsAscii(cp936))
        return std::string(cp936);
    std::string out;
    out.reserve(cp936.size() * 3 / 2);
    for (std::size_t i = 0; i < cp936.size();) {
        const auto byte = static_cast<unsigned char>(cp936[i]);
        if (byte < 0x80) {
            // A run of ASCII, as most of a list is, taken whole.
            std::size_t end = SkipAsciiWords(cp936, i);
            while (end < cp936.size() && static_cast<unsigned char>(cp936[end]) < 0x80) ++end;
            out.append(cp936.data() + i, end - i);
            i = end;
            continue;
        }
        char16_t character;
        if (const std::size_t length = Cp936CharacterAt(cp936, i, character)) {
            AppendUtf8(out, character);
            i += length;
        } else {
            AppendUtf8(out, undecodable == UndecodableByte::Escaped ? EscapeBase + byte : char32_t{0xFFFD});
            ++i;
        }
    }
    return out;
}

Utf8Step NextUtf8Step(std::string_view utf8, std::size_t at)
{
    unsigned char byte;
    if (IsEscapedByte(utf8, at, byte))
        return {Utf8Step::Kind::EscapedByte, byte, 3};
    char32_t cp;
    if (const std::size_t len = DecodeUtf8(utf8, at, cp))
        return {Utf8Step::Kind::Character, cp, len};
    return {Utf8Step::Kind::NotUtf8, static_cast<unsigned char>(utf8[at]), 1};
}

std::string Utf8ToCp936(std::string_view utf8, NulInText nul)
{
    if (IsAscii(utf8) && AsciiKeptAsItIs(utf8, nul))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    EncodeCp936(utf8, out, nul, nullptr, [](std::size_t, char32_t) {});
    return out;
}

std::string Utf8ToCp936(std::string_view utf8, StandInWriter standIn)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    EncodeCp936(utf8, out, NulInText::Kept, standIn, [](std::size_t, char32_t) {});
    return out;
}

std::size_t FirstNonUtf8Byte(std::string_view s)
{
    return FirstByteOfNoCharacter(s, [&](std::size_t i) { return Utf8CharacterLength(s, i); });
}

std::size_t FirstNonTextCharacter(std::string_view utf8, char32_t& character)
{
    // In UTF-8 the characters that are no text are single bytes below 0x20, and U+FFFE and U+FFFF,
    // EF BF BE and EF BF BF.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto isNoText = [&](std::size_t i) {
        const unsigned char c = bytes[i];
        if (c < 0x20 && !IsTextCharacter(c)) {
            character = c;
            return true;
        }
        if (c == 0xEF && utf8.size() - i >= 3 && bytes[i + 1] == 0xBF && (bytes[i + 2] & 0xFE) == 0xBE) {
            character = bytes[i + 2] == 0xBE ? 0xFFFE : 0xFFFF;
            return true;
        }
        return false;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: only a byte below 0x20 other than tab, LF and CR, or an EF, is looked
    // at closer. The line ends of a text of short lines pass without a closer look.
    const __m128i lastControl = _mm_set1_epi8(0x1F), ef = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; utf8.size() - i >= 16; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i textControls = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, lf)),
                                                  _mm_cmpeq_epi8(chunk, cr));
        const __m128i controls =
            _mm_andnot_si128(textControls, _mm_cmpeq_epi8(_mm_max_epu8(chunk, lastControl), lastControl));
        for (unsigned places = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, _mm_cmpeq_epi8(chunk, ef))));
             places != 0; places &= places - 1)
            if (const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(places)); isNoText(at)) return at;
    }
#endif
    // The rest eight bytes at a time while there are eight: a byte below 0x20 or an EF is looked at
    // closer. Most cells are shorter than sixteen bytes.
    constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    for (; utf8.size() - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        // A byte's high bit is set where it is below 0x20 or EF, and perhaps after such a byte.
        const std::uint64_t efs = word ^ (ones * 0xEF);
        if (((((word - ones * 0x20) & ~word) | ((efs - ones) & ~efs)) & high) == 0) continue;
        for (std::size_t at = i; at < i + 8; ++at)
            if (isNoText(at)) return at;
    }
    // The last few looked at all together first.
    bool marked = false;
    for (std::size_t at = i; at < utf8.size(); ++at) marked |= (bytes[at] < 0x20) | (bytes[at] == 0xEF);
    if (!marked) return std::string_view::npos;
    for (; i < utf8.size(); ++i)
        if (isNoText(i)) return i;
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view s)
{
    return FirstNonUtf8Byte(s) == std::string_view::npos;
}

std::size_t FirstNonCp936Byte(std::string_view bytes)
{
    char16_t character;
    return FirstByteOfNoCharacter(bytes, [&](std::size_t i) { return Cp936CharacterAt(bytes, i, character); });
}

bool IsValidCp936(std::string_view bytes)
{
    return FirstNonCp936Byte(bytes) == std::string_view::npos;
}

bool FitsCp936(std::string_view utf8, NulInText nul)
{
    const bool nulEndsText = nul == NulInText::EndsText;
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (static_cast<unsigned char>(lead - 1) < 0x7F) { // ASCII but the NUL, in one comparison
            ++i;
            continue;
        }
        if (lead == 0) {
            if (nulEndsText)
                return false;
            ++i;
            continue;
        }
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) { // an escaped byte, or bytes that are no UTF-8: only the whole conversion tells
            bool fits = true;
            std::string bytes;
            EncodeCp936(utf8, bytes, nul, nullptr, [&](std::size_t, char32_t) { fits = false; });
            return fits;
        }
        if (!Cp936Table::Encode(cp).roundTrips)
            return false;
        i += len;
    }
    return true;
}

MissingCharacters Cp936MissingCharacters(std::string_view utf8, std::size_t maxListed, NulInText nul)
{
    MissingCharacters missing;
    if (FitsCp936(utf8, nul))
        return missing;
    std::vector<std::pair<std::size_t, char32_t>> found; // where in the text, and what
    std::string bytes;
    EncodeCp936(utf8, bytes, nul, nullptr, [&](std::size_t at, char32_t cp) { found.emplace_back(at, cp); });
    if (!std::is_sorted(found.begin(), found.end()))
        std::sort(found.begin(), found.end());
    std::unordered_set<char32_t> seen;
    for (const auto& [at, cp] : found) {
        if (!seen.insert(cp).second)
            continue;
        if (seen.size() <= maxListed)
            AppendUtf8(missing.listed, cp);
        else
            ++missing.more;
    }
    return missing;
}

std::string Cp936MissingCharacters(std::string_view utf8)
{
    return Cp936MissingCharacters(utf8, static_cast<std::size_t>(-1)).listed;
}

namespace {

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes a text is ordered by, a step of the text at a time: ASCII and the characters the code
// page holds as their CP936 bytes, an escaped byte as that byte, and anything else (a character the
// code page lacks or holds only as a look-alike, a byte that is no UTF-8) as 0xFF and its UTF-8
// bytes, after every character the code page holds. The bytes of every step beyond ASCII start
// from 0x80 on, so an ASCII character orders before any such step, as its own byte does.
class OrderBytes {
public:
    explicit OrderBytes(std::string_view text) : text_(text) {}

    // The next byte, or -1 after the last.
    int Next()
    {
        if (at_ == size_) {
            if (pos_ == text_.size())
                return -1;
            Fill();
        }
        return bytes_[at_++];
    }

private:
    void Fill()
    {
        at_ = 0;
        size_ = 0;
        const Utf8Step step = NextUtf8Step(text_, pos_);
        const std::string_view taken = text_.substr(pos_, step.length);
        pos_ += step.length;
        if (step.kind == Utf8Step::Kind::EscapedByte || step.value < 0x80) {
            bytes_[size_++] = static_cast<unsigned char>(step.value);
            return;
        }
        if (step.kind == Utf8Step::Kind::Character) {
            const Cp936Table::Encoded encoded = Cp936Table::Encode(step.value);
            if (encoded.roundTrips) {
                for (std::size_t k = 0; k < encoded.size; ++k)
                    bytes_[size_++] = encoded.bytes[k];
                return;
            }
        }
        bytes_[size_++] = 0xFF;
        for (char c : taken)
            bytes_[size_++] = static_cast<unsigned char>(c);
    }

    std::string_view text_;
    std::size_t pos_ = 0; // in the text
    unsigned char bytes_[5];
    std::size_t at_ = 0, size_ = 0; // in bytes_
};

int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

int Cp936Compare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    const int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : -1;
    const int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : -1;
    // Order by steps, from the start of the step the texts first differ in: back up over the
    // continuation bytes they share. A byte that is no continuation byte always starts a step.
    std::size_t start = i;
    if ((ca >= 0 && IsContinuationByte(static_cast<unsigned char>(ca))) ||
        (cb >= 0 && IsContinuationByte(static_cast<unsigned char>(cb)))) {
        while (start > 0 && IsContinuationByte(static_cast<unsigned char>(a[--start]))) {
        }
    }
    // Where the texts differ in a step of their own: one ends (a proper prefix first), or one is ASCII.
    if (start == i && (ca < 0x80 || cb < 0x80))
        return ca < cb ? -1 : (ca > cb ? 1 : 0);
    OrderBytes ka(a.substr(start)), kb(b.substr(start));
    for (;;) {
        const int x = ka.Next();
        const int y = kb.Next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            break;
    }
    // Distinct texts with the same order bytes.
    return Sign(a.substr(start).compare(b.substr(start)));
}

std::size_t Cp936ByteCount(std::string_view utf8)
{
    return IsAscii(utf8) ? utf8.size() : Utf8ToCp936(utf8).size();
}

std::size_t Cp936BoundaryWithin(std::string_view cp936, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < cp936.size()) {
        const auto c = static_cast<unsigned char>(cp936[i]);
        const std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < cp936.size()) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return i;
}

std::string Cp936Truncate(std::string_view utf8, std::size_t maxBytes)
{
    const std::string bytes = Utf8ToCp936(utf8);
    if (bytes.size() <= maxBytes)
        return std::string(utf8);
    return Cp936ToUtf8(std::string_view(bytes).substr(0, Cp936BoundaryWithin(bytes, maxBytes)));
}

} // namespace platform
