#pragma once
// The pieces every record of the project file is made of: texts as an int32 length and their
// code-page-936 bytes (a length of 0 or less is the empty text), and text-to-text maps as a count
// followed by key and value texts in key order. Texts are UTF-8 in memory; the conversion is
// lossless, so a file read and written again keeps its bytes.
//
// The readers never read past the end: a length or count that the bytes left cannot hold fails.
#include "common/MyList.h"
#include "platform/base/ByteStream.h"

#include <string>
#include <string_view>

namespace project {

void WriteText(platform::ByteWriter& out, std::string_view utf8);
bool ReadText(platform::ByteReader& in, std::string& utf8);
// Reads a text and drops it.
bool SkipText(platform::ByteReader& in);

using TextMap = CMyMap<std::string, std::string>;

void WriteTextMap(platform::ByteWriter& out, const TextMap& map);
// Adds every entry read to the map (a key read again overwrites the earlier value).
bool ReadTextMapInto(platform::ByteReader& in, TextMap& map);
// Reads a map and drops it.
bool SkipTextMap(platform::ByteReader& in);

// True when a count read from a file can be met by the bytes left, each element taking at least
// minBytes; a negative count is refused.
bool CountFits(const platform::ByteReader& in, std::int32_t count, std::size_t minBytes);

// An index read from a file: a value outside 0 .. limit-1 counts as 0.
inline std::int32_t IndexInRange(std::int32_t value, std::int32_t limit)
{
    return value >= 0 && value < limit ? value : 0;
}

} // namespace project
