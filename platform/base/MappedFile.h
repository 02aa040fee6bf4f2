#pragma once
// A regular file's bytes mapped for reading, so that a large file is parsed where it lies instead of
// being copied first. Another program may cut the file short while it is mapped (a sync client, a
// copy over the file): the pages it cut off would fault their reader with a bus error and end the
// program. Here such a page reads as zeros instead, and the mapping tells that it lost pages, so
// that its reader can take what it parsed for damaged.
#include <cstddef>
#include <string_view>

namespace platform {

class MappedFile {
public:
    // Maps the first `size` bytes of the open file. No bytes when the system cannot map the file or
    // too many mappings are open at once: the caller then reads the file instead.
    MappedFile(int descriptor, std::size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const;
    // Whether a page was found cut off from the file (and read as zeros) so far.
    bool LostPages() const;

private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;
};

} // namespace platform
