// The large-page advice covers exactly the whole 2 MB pages inside a buffer: none of the memory
// around it, which may belong to other data, and nothing for buffers too small to hold a few.
// The kernel marks an advised range as a mapping of its own with the flag "hg" in
// /proc/self/smaps, which is what these tests read.
#include "platform/base/LargeBuffers.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

struct Range {
    std::uintptr_t begin = 0, end = 0;
    bool operator==(const Range&) const = default;
};

// The advised mappings that lie within [begin, end).
std::vector<Range> AdvisedWithin(std::uintptr_t begin, std::uintptr_t end)
{
    std::vector<Range> advised;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Range current;
    while (std::getline(smaps, line)) {
        // A mapping starts with "begin-end perms ...", in hexadecimal.
        const std::size_t dash = line.find('-');
        const std::size_t blank = line.find(' ');
        if (dash != std::string::npos && blank != std::string::npos && dash < blank &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            current.begin = std::stoull(line.substr(0, dash), nullptr, 16);
            current.end = std::stoull(line.substr(dash + 1, blank - dash - 1), nullptr, 16);
            continue;
        }
        if (line.rfind("VmFlags:", 0) != 0)
            continue;
        std::istringstream flags(line.substr(8));
        for (std::string flag; flags >> flag;)
            if (flag == "hg" && current.begin >= begin && current.end <= end)
                advised.push_back(current);
    }
    return advised;
}

// Anonymous memory of its own for one case, given back at the end.
class Mapping {
public:
    explicit Mapping(std::size_t bytes) : bytes_(bytes)
    {
        data_ = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~Mapping()
    {
        if (data_ != MAP_FAILED)
            ::munmap(data_, bytes_);
    }
    bool Mapped() const { return data_ != MAP_FAILED; }
    std::uintptr_t Begin() const { return reinterpret_cast<std::uintptr_t>(data_); }
    std::uintptr_t End() const { return Begin() + bytes_; }

private:
    std::size_t bytes_;
    void* data_;
};

std::uintptr_t RoundUp(std::uintptr_t p) { return (p + kLargePage - 1) & ~(kLargePage - 1); }

} // namespace

TEST(LargeBuffers, TheWholeLargePagesInsideABufferAreAdvisedAndNothingElse)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no large pages for ordinary memory";
    const struct {
        const char* what;
        std::uintptr_t offset;   // from a 2 MB boundary
        std::size_t bytes;
        std::size_t pages;       // whole large pages expected to be advised
    } cases[] = {
        {"a buffer on page boundaries", 0, 8 * kLargePage, 8},
        {"a buffer starting a byte past a boundary and ending a byte short of one", 1, 8 * kLargePage - 2, 6},
        {"a buffer starting a small page before a boundary", kLargePage - 4096, 6 * kLargePage, 5},
        {"a buffer of two large pages exactly", 0, 2 * kLargePage, 2},
        {"a buffer of two large pages, unaligned", 4096, 2 * kLargePage, 1},
        {"a buffer too small to be worth it", 0, 2 * kLargePage - 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer lies a large page or more inside its mapping, away from any other.
        Mapping mapping(c.bytes + 4 * kLargePage);
        ASSERT_TRUE(mapping.Mapped());
        const std::uintptr_t data = RoundUp(mapping.Begin() + 1) + c.offset;
        platform::AdviseLargePages(reinterpret_cast<const void*>(data), c.bytes);
        const std::vector<Range> advised = AdvisedWithin(mapping.Begin(), mapping.End());
        if (c.pages == 0) {
            EXPECT_TRUE(advised.empty());
            continue;
        }
        const Range expected{RoundUp(data), RoundUp(data) + c.pages * kLargePage};
        ASSERT_EQ(advised.size(), 1u);
        EXPECT_EQ(advised[0], expected);
        EXPECT_LE(advised[0].end, data + c.bytes);
    }
}
