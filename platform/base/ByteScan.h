#pragma once
// Going through a text many bytes at a time: a block of sixteen bytes (SSE2), or of thirty-two where
// the processor has AVX2, is loaded at once and compared with the bytes looked for, a lane a byte.
// The readers' byte scans go through here: ScanBlocks for a run of blocks, ByteMarks for the places
// of a few bytes one after another.
//
// A scan reads its text through a source: MemoryBytes reads it from memory. A source answers
//   Size()            the bytes of the text,
//   At(i)             the byte at i,
//   Block<W>(at)      the block of W bytes from at (at + W <= Size()),
//   View(at, length)  the piece of the text from at (at + length <= Size()), handed on to be read;
// a test hands a scan a source of its own that counts what is read, so that what a scan costs is
// counted through its input.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

enum class ScanWidth : std::size_t { Bytes16 = 16, Bytes32 = 32 };

// The widest blocks this processor goes through: thirty-two bytes where it has AVX2.
ScanWidth WidestScan();
// Whether this processor goes through blocks of that width.
bool CanScan(ScanWidth width);

// One block of bytes in the lanes of a register, all 0 unless loaded. Compared with another block (or
// a byte), it gives all ones in the lanes that are equal. As lane counters a block counts up to 255
// in each lane.
template <ScanWidth W>
class ByteBlock;

#if defined(__SSE2__)
template <>
class ByteBlock<ScanWidth::Bytes16> {
public:
    static constexpr std::size_t Size = 16;

    // All lanes 0.
    ByteBlock() : lanes_(_mm_setzero_si128()) {}
    static ByteBlock Load(const char* bytes) { return ByteBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))); }
    static ByteBlock Repeated(char byte) { return ByteBlock(_mm_set1_epi8(byte)); }

    ByteBlock operator==(const ByteBlock& other) const { return ByteBlock(_mm_cmpeq_epi8(lanes_, other.lanes_)); }
    ByteBlock operator==(char byte) const { return *this == Repeated(byte); }
    ByteBlock operator|(const ByteBlock& other) const { return ByteBlock(_mm_or_si128(lanes_, other.lanes_)); }
    ByteBlock operator&(const ByteBlock& other) const { return ByteBlock(_mm_and_si128(lanes_, other.lanes_)); }
    // A bit a lane, the first lane the lowest: set where the lane's high bit is.
    std::uint32_t Mask() const { return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes_)); }
    // As lane counters: one more in each lane where `matches` holds all ones (which is -1).
    void Count(const ByteBlock& matches) { lanes_ = _mm_sub_epi8(lanes_, matches.lanes_); }
    std::uint64_t SumOfLanes() const
    {
        const __m128i halves = _mm_sad_epu8(lanes_, _mm_setzero_si128());
        return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
    }

private:
    explicit ByteBlock(__m128i lanes) : lanes_(lanes) {}
    __m128i lanes_;
};

// Its members are built for AVX2: they run only inside a scan built for it (ScanBlocks).
template <>
class ByteBlock<ScanWidth::Bytes32> {
public:
    static constexpr std::size_t Size = 32;

    [[gnu::target("avx2")]] ByteBlock() : lanes_(_mm256_setzero_si256()) {}
    [[gnu::target("avx2")]] static ByteBlock Load(const char* bytes)
    {
        return ByteBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
    }
    [[gnu::target("avx2")]] static ByteBlock Repeated(char byte) { return ByteBlock(_mm256_set1_epi8(byte)); }

