#pragma once
// Reading and writing Norvo's binary files: little-endian int32 and doubles with no padding,
// int32-length-prefixed texts in code page 936 (UTF-8 in memory), lists as an int32 count and the
// items, one-byte flags and fixed blocks of doubles.
//
// The reader checks every read against the bytes left. Its first failure sticks: later reads
// read nothing and give zeros, counts of 0 and empty texts, so a record reader runs to its end
// and reports Ok() once; the failure and where it happened stay for the message.
#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/UserText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace classic {

// The reader ends a text at its first NUL, so the writer puts "?" in the place of a NUL, and the
// check before a save names it.
inline constexpr platform::NulInText NulInFileTexts = platform::NulInText::EndsText;

class ClassicReader {
public:
    explicit ClassicReader(std::string_view bytes) : in_(bytes) {}

    bool Ok() const { return !failed_; }
    // Why reading stopped, with the byte position, for the message that names the file (in
    // Chinese, translated where it is shown); empty while Ok().
    const platform::UserText& Error() const { return error_; }
    std::size_t Position() const { return in_.Position(); }
    std::size_t Remaining() const { return in_.Remaining(); }

    std::int32_t Int();
    double Double();
    bool Flag();
    std::uint8_t Byte();
    // A text: the int32 byte length and the bytes, cut at the first NUL, converted to UTF-8.
    std::string Text();
    // The doubles of a fixed block, in order.
    void Doubles(std::span<double> out);
    void Ints(std::span<std::int32_t> out);
    // A fixed block of raw bytes; zeros when the read fails.
    void Raw(void* out, std::size_t n);
    // A count of a list whose items take at least minItemBytes each: 0 for a count of 0 or less;
    // a count the bytes left cannot hold fails the read (so nothing is allocated for it).
    int Count(std::size_t minItemBytes);

    // List helpers over Count.
    std::vector<double> DoubleList();
    std::vector<std::string> TextList();

    // Marks the read as failed (the first reason stays).
    void Fail(platform::UserText why);

private:
    bool Take(void* out, std::size_t n);

    platform::ByteReader in_;
    bool failed_ = false;
    platform::UserText error_;
};

class ClassicWriter {
public:
    explicit ClassicWriter(platform::ByteWriter::Keep keep = platform::ByteWriter::Keep::Bytes) : out_(keep) {}

    void Int(std::int32_t v) { out_.WriteInt32(v); }
    void Double(double v) { out_.WriteDouble(v); }
    void Flag(bool v) { out_.WriteUInt8(v ? 1 : 0); }
    void Byte(std::uint8_t v) { out_.WriteUInt8(v); }
    // The UTF-8 text in code page 936, length-prefixed; "?" in the place of a NUL.
    void Text(std::string_view utf8);
    void Doubles(std::span<const double> values);
    void Ints(std::span<const std::int32_t> values);
    void Raw(const void* bytes, std::size_t n) { out_.WriteBytes(bytes, n); }
    void Count(std::size_t n);
    void DoubleList(std::span<const double> values);
    void TextList(std::span<const std::string> texts);

    void Reserve(std::size_t n) { out_.Reserve(n); }
    std::size_t Size() const { return out_.Size(); }
    // Empties the bytes, keeping the memory for the next ones.
    void Clear() { out_.Clear(); }
    const std::string& Bytes() const { return out_.Bytes(); }
    std::string Take() { return out_.Take(); }

protected:
    // A text already in code page 936, length-prefixed.
    void Cp936Text(std::string_view bytes);

private:
    platform::ByteWriter out_;
};

// The common header of every catalogue file: the tag text and an int32 version.
inline constexpr int CatalogueVersion = 100;
void WriteCatalogueHeader(ClassicWriter& out, int version = CatalogueVersion);

} // namespace classic

namespace classic {

// The message of a file that cannot be read to its end (cut, or a count or length that cannot
// fit): the file's path and why, caption "错误", translated in the reader's group ("CParaData *").
inline constexpr const char* DamagedFileMessage = "数据文件已损坏，无法读取:";
void ReportDamagedFile(const std::string& path, const platform::UserText& reason, const std::string& group);
// Why a file no longer reads as it did: another program wrote it while it was read.
platform::UserText ChangedWhileReadReason();

} // namespace classic
