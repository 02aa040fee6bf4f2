/*
 * Copies, compares, reads and writes candidate records as whole fixed-size blocks, and fills the
 * owning candidate list, including the single process-wide one. Assign and CopyFrom return at once
 * when given themselves.
 */
#include "classic/selection/ResultRecord.h"

#include <cstring>
#include <memory>

namespace classic {

void CResultRecord::Assign(const CResultRecord& source)
{
    if (this == &source)
        return;
    kind = source.kind;
    std::memcpy(texts, source.texts, sizeof texts);
    std::memcpy(values, source.values, sizeof values);
}

bool CResultRecord::Read(ClassicReader& in)
{
    // Each field is read into a local and committed only after in.Ok(), so a failed read leaves
    // the record as it was.
    const std::int32_t k = in.Int();
    ResultTextBlock t;
    in.Raw(t, sizeof t);
    ResultValueBlock v;
    in.Doubles(v);
    if (!in.Ok())
        return false;
    kind = k;
    std::memcpy(texts, t, sizeof texts);
    std::memcpy(values, v, sizeof values);
    return true;
}

void CResultRecord::Write(ClassicWriter& out) const
{
    out.Int(kind);
    out.Raw(texts, sizeof texts);
    out.Doubles(values);
}

void CResultRecord::GetOutlineSize(COutSize& size) const
{
    size.Values = {values[90], values[91], values[92]};
}

bool CResultRecord::operator==(const CResultRecord& other) const
{
    return kind == other.kind && std::memcmp(texts, other.texts, sizeof texts) == 0 &&
           std::memcmp(values, other.values, sizeof values) == 0;
}

int CCalResult::Append(const ResultTextBlock& texts, const ResultValueBlock& values, int kind)
{
    auto record = std::make_unique<CResultRecord>();
    std::memcpy(record->texts, texts, sizeof record->texts);
    std::memcpy(record->values, values, sizeof record->values);
    record->kind = kind;
    // release hands the record to the owning list, which deletes it on Clear, Delete or its own
    // destruction.
    return Add(record.release());
}

void CCalResult::CopyFrom(const CCalResult& source)
{
    if (this == &source)
        return;
    Clear();
    AppendFrom(source);
}

void CCalResult::AppendFrom(const CCalResult& source)
{
    // Get moves the source's cursor, hence the const_cast; a null entry is skipped.
    auto& list = const_cast<CCalResult&>(source);
    const int n = list.Count();  // appending to itself copies what was there
    for (int i = 0; i < n; ++i)
        if (CResultRecord* r = list.Get(i))
            Append(*r);
}

CCalResult& TheCalResult()
{
    // Created on first use and kept for the whole process.
    static CCalResult instance;
    return instance;
}

} // namespace classic