    [[gnu::target("avx2")]] ByteBlock operator==(const ByteBlock& other) const
    {
        return ByteBlock(_mm256_cmpeq_epi8(lanes_, other.lanes_));
    }
    [[gnu::target("avx2")]] ByteBlock operator==(char byte) const { return *this == Repeated(byte); }
    [[gnu::target("avx2")]] ByteBlock operator|(const ByteBlock& other) const
    {
        return ByteBlock(_mm256_or_si256(lanes_, other.lanes_));
    }
    [[gnu::target("avx2")]] ByteBlock operator&(const ByteBlock& other) const
    {
        return ByteBlock(_mm256_and_si256(lanes_, other.lanes_));
    }
    [[gnu::target("avx2")]] std::uint32_t Mask() const { return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes_)); }
    [[gnu::target("avx2")]] void Count(const ByteBlock& matches) { lanes_ = _mm256_sub_epi8(lanes_, matches.lanes_); }
    [[gnu::target("avx2")]] std::uint64_t SumOfLanes() const
    {
        const __m256i quarters = _mm256_sad_epu8(lanes_, _mm256_setzero_si256());
        const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(quarters), _mm256_extracti128_si256(quarters, 1));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(halves, 8)));
    }

private:
    [[gnu::target("avx2")]] explicit ByteBlock(__m256i lanes) : lanes_(lanes) {}
    __m256i lanes_;
};
#else
// Where the processor has no vector registers, a block is its bytes.
template <ScanWidth W>
class ByteBlock {
public:
    static constexpr std::size_t Size = static_cast<std::size_t>(W);

    static ByteBlock Load(const char* bytes)
    {
        ByteBlock block;
        for (std::size_t i = 0; i < Size; ++i) block.lanes_[i] = static_cast<std::uint8_t>(bytes[i]);
        return block;
    }
    static ByteBlock Repeated(char byte)
    {
        ByteBlock block;
        block.lanes_.fill(static_cast<std::uint8_t>(byte));
        return block;
    }

    ByteBlock operator==(const ByteBlock& other) const
    {
        return Combined(other, [](std::uint8_t a, std::uint8_t b) { return a == b ? 0xFF : 0; });
    }
    ByteBlock operator==(char byte) const { return *this == Repeated(byte); }
    ByteBlock operator|(const ByteBlock& other) const { return Combined(other, [](std::uint8_t a, std::uint8_t b) { return a | b; }); }
    ByteBlock operator&(const ByteBlock& other) const { return Combined(other, [](std::uint8_t a, std::uint8_t b) { return a & b; }); }
    std::uint32_t Mask() const
    {
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < Size; ++i) mask |= static_cast<std::uint32_t>(lanes_[i] >> 7) << i;
        return mask;
    }
    void Count(const ByteBlock& matches) { *this = Combined(matches, [](std::uint8_t a, std::uint8_t b) { return a - b; }); }
    std::uint64_t SumOfLanes() const
    {
        std::uint64_t sum = 0;
        for (const std::uint8_t lane : lanes_) sum += lane;
        return sum;
    }

private:
    template <class Op>
    ByteBlock Combined(const ByteBlock& other, Op op) const
    {
        ByteBlock block;
        for (std::size_t i = 0; i < Size; ++i) block.lanes_[i] = static_cast<std::uint8_t>(op(lanes_[i], other.lanes_[i]));
        return block;
    }
    std::array<std::uint8_t, Size> lanes_{};
};
#endif

// What a scan reads its text through.
template <class S>
concept TextSource = requires(const S& source, std::size_t i) {
    { source.Size() } -> std::convertible_to<std::size_t>;
    { source.At(i) } -> std::convertible_to<char>;
    { source.View(i, i) } -> std::convertible_to<std::string_view>;
};

// A text read straight from memory.
class MemoryBytes {
public:
    explicit MemoryBytes(std::string_view text) : text_(text) {}
    std::size_t Size() const { return text_.size(); }
    char At(std::size_t i) const { return text_[i]; }
    template <ScanWidth W>
    ByteBlock<W> Block(std::size_t at) const
    {
        return ByteBlock<W>::Load(text_.data() + at);
    }
    // at + length <= Size().
    std::string_view View(std::size_t at, std::size_t length) const { return {text_.data() + at, length}; }

private:
    std::string_view text_;
};

