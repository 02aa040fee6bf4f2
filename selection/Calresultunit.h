#pragma once
// Candidates: the fixed-size record every selection engine produces, the lists that hold them, the
// process-wide list a selection run fills, and the scratch blocks in which an engine builds one
// candidate before appending it.
//
// The ten texts stay raw CP936 bytes in memory (a project file read and written again keeps every
// byte, including bytes behind a text's terminator); Text/SetText convert to and from UTF-8.
#include "common/MyList.h"
#include "platform/base/ByteStream.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

inline constexpr int ResultTextCount = 10;
inline constexpr int ResultTextSize = 255;   // bytes per text, terminator included
inline constexpr int ResultValueCount = 100;
inline constexpr std::size_t ResultTextBytes = ResultTextCount * ResultTextSize;    // 2550
inline constexpr std::size_t ResultValueBytes = ResultValueCount * sizeof(double);  // 800
// Stored form: int32 kind, the ten texts whole, the hundred doubles; little-endian, no padding.
inline constexpr std::size_t ResultRecordStoredSize = 4 + ResultTextBytes + ResultValueBytes;  // 3354

using ResultTextBlock = char[ResultTextCount][ResultTextSize];
using ResultValueBlock = double[ResultValueCount];

// True when no value is an infinity or not a number: such a candidate is never offered.
// Tested on the exponent bits, which a compiler can check many at a time.
inline bool ValuesAreFinite(const ResultValueBlock& values)
{
    constexpr std::uint64_t exponent = 0x7FF0000000000000u;
    bool finite = true;
    for (double v : values)
        finite &= (std::bit_cast<std::uint64_t>(v) & exponent) != exponent;
    return finite;
}

// Sound pressure of a centrifugal fan is its sound power less this (dB).
inline constexpr double CentrifugalSoundPressureOffset = 8;
// The catalogue's mark of a double-inlet model.
inline constexpr const char* DoubleInletMark = "是";

// The UTF-8 form of one 255-byte field (the bytes up to the first zero).
std::string ResultTextAt(const ResultTextBlock& texts, int index);
// Stores a UTF-8 text in one field as CP936, cut to at most 254 bytes on a character boundary; the
// rest of the field is zero-filled. An index outside 0..9 writes nothing.
void SetResultTextAt(ResultTextBlock& texts, int index, std::string_view utf8);

class CResultRecord {
public:
    // The smart selection's score for the candidates of the global list; memory only, never copied.
    double score = 0;
    std::int32_t kind = 0;
    ResultTextBlock texts{};
    ResultValueBlock values{};

    std::string Text(int index) const { return ResultTextAt(texts, index); }
    void SetText(int index, std::string_view utf8) { SetResultTextAt(texts, index, utf8); }

    // Copies score, kind, texts and values.
    void Assign(const CResultRecord& other);

    // The stored form; false when any of the writes is short.
    bool Write(std::FILE* file) const;
    void Write(platform::ByteWriter& out) const;
    // False on a short read; the record is then left unchanged.
    bool Read(std::FILE* file);
    bool Read(platform::ByteReader& in);
};

// An owning list of candidates. The copying operations carry kind, texts and values, not the score.
class CCalResult {
public:
    CCalResult() = default;
    CCalResult(const CCalResult&) = delete;
    CCalResult& operator=(const CCalResult&) = delete;

    void Clear() { list_.Clear(); }
    // Removes and frees the record at the index; an index out of range does nothing.
    void Delete(int index) { list_.Delete(index); }
    int GetCount() const { return list_.Count(); }
    // Null when the index is out of range; moves the list's cursor.
    CResultRecord* GetItem(int index) { return list_.Get(index); }
    const CResultRecord* GetItem(int index) const { return list_.Get(index); }

    // Appends a record holding copies of the two blocks; returns its index.
    int AddFromParts(const ResultTextBlock& texts, const ResultValueBlock& values, int kind);
    int AddCopy(const CResultRecord& record);
    // Clears this list, then appends a copy of every record of the other list in order.
    void CopyFrom(const CCalResult& other);
    void AppendFrom(const CCalResult& other);

private:
    // The cursor only speeds up counted walks, so reading through a const list may move it.
    mutable CMyList<CResultRecord> list_{true};
};

// The list every selection run and belt-drive design empties and fills; callers copy what they keep.
CCalResult& GlobalCalResult();

// The scratch candidate: engines clear it, fill it for one model and append it with AddFromParts;
// a recalculation at another point leaves its result here.
extern ResultTextBlock ResultTexts;
extern ResultValueBlock ResultValues;
// Zeroes all 2550 text bytes and all 800 value bytes.
void ClearScratchCandidate();
