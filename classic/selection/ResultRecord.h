#pragma once
// Norvo's candidates: one fan model with its operating values, or one belt-drive design, as the
// fixed-size record every selection appends and the project file stores unchanged (int32 kind, ten
// 255-byte texts, a hundred doubles; 3354 bytes). The texts stay raw code page 936 bytes in memory,
// so a record read and written again keeps every byte.
//
// The byte layout and the text-field helpers are the same as Norvo4's candidates and come from
// there; the record class and its list are Norvo's own (no smart-selection score).
#include "classic/catalogue/ClassicStream.h"
#include "classic/catalogue/CatalogueRecord.h"
#include "common/MyList.h"
#include "selection/Calresultunit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace classic {

class CResultRecord {
public:
    // 0 belt-driven, 1 direct-driven, 2 axial, 3 pipe fan; -1 a belt-drive design.
    std::int32_t kind = 0;
    ResultTextBlock texts{};
    ResultValueBlock values{};

    std::string Text(int index) const { return ResultTextAt(texts, index); }
    // The UTF-8 text as code page 936, cut to at most 254 bytes on a character boundary.
    void SetText(int index, std::string_view utf8) { SetResultTextAt(texts, index, utf8); }
    double& Value(int index) { return values[index]; }
    double Value(int index) const { return values[index]; }

    void Assign(const CResultRecord& source);
    // The stored form, 3354 bytes. A short read fails the reader and leaves the record unchanged.
    bool Read(ClassicReader& in);
    void Write(ClassicWriter& out) const;
    // Values 90 to 92.
    void GetOutlineSize(COutSize& size) const;
    bool operator==(const CResultRecord& other) const;
};

inline constexpr std::size_t ClassicResultStoredSize = ResultRecordStoredSize;

// An owning list of candidates.
class CCalResult : public CMyList<CResultRecord> {
public:
    CCalResult() : CMyList<CResultRecord>(true) {}
    // Appends a new record holding copies of the blocks; returns its index.
    int Append(const ResultTextBlock& texts, const ResultValueBlock& values, int kind);
    int Append(const CResultRecord& record) { return Append(record.texts, record.values, record.kind); }
    // Clears this list, then appends a copy of every record of the source (null entries skipped).
    void CopyFrom(const CCalResult& source);
    void AppendFrom(const CCalResult& source);
};

// The list every selection entry point of Norvo's engine clears and fills.
CCalResult& TheCalResult();

} // namespace classic
