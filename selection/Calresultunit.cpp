/*
 * Holds the scratch candidate blocks, converts the fixed text fields between their CP936 bytes and
 * UTF-8, copies candidate records, reads and writes their stored form and keeps the global
 * candidate list. The stored form is kind, then the text block, then the value block; the score is
 * never stored, and records built by the list's copying operations start with a score of 0.
 * Engines clear the scratch blocks, fill them and pass them to AddFromParts, which copies them
 * into a new record the list owns.
 */
#include "selection/Calresultunit.h"

#include "platform/base/Encoding.h"

#include <algorithm>
#include <cstring>

// These checks hold the stored size at 4 + 2550 + 800 bytes, the amount Read requires in full.
static_assert(sizeof(double) == 8 && sizeof(std::int32_t) == 4);
static_assert(ResultRecordStoredSize == 3354);

ResultTextBlock ResultTexts{};
ResultValueBlock ResultValues{};

std::string ResultTextAt(const ResultTextBlock& texts, int index)
{
    if (index < 0 || index >= ResultTextCount)
        return {};
    const char* field = texts[index];
    // strnlen stops at 255, so a field without a zero byte is still read only within its own slot.
    return platform::Cp936ToUtf8(std::string_view(field, strnlen(field, ResultTextSize)));
}

void SetResultTextAt(ResultTextBlock& texts, int index, std::string_view utf8)
{
    if (index < 0 || index >= ResultTextCount)
        return;
    char* field = texts[index];
    // Plain ASCII that fits is its own CP936 form and needs no cut.
    if (utf8.size() < ResultTextSize &&
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::memcpy(field, utf8.data(), utf8.size());
        std::memset(field + utf8.size(), 0, ResultTextSize - utf8.size());
        return;
    }
    // Catalogue texts longer than a field are cut on a character boundary rather than spilling
    // into the next field.
    const std::string bytes = platform::Utf8ToCp936(platform::Cp936Truncate(utf8, ResultTextSize - 1));
    std::memset(field, 0, ResultTextSize);
    std::memcpy(field, bytes.data(), bytes.size());
}

void ClearScratchCandidate()
{
    std::memset(ResultTexts, 0, sizeof ResultTexts);
    std::memset(ResultValues, 0, sizeof ResultValues);
}

void CResultRecord::Assign(const CResultRecord& other)
{
    if (this == &other)
        return;
    score = other.score;
    kind = other.kind;
    std::memcpy(texts, other.texts, sizeof texts);
    std::memcpy(values, other.values, sizeof values);
}

bool CResultRecord::Write(std::FILE* file) const
{
    if (!file)
        return false;
    const bool kindOk = std::fwrite(&kind, sizeof kind, 1, file) == 1;
    const bool textsOk = kindOk && std::fwrite(texts, sizeof texts, 1, file) == 1;
    return textsOk && std::fwrite(values, sizeof values, 1, file) == 1;
}

void CResultRecord::Write(platform::ByteWriter& out) const
{
    out.WriteInt32(kind);
    out.WriteBytes(texts, sizeof texts);
    out.WriteBytes(values, sizeof values);
}

bool CResultRecord::Read(std::FILE* file)
{
    if (!file)
        return false;
    // The whole stored form goes into a local buffer before any member changes, which is how a
    // short read leaves the record untouched.
    char bytes[ResultRecordStoredSize];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    platform::ByteReader in(std::string_view(bytes, sizeof bytes));
    return Read(in);
}

bool CResultRecord::Read(platform::ByteReader& in)
{
    // Checking the full size up front lets the three reads below go unchecked.
    if (in.Remaining() < ResultRecordStoredSize)
        return false;
    in.ReadInt32(kind);
    in.ReadBytes(texts, sizeof texts);
    in.ReadBytes(values, sizeof values);
    return true;
}

namespace {

CResultRecord* CopyOf(const CResultRecord& source)
{
    auto* record = new CResultRecord;
    record->kind = source.kind;
    std::memcpy(record->texts, source.texts, sizeof record->texts);
    std::memcpy(record->values, source.values, sizeof record->values);
    return record;
}

} // namespace

int CCalResult::AddFromParts(const ResultTextBlock& texts, const ResultValueBlock& values, int kind)
{
    auto* record = new CResultRecord;
    record->kind = kind;
    std::memcpy(record->texts, texts, sizeof record->texts);
    std::memcpy(record->values, values, sizeof record->values);
    return list_.Add(record);
}

int CCalResult::AddCopy(const CResultRecord& record)
{
    return list_.Add(CopyOf(record));
}

void CCalResult::CopyFrom(const CCalResult& other)
{
    // Without this check Clear would empty the source before anything was copied.
    if (this == &other)
        return;
    Clear();
    AppendFrom(other);
}

void CCalResult::AppendFrom(const CCalResult& other)
{
    // Appending a list to itself copies the records it held when the call began.
    const int count = other.GetCount();
    for (int i = 0; i < count; ++i)
        list_.Add(CopyOf(*other.list_.Get(i)));
}

CCalResult& GlobalCalResult()
{
    // Created on the first call and shared by every caller after it.
    static CCalResult list;
    return list;
}