namespace scan_detail {

template <ScanWidth W, char... Bytes, class Source, class Step, std::size_t N>
inline std::size_t Blocks(const Source& source, std::size_t at, std::size_t to, Step& step, std::array<std::uint64_t, N>& totals)
{
    using Block = ByteBlock<W>;
    const std::array<Block, sizeof...(Bytes)> repeated{Block::Repeated(Bytes)...};
    // A copy of its own, which nothing the steps write can change: where its bytes lie is known
    // all through the scan, not read again for every block.
    const Source text = source;
    bool going = true;
    while (going && at <= to && to - at >= Block::Size) {
        std::array<Block, N> lanes;
        // A lane counts up to 255: the counts are added up before any could pass it.
        for (int gathered = 0; gathered < 255 && to - at >= Block::Size; ++gathered, at += Block::Size) {
            going = step(text.template Block<W>(at), at, lanes, repeated);
            if (!going) break;
        }
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((totals[K] += lanes[K].SumOfLanes()), ...);
        }(std::make_index_sequence<N>{});
    }
    return at;
}

// Everything a scan calls is built into it, the blocks' members with it.
template <char... Bytes, class Source, class Step, std::size_t N>
[[gnu::flatten]] std::size_t Blocks16(const Source& source, std::size_t at, std::size_t to, Step& step,
                                      std::array<std::uint64_t, N>& totals)
{
    return Blocks<ScanWidth::Bytes16, Bytes...>(source, at, to, step, totals);
}

#if defined(__SSE2__)
template <char... Bytes, class Source, class Step, std::size_t N>
[[gnu::flatten, gnu::target("avx2")]] std::size_t Blocks32(const Source& source, std::size_t at, std::size_t to, Step& step,
                                                           std::array<std::uint64_t, N>& totals)
{
    return Blocks<ScanWidth::Bytes32, Bytes...>(source, at, to, step, totals);
}
#else
template <char... Bytes, class Source, class Step, std::size_t N>
std::size_t Blocks32(const Source& source, std::size_t at, std::size_t to, Step& step, std::array<std::uint64_t, N>& totals)
{
    return Blocks<ScanWidth::Bytes32, Bytes...>(source, at, to, step, totals);
}
#endif

} // namespace scan_detail

// Goes through the blocks of `W` bytes of the source from `from` on, while a whole block is left
// before `to`, calling step(block, at, lanes, repeated) for each, `at` being where it starts; a step
// that answers false ends the scan at its block. Where the scan ended: the first block not gone
// through whole, at or before `to`.
//
// `repeated` holds a block of each of `Bytes` repeated, made once a scan: what a step compares its
// blocks with. `lanes` are N lane counters (ByteBlock::Count) the step may count bytes in; their
// counts are added into `totals` before any lane could pass 255, and where the scan ends. A
// processor without AVX2 cannot run a scan of thirty-two bytes (CanScan).
template <ScanWidth W, char... Bytes, class Source, class Step, std::size_t N = 0>
std::size_t ScanBlocks(const Source& source, std::size_t from, std::size_t to, Step&& step,
                       std::array<std::uint64_t, N>& totals)
{
    if constexpr (W == ScanWidth::Bytes16)
        return scan_detail::Blocks16<Bytes...>(source, from, to, step, totals);
    else
        return scan_detail::Blocks32<Bytes...>(source, from, to, step, totals);
}

template <ScanWidth W, char... Bytes, class Source, class Step>
std::size_t ScanBlocks(const Source& source, std::size_t from, std::size_t to, Step&& step)
{
    std::array<std::uint64_t, 0> none;
    return ScanBlocks<W, Bytes...>(source, from, to, step, none);
}

// The places of the bytes of a text that equal one of a few values, one after another, found
// sixteen bytes at a time: every byte is read once, however far apart the places lie.
template <class Source = MemoryBytes>
class ByteMarks {
    using Block = ByteBlock<ScanWidth::Bytes16>;

public:
    static constexpr std::size_t MostValues = 5;

