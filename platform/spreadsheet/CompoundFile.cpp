/*
 * Reads one named stream out of a compound file held in memory. The Container constructor checks
 * the header, gathers the FAT from the header's list and the DIFAT chain, and follows the
 * directory's chain. Find then walks the root storage's entries for a stream of that name. Streams
 * below the header's cutoff are copied from the mini stream. The mini stream and mini FAT are
 * loaded on the first such read and kept after that. Each call of ReadCompoundStream builds a new
 * Container over the caller's bytes, which must outlive it.
 */
#include "platform/spreadsheet/CompoundFile.h"

#include "platform/base/Exception.h"
#include "platform/spreadsheet/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::spreadsheet {
namespace {

// kEndOfChain closes a sector chain, kMaxRegular is the highest real sector number, and kNoEntry
// marks an absent sibling or child in the directory.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kEntryBytes = 128;
constexpr std::uint8_t kStreamEntry = 2;

// `detail`: the Chinese text of what is damaged.
[[noreturn]] void Damaged(const char* detail)
{
    throw Exception(FileDamagedCause(UserText(detail)));
}

std::uint32_t U32(std::string_view bytes, std::size_t offset)
{
    // The check is written as a subtraction so that an offset near SIZE_MAX cannot wrap around
    // when 4 is added.
    if (offset > bytes.size() || bytes.size() - offset < 4) Damaged("某个结构超出文件末尾");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    // The top byte is widened first because shifting an int-promoted byte left by 24 could reach
    // the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(std::string_view bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 2) Damaged("某个结构超出文件末尾");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

class Container {
public:
    explicit Container(std::string_view file) : file_(file)
    {
        if (file.size() < 512 || std::memcmp(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            Damaged("没有复合文件头");
        const std::uint16_t shift = U16(file, 30);
        if (shift != 9 && shift != 12) Damaged("扇区大小错误");
        // Shift 9 gives 512-byte sectors and shift 12 gives 4096-byte sectors.
        sectorSize_ = std::size_t{1} << shift;
        const std::uint16_t miniShift = U16(file, 32);
        if (miniShift != 6) Damaged("小扇区大小错误");
        miniCutoff_ = U32(file, 56);
        // The header fills the first sector, and a partial last sector counts. For a 1512-byte
        // file with 512-byte sectors, (1512 - 512 + 511) / 512 = 2. The min keeps a file shorter
        // than 4096 bytes from underflowing.
        sectorCount_ = (file.size() - std::min(file.size(), sectorSize_) + sectorSize_ - 1) / sectorSize_;

        // The FAT's own sectors: 109 in the header, then a chain of DIFAT sectors.
        const std::uint32_t fatSectors = U32(file, 44);
        // Bounding the FAT size by the sector count keeps a bad count from growing fatList without
        // end.
        if (fatSectors > sectorCount_) Damaged("FAT 大小错误");
        std::vector<std::uint32_t> fatList;
        for (std::uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(file, 76 + 4 * i));
        std::uint32_t difat = U32(file, 68);
        // The last slot of each DIFAT sector holds the next DIFAT sector, so a 512-byte sector
        // gives 127 FAT sector numbers.
        const std::size_t perDifat = sectorSize_ / 4 - 1;
        for (std::size_t steps = 0; fatList.size() < fatSectors; ++steps) {
            // The step bound ends a looping DIFAT chain, and an end mark before enough numbers are
            // read is damage.
            if (difat > kMaxRegular || steps > sectorCount_) Damaged("DIFAT 链错误");
            const std::size_t base = SectorOffset(difat);
            for (std::size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
                fatList.push_back(U32(file, base + 4 * i));
            difat = U32(file, base + 4 * perDifat);
        }
        for (std::uint32_t s : fatList) {
            const std::size_t base = SectorOffset(s);
            for (std::size_t i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(U32(file, base + 4 * i));
        }
        // The directory starts at the sector in header offset 48 and runs to its end mark.
        directory_ = Chain(fat_, U32(file, 48), SIZE_MAX, false);
    }

    bool Find(std::string_view name, std::string& stream)
    {
        // The entries a storage holds form a tree through their left and right siblings, whose
        // top is the storage's child; the root storage is the first entry.
        const std::size_t entries = directory_.size() / kEntryBytes;
        if (entries == 0) Damaged("没有根目录项");
        std::vector<bool> seen(entries, false);
        // The root is marked seen, so a sibling link back to it is refused as damage.
        seen[0] = true;
        std::vector<std::uint32_t> pending{U32(directory_, 76)};
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry) continue;
            // The seen flags also stop a cycle among siblings from looping.
            if (id >= entries || seen[id]) Damaged("目录树错误");
            seen[id] = true;
            const std::size_t off = id * kEntryBytes;
            // Only left and right siblings are followed, never a storage's child, so the search
            // stays among the root's own entries.
            pending.push_back(U32(directory_, off + 68));
            pending.push_back(U32(directory_, off + 72));
            if (static_cast<std::uint8_t>(directory_[off + 66]) == kStreamEntry && NameIs(off, name)) {
                stream = EntryStream(off);
                return true;
            }
        }
        return false;
    }

private:
    // The name of the directory entry at `off` is `name` (ASCII), compared without case.
    bool NameIs(std::size_t off, std::string_view name) const
    {
        // The length field counts UTF-16 bytes including the terminator, so "Book" must show (4 +
        // 1) * 2 = 10.
        if (U16(directory_, off + 64) != (name.size() + 1) * 2) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t ch = U16(directory_, off + 2 * i);
            // Non-ASCII characters never match, so tolower only sees ASCII values.
            if (ch >= 128 || std::tolower(ch) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
        }
        return true;
    }

    std::string EntryStream(std::size_t off)
    {
        const std::uint32_t start = U32(directory_, off + 116);
        // The high 32 bits of the size count only with 4096-byte sectors; with 512-byte sectors
        // they are ignored.
        const std::uint64_t size = U32(directory_, off + 120)
                                   | (sectorSize_ == 512 ? 0 : static_cast<std::uint64_t>(U32(directory_, off + 124)) << 32);
        // Checking against the file size before the cast bounds every later chain read.
        if (size > file_.size()) Damaged("某个流大于文件");
        if (size < miniCutoff_)
            return MiniStream(start, static_cast<std::size_t>(size));
        return Chain(fat_, start, static_cast<std::size_t>(size), false);
    }

    std::size_t SectorOffset(std::uint32_t sector) const
    {
        if (sector >= sectorCount_) Damaged("某个扇区号超出文件");
        // Sector n lies after the header sector: with 512-byte sectors, sector 0 is at 512 and
        // sector 3 at 2048.
        return sectorSize_ * (std::size_t{sector} + 1);
    }

    // Follows a chain of the FAT (or of the mini FAT over the mini stream) for size bytes
    // (SIZE_MAX: to the end of the chain). Every step is bounded by the number of sectors.
    std::string Chain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::size_t size, bool mini)
    {
        const std::size_t unit = mini ? 64 : sectorSize_;
        const std::string_view source = mini ? std::string_view(miniStream_) : file_;
        std::string out;
        std::vector<bool> visited(table.size(), false);
        std::uint32_t s = start;
        while (out.size() < size) {
            // SIZE_MAX asks for the whole chain up to its end mark. With a known size, the mark is
            // checked below like any other sector number.
            if (s == kEndOfChain && size == SIZE_MAX) break;
            // Each sector is taken at most once, so a looping chain is refused instead of read
            // forever.
            if (s >= table.size() || visited[s]) Damaged("扇区链错误");
            visited[s] = true;
            const std::size_t offset = mini ? std::size_t{s} * 64 : SectorOffset(s);
            if (offset >= source.size()) Damaged("某个扇区位于文件之外");
            // The last piece may be short, either because the stream's size is reached or because
            // the source ends.
            const std::size_t take = std::min({unit, source.size() - offset, size - out.size()});
            out.append(source.substr(offset, take));
            s = table[s];
        }
        return out;
    }

    std::string MiniStream(std::uint32_t start, std::size_t size)
    {
        // An empty stream returns before the mini stream is ever loaded.
        if (size == 0) return {};
        if (!miniLoaded_) {
            const std::string_view root(directory_.data(), std::min<std::size_t>(128, directory_.size()));
            if (root.size() < 128) Damaged("没有根目录项");
            // The root entry's start sector, at offset 116, begins the mini stream inside the
            // regular FAT.
            miniStream_ = Chain(fat_, U32(root, 116), SIZE_MAX, false);
            // The mini FAT's first sector is at header offset 60. Trailing bytes that do not make
            // a whole entry are dropped below.
            const std::string miniFat = Chain(fat_, U32(file_, 60), SIZE_MAX, false);
            for (std::size_t i = 0; i + 4 <= miniFat.size(); i += 4)
                miniFat_.push_back(U32(miniFat, i));
            miniLoaded_ = true;
        }
        // Mini sectors are 64 bytes and sit at s * 64 within the loaded mini stream.
        return Chain(miniFat_, start, size, true);
    }

    std::string_view file_;
    std::size_t sectorSize_ = 512;
    std::size_t sectorCount_ = 0;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::string directory_;
    bool miniLoaded_ = false;
    std::string miniStream_;
    std::vector<std::uint32_t> miniFat_;
};

} // namespace

bool ReadCompoundStream(std::string_view file, std::string_view name, std::string& stream)
{
    Container container(file);
    return container.Find(name, stream);
}

} // namespace platform::spreadsheet
