/*
 * Fills the three tables of Cp936Table on a first lookup. Each FirstTime function asks iconv about
 * one character or byte sequence, stores the answer with the Known bit set so that later lookups
 * skip iconv, and returns it. Encoding checks its result by decoding it again through Pair or
 * Single, so roundTrips holds only when the bytes read back as the same character. The stores are
 * relaxed, so two threads may both ask iconv for the same entry before either has stored it.
 */
#include "platform/base/Cp936Table.h"

#include "platform/base/Encoding.h"
#include "platform/base/Iconv.h"

#include <string>
#include <string_view>

namespace platform {

std::array<std::atomic<std::uint32_t>, 0x10000> Cp936Table::encoded_{};
std::array<std::atomic<std::uint32_t>, 128 * 256> Cp936Table::pairs_{};
std::array<std::atomic<std::uint32_t>, 128> Cp936Table::singles_{};

namespace {

const IconvHandle& ToCp936()
{
    // An iconv handle keeps shift state between calls, so each thread opens its own rather than
    // sharing one.
    thread_local IconvHandle handle("CP936", "UTF-8");
    return handle;
}

const IconvHandle& FromCp936()
{
    thread_local IconvHandle handle("UTF-8", "CP936");
    return handle;
}

// The one character below U+10000 that iconv makes of all the bytes; 0 when it makes anything else.
char16_t DecodeByIconv(std::string_view bytes)
{
    std::string utf8;
    if (!FromCp936().Convert(bytes, utf8))
        return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // UTF-8 C3 A9 gives ((0x03) << 6) | 0x29 = 0xE9; a four-byte character, or more than one
    // character, falls through to 0.
    if (utf8.size() == 2 && (b(0) & 0xE0) == 0xC0)
        return static_cast<char16_t>(((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu));
    if (utf8.size() == 3 && (b(0) & 0xF0) == 0xE0)
        return static_cast<char16_t>(((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu));
    return 0;
}

} // namespace

Cp936Table::Encoded Cp936Table::EncodeFirstTime(char32_t cp)
{
    Encoded e;
    std::string utf8, bytes;
    AppendUtf8(utf8, cp);
    // A failed conversion, or one longer than two bytes, leaves mapped false and stores that
    // answer too.
    if (ToCp936().Convert(utf8, bytes) && bytes.size() <= e.bytes.size()) {
        e.mapped = true;
        e.size = static_cast<std::uint8_t>(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            e.bytes[i] = static_cast<unsigned char>(bytes[i]);
        char16_t back = 0;
        // Only results from 0x80 on are checked, because Pair and Single index their tables from
        // 0x80; an ASCII result keeps roundTrips false.
        if (e.size == 2 && e.bytes[0] >= 0x80)
            back = Pair(e.bytes[0], e.bytes[1]);
        else if (e.size == 1 && e.bytes[0] >= 0x80)
            back = Single(e.bytes[0]);
        e.roundTrips = back != 0 && back == cp;
    }
    if (cp < 0x10000) // supplementary characters are asked each time: none round-trips, few texts hold them
        encoded_[cp].store(Pack(e), std::memory_order_relaxed);
    return e;
}

char16_t Cp936Table::PairFirstTime(unsigned char first, unsigned char second)
{
    const char bytes[] = {static_cast<char>(first), static_cast<char>(second)};
    const char16_t cp = DecodeByIconv(std::string_view(bytes, 2));
    // The Known bit keeps the entry nonzero even when cp is 0, so a pair that makes no character
    // is not asked again. For first 0x81 and second 0x40 the index is 1 * 256 + 0x40 = 320.
    pairs_[(first - 0x80u) * 256u + second].store(Known | cp, std::memory_order_relaxed);
    return cp;
}

char16_t Cp936Table::SingleFirstTime(unsigned char byte)
{
    const char bytes[] = {static_cast<char>(byte)};
    const char16_t cp = DecodeByIconv(std::string_view(bytes, 1));
    singles_[byte - 0x80u].store(Known | cp, std::memory_order_relaxed);
    return cp;
}

} // namespace platform
