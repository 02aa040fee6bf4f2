// The mutator of the workbook (.xlsx) targets. A package checks each part against its CRC-32, so
// nearly every change to a part's bytes would be refused as a damaged package before its XML is
// parsed. After libFuzzer's own mutation, every stored (uncompressed) part whose headers still agree
// gets the CRC-32 of its bytes as they now are, in its local header and its central directory entry:
// a change to a stored part's XML then reaches the XML reader. Deflated parts and broken headers are
// left as the mutation made them. The mutator is no code under test: it is built without the
// fuzzer's coverage and comparison hooks, which would cost as much as the reader's run.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::uint32_t Read16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t Read32(const std::uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
void Write32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kCentralHeaderBytes = 46;

// A central directory entry: the offset of the local header it names, and where it lies.
struct CentralEntry {
    std::uint32_t localHeader;
    std::uint8_t* at;
};

// The central directory entries in the order they lie, found in one pass: a part's entry is the
// first that names its local header. A mutation runs this on every input, so it looks at each byte
// once, not once a part.
std::vector<CentralEntry> CentralEntries(std::uint8_t* data, std::size_t size)
{
    std::vector<CentralEntry> entries;
    for (std::size_t at = 0; at + kCentralHeaderBytes <= size; ++at)
        if (Read32(data + at) == kCentralHeader)
            entries.push_back({Read32(data + at + 42), data + at});
    return entries;
}

void MendStoredPartChecksums(std::uint8_t* data, std::size_t size)
{
    const std::vector<CentralEntry> central = CentralEntries(data, size);
    for (std::size_t at = 0; at + kLocalHeaderBytes <= size; ++at) {
        if (Read32(data + at) != kLocalHeader)
            continue;
        const std::uint8_t* header = data + at;
        const std::uint32_t method = Read16(header + 8);
        const std::uint32_t stored = Read32(header + 18);
        const std::uint32_t length = Read32(header + 22);
        const std::size_t start = at + kLocalHeaderBytes + Read16(header + 26) + Read16(header + 28);
        if (method != 0 || stored != length || start > size || size - start < length)
            continue;
        const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data + start, length));
        Write32(data + at + 14, crc);
        const auto entry = std::find_if(central.begin(), central.end(),
                                        [at](const CentralEntry& e) { return e.localHeader == at; });
        if (entry != central.end())
            Write32(entry->at + 16, crc);
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int /*seed*/)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    MendStoredPartChecksums(data, size);
    return size;
}
