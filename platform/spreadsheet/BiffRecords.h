#pragma once
// The records of an .xls workbook stream (BIFF): a 16-bit type, a 16-bit length and that many
// bytes. Every read is checked against the bytes the record holds, so a damaged stream raises
// platform::Exception (with the cause only) instead of reading beyond a record.
#include "platform/base/Exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::spreadsheet::biff {

constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;

[[noreturn]] void Damaged(const char* detail);

std::uint16_t U16(std::string_view bytes, std::size_t at);
std::uint32_t U32(std::string_view bytes, std::size_t at);

// Whether each record's bytes are copied into a block of their own: where the address sanitizer
// watches reads (the fuzz build, the sanitizer build). A read past a record's end is then a read past
// its block, which the sanitizer reports, where in the workbook stream it would read the next record
// unnoticed. Elsewhere a record is a view into the stream: the checks are the same, and a block a
// record would cost a list's read a third more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecordBlocks = true;
#elif defined(__has_feature)
inline constexpr bool kRecordBlocks = __has_feature(address_sanitizer);
#else
inline constexpr bool kRecordBlocks = false;
#endif

struct NoRecordBlock {};
using RecordBlock = std::conditional_t<kRecordBlocks, std::unique_ptr<char[]>, NoRecordBlock>;

struct Record {
    std::uint16_t type = 0;
    std::string_view data;
    [[no_unique_address]] RecordBlock block;  // what `data` views, where kRecordBlocks

    Record() = default;
    // A record of `type` holding `bytes`, in a block of its own where kRecordBlocks.
    Record(std::uint16_t type, std::string_view bytes);
};

class RecordWalker {
public:
    RecordWalker(std::string_view stream, std::size_t offset);

    // False at the end of the stream.
    bool Next(Record& record);
    // The data of `record` and of the CONTINUE records that follow it, which are consumed.
    std::vector<Record> WithContinues(const Record& record);

private:
    std::string_view stream_;
    std::size_t pos_;
};

// Reads a record's data and its CONTINUE records' as one sequence of bytes, except that where the
// characters of a text go on in the next record, that record starts with a flags byte of its own
// saying how wide they are there.
class RecordReader {
public:
    explicit RecordReader(std::vector<Record> pieces);
    // Of bytes that outlive the reader.
    explicit RecordReader(std::string_view data);

    std::uint8_t Byte();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string Bytes(std::size_t count);
    void Skip(std::uint64_t count);
    bool AtEnd();

    // `count` characters, 16 bits wide when bit 0 of `flags` is set and 8 bits (the high byte left
    // out) otherwise; as UTF-8.
    std::string Characters(std::size_t count, std::uint8_t flags);

private:
    // Moves past the end of the current piece; false when there is none.
    bool NextPiece();
    std::size_t Left() const { return pieces_[piece_].size() - at_; }

    std::vector<Record> held_;  // what pieces_ views, when the reader was given it
    std::vector<std::string_view> pieces_;
    std::size_t piece_ = 0;
    std::size_t at_ = 0;
};

} // namespace platform::spreadsheet::biff
