/*
 * Splits a BIFF workbook stream into records, each a 4-byte header of type and length followed by
 * its data. RecordWalker steps from record to record, and WithContinues gathers a record together
 * with the CONTINUE records that follow it. RecordReader reads those pieces as one byte sequence,
 * moving into the next piece when one runs out. Every read checks the bytes left and raises
 * Damaged on a shortfall. Under the address sanitizer, each Record holds its own copy of its
 * bytes; otherwise it views the stream.
 */
#include "platform/spreadsheet/BiffRecords.h"

#include "platform/spreadsheet/Utf16.h"
#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <cstring>

namespace platform::spreadsheet::biff {

void Damaged(const char* detail)
{
    throw Exception(FileDamagedCause(UserText(detail)));
}

std::uint16_t U16(std::string_view bytes, std::size_t at)
{
    // at is checked first, so size - at cannot wrap around; the bytes 0x34 0x12 give 0x1234.
    if (at > bytes.size() || bytes.size() - at < 2) Damaged("某条记录过短");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    // The low word comes first: the bytes 01 00 02 00 give 0x00020001.
    return U16(bytes, at) | (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

namespace {

// The bytes in `block`, made exactly as long, where records have blocks; else where they lie.
template <typename Block>
std::string_view Held(Block& block, std::string_view bytes)
{
    // With blocks, `block` gets a fresh copy of the bytes; with NoRecordBlock the record views the
    // bytes where they lie.
    if constexpr (std::is_same_v<Block, std::unique_ptr<char[]>>) {
        block = std::make_unique_for_overwrite<char[]>(bytes.size());
        // No copy is made for an empty record, whose data pointer may be null.
        if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
        return std::string_view(block.get(), bytes.size());
    }
    return bytes;
}

} // namespace

Record::Record(std::uint16_t type, std::string_view bytes) : type(type)
{
    // The block is made before the view of it is taken, whatever order the members lie in.
    data = Held(block, bytes);
}

RecordWalker::RecordWalker(std::string_view stream, std::size_t offset) : stream_(stream), pos_(offset)
{
    if (offset > stream.size()) Damaged("某个工作表位于工作簿流之外");
}

bool RecordWalker::Next(Record& record)
{
    // pos_ never passes the stream's end, so this cannot wrap; one to three trailing bytes end the
    // walk just as an empty rest does.
    if (stream_.size() - pos_ < 4) return false;
    record.type = U16(stream_, pos_);
    const std::uint16_t length = U16(stream_, pos_ + 2);
    // The length is checked before the substring is taken; a record at 100 with length 20 moves
    // pos_ to 124.
    if (stream_.size() - pos_ - 4 < length) Damaged("某条记录超出工作簿流末尾");
    record.data = Held(record.block, stream_.substr(pos_ + 4, length));
    pos_ += 4u + length;
    return true;
}

std::vector<Record> RecordWalker::WithContinues(const Record& record)
{
    std::vector<Record> pieces;
    // The first piece gets a record of its own, since the caller may reuse `record` in its next
    // Next call and replace what it views.
    pieces.emplace_back(record.type, record.data);
    for (;;) {
        const std::size_t before = pos_;
        Record more;
        if (!Next(more) || more.type != kContinue) {
            // The record that is not a CONTINUE is given back: pos_ returns to its start, so the
            // caller's next Next reads it.
            pos_ = before;
            return pieces;
        }
        pieces.push_back(std::move(more));
    }
}

RecordReader::RecordReader(std::vector<Record> pieces) : held_(std::move(pieces))
{
    // The views are taken once held_ owns the records, so they point into held_'s blocks or into
    // the stream.
    for (const Record& piece : held_) pieces_.push_back(piece.data);
    // An empty list still gets one empty piece, so Left always has a piece to index and the first
    // read raises Damaged.
    if (pieces_.empty()) pieces_.emplace_back();
}

RecordReader::RecordReader(std::string_view data) : pieces_{data} {}

bool RecordReader::NextPiece()
{
    if (piece_ + 1 >= pieces_.size()) return false;
    ++piece_;
    at_ = 0;
    return true;
}

std::uint8_t RecordReader::Byte()
{
    // Empty pieces are skipped; running out of pieces raises Damaged.
    while (Left() == 0)
        if (!NextPiece()) Damaged("某条记录过短");
    return static_cast<std::uint8_t>(pieces_[piece_][at_++]);
}

std::uint16_t RecordReader::U16()
{
    // Two statements fix the order of the reads, so the first byte is the low one.
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::uint32_t RecordReader::U32()
{
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

std::string RecordReader::Bytes(std::size_t count)
{
    std::string out;
    while (out.size() < count) {
        // Plain bytes run on into the next piece with no flags byte, unlike Characters.
        if (Left() == 0 && !NextPiece()) Damaged("某条记录过短");
        const std::size_t take = std::min(Left(), count - out.size());
        out.append(pieces_[piece_].substr(at_, take));
        at_ += take;
    }
    return out;
}

void RecordReader::Skip(std::uint64_t count)
{
    while (count > 0) {
        if (Left() == 0 && !NextPiece()) Damaged("某条记录过短");
        // count is 64-bit because 4 × runs plus a phonetic length can pass 32 bits; each pass
        // takes what the current piece holds.
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(Left(), count));
        at_ += take;
        count -= take;
    }
}

bool RecordReader::AtEnd()
{
    // Moves past empty pieces on the way, so the next read starts in a piece that has bytes.
    while (Left() == 0)
        if (!NextPiece()) return true;
    return false;
}

std::string RecordReader::Characters(std::size_t count, std::uint8_t flags)
{
    std::string out;
    Utf16Decoder decoder(out);
    while (count > 0) {
        // The width is taken again on each pass, since a new piece may change it.
        const std::size_t width = (flags & 0x01) ? 2 : 1;
        if (Left() < width) {
            // A character never straddles two records: what is left of this one is padding.
            if (!NextPiece() || Left() == 0) Damaged("某段文字被截断");
            // Each further piece opens with its own flags byte, so 8-bit characters may go on as
            // 16-bit ones. With three characters of 8 bits and two bytes left, two are read, then
            // the next piece's flags byte, then the third character.
            flags = Byte();
            continue;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(pieces_[piece_].data() + at_);
        decoder.Put(width == 2 ? static_cast<char16_t>(p[0] | (p[1] << 8)) : static_cast<char16_t>(p[0]));
        at_ += width;
        --count;
    }
    decoder.Finish();
    return out;
}

} // namespace platform::spreadsheet::biff
