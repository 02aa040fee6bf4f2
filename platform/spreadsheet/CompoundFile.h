#pragma once
// Streams of a compound file (the container of .xls workbooks), read from the file's bytes.
// Every sector number and chain is checked, so a damaged file fails with a message instead of
// reading out of bounds or looping.
#include <string>
#include <string_view>

namespace platform::spreadsheet {

// The stream of the given name (ASCII, compared without case) that the root storage holds itself;
// streams of the same name inside storages (embedded objects) are not it. False when there is no
// such stream; platform::Exception (with the cause only) when the
// container is damaged.
bool ReadCompoundStream(std::string_view file, std::string_view name, std::string& stream);

} // namespace platform::spreadsheet
