#pragma once
// Code page 936 as the system's converter (iconv) has it, asked a character at a time and
// remembered. Converting whole texts through iconv costs time in proportion to what is left of the
// text at every character it cannot convert, as it starts again behind it; here a conversion takes
// one step per character whatever the text holds. Each character is asked of iconv the first time
// it is met, so a program pays only for the characters it uses. Safe to use from any thread.
#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

class Cp936Table {
public:
    // What iconv makes of one character from U+0080 on.
    struct Encoded {
        bool mapped = false;     // false when the code page lacks it
        bool roundTrips = false; // its bytes read back as the character
        std::uint8_t size = 0;   // how many bytes (none for a character iconv drops)
        std::array<unsigned char, 2> bytes{};
    };
    static Encoded Encode(char32_t cp)
    {
        if (cp < 0x10000)
            if (const std::uint32_t known = encoded_[cp].load(std::memory_order_relaxed))
                return Unpack(known);
        return EncodeFirstTime(cp);
    }

    // The character a byte from 0x80 on makes with the byte after it; 0 when the two make none.
    static char16_t Pair(unsigned char first, unsigned char second)
    {
        const std::uint32_t known = pairs_[(first - 0x80u) * 256u + second].load(std::memory_order_relaxed);
        return known ? static_cast<char16_t>(known) : PairFirstTime(first, second);
    }
    // The character a byte from 0x80 on makes alone; 0 when it makes none.
    static char16_t Single(unsigned char byte)
    {
        const std::uint32_t known = singles_[byte - 0x80u].load(std::memory_order_relaxed);
        return known ? static_cast<char16_t>(known) : SingleFirstTime(byte);
    }

private:
    // A remembered entry is never 0: the Known bit marks it.
    static constexpr std::uint32_t Known = 1u << 31;
    static constexpr std::uint32_t Mapped = 1u << 30;
    static constexpr std::uint32_t RoundTrips = 1u << 29;
    static constexpr int SizeShift = 24;
    static std::uint32_t Pack(const Encoded& e)
    {
        return Known | (e.mapped ? Mapped : 0) | (e.roundTrips ? RoundTrips : 0) |
               static_cast<std::uint32_t>(e.size) << SizeShift | static_cast<std::uint32_t>(e.bytes[0]) << 8 | e.bytes[1];
    }
    static Encoded Unpack(std::uint32_t known)
    {
        Encoded e;
        e.mapped = (known & Mapped) != 0;
        e.roundTrips = (known & RoundTrips) != 0;
        e.size = static_cast<std::uint8_t>((known >> SizeShift) & 3);
        e.bytes = {static_cast<unsigned char>(known >> 8), static_cast<unsigned char>(known)};
        return e;
    }
    static Encoded EncodeFirstTime(char32_t cp);
    static char16_t PairFirstTime(unsigned char first, unsigned char second);
    static char16_t SingleFirstTime(unsigned char byte);

    static std::array<std::atomic<std::uint32_t>, 0x10000> encoded_; // per character below U+10000
    static std::array<std::atomic<std::uint32_t>, 128 * 256> pairs_;
    static std::array<std::atomic<std::uint32_t>, 128> singles_;
};

} // namespace platform
