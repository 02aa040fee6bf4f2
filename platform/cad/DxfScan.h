#pragma once
// The first pass over a drawing file: what kind of file it is, and for an ASCII DXF a checked copy
// of its group pairs that the DXF reader can take without running past its own buffers.
#include "platform/base/UserText.h"
#include "platform/cad/DxfLimits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cadimage {

enum class FileKind { AsciiDxf, BinaryDxf, Dwg, Unknown };

// Decided by the content, whatever the file's extension.
FileKind DetectFileKind(std::string_view bytes);

struct ScannedDxf {
    std::string pairs;                       // "code\nvalue\n" for every kept pair, ending with 0/EOF
    std::vector<std::string> dimensionBlocks; // block name of each dimension the reader reports, in order
    std::size_t pairCount = 0;
    std::size_t recordCount = 0;              // pairs of group code 0, each starting a record
};

// Checks every pair: a group code that is a number of the known range, a value line of at most
// 1000 bytes, numbers where the code calls for a number (finite), counts that a reader allocates
// from within bounds, and the closing "EOF". False with a reason for a damaged or truncated file.
bool ScanAsciiDxf(std::string_view bytes, ScannedDxf& out, platform::UserText& error);

} // namespace cadimage
