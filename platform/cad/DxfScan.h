#pragma once
// The first pass over a drawing file: what kind of file it is, and for an ASCII DXF a checked copy
// of its group pairs that the DXF reader can take without running past its own buffers.
#include "platform/base/UserText.h"
#include "platform/cad/DxfLimits.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cadimage {

enum class FileKind { AsciiDxf, BinaryDxf, Dwg, Unknown };

// Decided by the content, whatever the file's extension.
FileKind DetectFileKind(std::string_view bytes);

// The reader reads a value line into a buffer of its own: a longer value (a text of many escaped
// characters, a long name) is kept aside, and its pair holds this mark and the value's index.
inline constexpr char kAsideMark = '\x01';

struct ScannedDxf {
    std::string pairs;                       // "code\nvalue\n" for every kept pair, ending with 0/EOF
    std::vector<std::string> asideValues;    // values too long for the reader's line, by index
    std::vector<std::string> dimensionBlocks; // block name of each dimension the reader reports, in order
    std::size_t pairCount = 0;
    std::size_t recordCount = 0;              // pairs of group code 0, each starting a record
    std::size_t readerRecordBytes = 0;        // the most the reader holds for one record's items
    // Records of the ENTITIES section that make one shape each in model space: how many entities
    // the drawing's own list is likely to take (a guess: the reader may still leave some out).
    std::size_t modelShapeRecords = 0;

    // What the copy holds in memory.
    std::size_t Bytes() const;
};

// The number of a checked pair's value: a real as the scan read it, an integer as the reader takes
// it (the digits before any point); 0 for a value that is no number.
double CheckedReal(std::string_view value);
long CheckedInteger(std::string_view value);

// Whether the whole of `text` is a number as std::from_chars reads it, and the number: a plain
// decimal of at most fifteen digits, most of a drawing's numbers, is read without from_chars.
bool WholeNumber(std::string_view text, double& number);

// The value the reader was handed for a pair: the value itself, or the one kept aside for it.
const std::string& WholeValue(const ScannedDxf& scanned, const std::string& value);

// Checks every pair: a group code that is a number of the known range, a value without NUL,
// numbers where the code calls for a number (finite), counts that a reader allocates from within
// bounds and no larger than the items that follow them (a larger count is cut to the items there),
// and the closing "EOF". False with a reason for a damaged or truncated file, and false with no
// reason at the first record after `*stop` was set.
bool ScanAsciiDxf(std::string_view bytes, ScannedDxf& out, platform::UserText& error,
                  const std::atomic<bool>* stop = nullptr);
// The same, the pairs written over the file's own bytes, which are consumed: a large drawing is
// held once while it is read, not twice.
bool ScanAsciiDxf(std::string&& bytes, ScannedDxf& out, platform::UserText& error,
                  const std::atomic<bool>* stop = nullptr);

} // namespace cadimage