    // Where the places are taken from: the block at hand and its marks not yet given. A scan that
    // takes many places in a row keeps a cursor of its own (Position(), Resume()), which stays in the
    // processor's registers while the scan writes what it finds.
    struct Cursor {
        std::size_t base = 0;
        std::uint32_t bits = 0;

        // The place of the next mark; npos after the last.
        [[gnu::always_inline]] std::size_t Next(const ByteMarks& marks)
        {
            while (bits == 0)
                if (!marks.LoadNext(*this)) return std::string_view::npos;
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            return at;
        }
    };

    // `values`: one to MostValues bytes; none gives no marks. The marks from `from` on.
    ByteMarks(const Source& source, std::string_view values, std::size_t from = 0)
        : source_(source), end_(values.empty() ? 0 : source.Size()), bytes_(ValuesOf(values)),
          values_{Block::Repeated(bytes_[0]), Block::Repeated(bytes_[1]), Block::Repeated(bytes_[2]),
                  Block::Repeated(bytes_[3]), Block::Repeated(bytes_[4])},
          cursor_(Load(std::min(from, end_)))
    {
    }

    // The place of the next mark; npos after the last.
    std::size_t Next() { return cursor_.Next(*this); }

    // Passes over the marks before `at`: the next is the first at or after it.
    void SkipTo(std::size_t at)
    {
        if (at >= end_)
            cursor_ = {end_, 0};
        else if (at >= cursor_.base + Block::Size)
            cursor_ = Load(at);
        else if (at > cursor_.base)
            cursor_.bits &= ~((std::uint32_t{1} << (at - cursor_.base)) - 1);
    }

    const Cursor& Position() const { return cursor_; }
    void Resume(const Cursor& cursor) { cursor_ = cursor; }

private:
    // Fewer values than the most are the last one repeated.
    static std::array<char, MostValues> ValuesOf(std::string_view values)
    {
        std::array<char, MostValues> bytes{};
        for (std::size_t k = 0; k < MostValues && !values.empty(); ++k) bytes[k] = values[std::min(k, values.size() - 1)];
        return bytes;
    }

    [[gnu::always_inline]] std::uint32_t MarksOf(const Block& bytes) const
    {
        return ((bytes == values_[0]) | (bytes == values_[1]) | (bytes == values_[2]) | (bytes == values_[3]) |
                (bytes == values_[4]))
            .Mask();
    }

    // The first block from `from` on that holds a mark, or the bytes left after the last whole block.
    Cursor Load(std::size_t from) const
    {
        std::uint32_t found = 0;
        const std::size_t base = ScanBlocks<ScanWidth::Bytes16>(source_, from, end_, [&](const Block& bytes, std::size_t, auto&, auto&) {
            found = MarksOf(bytes);
            return found == 0;
        });
        // No block holds one: the bytes after the last whole block, fewer than a block, are read one
        // by one.
        if (found == 0)
            for (std::size_t i = base; i < end_; ++i) {
                const char byte = source_.At(i);
                if (std::find(bytes_.begin(), bytes_.end(), byte) != bytes_.end()) found |= std::uint32_t{1} << (i - base);
            }
        return {base, found};
    }

    // The next block that holds a mark; false past the end.
    [[gnu::always_inline]] bool LoadNext(Cursor& cursor) const
    {
        if (end_ - cursor.base <= Block::Size) return false;
        // Marks mostly lie close together: the next block is looked at on the spot.
        const std::size_t from = cursor.base + Block::Size;
        if (end_ - from >= Block::Size) {
            cursor = {from, MarksOf(source_.template Block<ScanWidth::Bytes16>(from))};
            if (cursor.bits != 0) return true;
        }
        cursor = Load(from + (end_ - from >= Block::Size ? Block::Size : 0));
        return true;
    }

    Source source_;
    std::size_t end_;
    std::array<char, MostValues> bytes_;
    Block values_[MostValues];
    Cursor cursor_;
};

} // namespace platform
