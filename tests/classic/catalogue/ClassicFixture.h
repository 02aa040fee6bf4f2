#pragma once
// Small catalogues for the classic catalogue's tests: a byte builder that spells a layout field by
// field (independent of the catalogue's writer), record makers, and a scratch program folder that
// holds the seven files.
#include "classic/catalogue/ParaData.h"
#include "platform/base/Encoding.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace classic::test {

// Bytes as the file layouts spell them: little-endian int32 and doubles, length-prefixed CP936 texts.
class Layout {
public:
    Layout& I32(std::int32_t v) { return Put(&v, 4); }
    Layout& F64(double v) { return Put(&v, 8); }
    Layout& U8(std::uint8_t v) { return Put(&v, 1); }
    Layout& Text(std::string_view utf8)
    {
        const std::string raw = platform::Utf8ToCp936(utf8);
        I32(static_cast<std::int32_t>(raw.size()));
        bytes_ += raw;
        return *this;
    }
    Layout& RawText(std::string_view cp936)
    {
        I32(static_cast<std::int32_t>(cp936.size()));
        bytes_ += cp936;
        return *this;
    }
    Layout& F64s(const std::vector<double>& values)
    {
        for (double v : values)
            F64(v);
        return *this;
    }
    Layout& Zeros(std::size_t n)
    {
        bytes_.append(n, '\0');
        return *this;
    }
    Layout& Bytes(std::string_view raw)
    {
        bytes_ += raw;
        return *this;
    }
    Layout& Header(std::int32_t version = 100) { return Text("QNZDATA").I32(version); }
    const std::string& Str() const { return bytes_; }
    operator std::string() const { return bytes_; }

private:
    Layout& Put(const void* p, std::size_t n)
    {
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

template <typename T>
std::string BytesOf(const T& record)
{
    ClassicWriter out;
    record.WriteTo(out);
    return out.Take();
}

// A scratch program folder: files are written as "<folder>/Kestrane.<suffix>".
class CatalogueFolder {
public:
    std::string Path() const { return folder_.Path() + "Kestrane.par"; }
    std::string Write(ClassicFile file, const std::string& bytes) const
    {
        return folder_.Write(std::string("Kestrane") + std::string(FileSuffix(file)), bytes);
    }
    // A file with the header and a list body of the given count and records' bytes.
    std::string WriteList(ClassicFile file, int count, const std::string& records) const
    {
        return Write(file, Layout().Header().I32(count).Bytes(records));
    }
    const testsupport::TempFolder& Folder() const { return folder_; }

private:
    testsupport::TempFolder folder_;
};

inline std::string StagedCataloguePath() { return std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par"; }

} // namespace classic::test
