#pragma once
// Large buffers that are filled once from start to end (a file read whole, a drawing's entity list)
// are backed by the kernel a page at a time as they are first written: for a buffer of 100 MB that
// is some 25,000 faults of a few microseconds each, as much as reading a plain drawing costs. Asked
// to, the kernel backs such a buffer with pages of 2 MB instead.
#include <cstddef>

namespace platform {

// Asks for large pages behind the whole 2 MB pages within [data, data + bytes); a buffer of less
// than two such pages, or a system that does not have them, is left as it is. Call it before the
// buffer is first written: pages already backed stay as they are.
void AdviseLargePages(const void* data, std::size_t bytes);

} // namespace platform
