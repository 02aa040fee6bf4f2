/*
 * Writes and reads the texts and maps that records are made of. A writer without a collector
 * converts UTF-8 to code page 936 and writes the result with a length prefix. With a collector, it
 * writes nothing and passes each text to the collector according to its role. Readers return false
 * at the first read that falls short.
 */
#include "project/RecordText.h"

#include "platform/base/Encoding.h"

namespace project {

void WriteText(RecordWriter& out, const char* field, std::string_view utf8, TextRole role)
{
    UnstorableTextCollector* collector = out.Collector();
    if (!collector)
        out.WritePrefixedRaw(platform::Utf8ToCp936(utf8));
    else if (role == TextRole::Field)
        collector->Note(field, utf8);
    else
        collector->NoteCopy(field, utf8);
}

bool ReadText(platform::ByteReader& in, std::string& utf8)
{
    std::int32_t length;
    if (!in.ReadInt32(length))
        return false;
    if (length <= 0) {
        utf8.clear();
        return true;
    }
    std::string_view bytes;
    if (!in.ReadView(bytes, static_cast<std::size_t>(length)))
        return false;
    utf8 = platform::Cp936ToUtf8(bytes);
    return true;
}

bool SkipText(platform::ByteReader& in)
{
    std::int32_t length;
    if (!in.ReadInt32(length))
        return false;
    return length <= 0 || in.Skip(static_cast<std::size_t>(length));
}

void WriteTextMap(RecordWriter& out, const char* field, const TextMap& map, TextRole role)
{
    out.WriteInt32(map.Count());
    // Keys and values are written in the map's Items order, both with the same field caption and
    // role.
    for (const auto& [key, value] : map.Items()) {
        WriteText(out, field, key, role);
        WriteText(out, field, value, role);
    }
}

bool ReadTextMapInto(platform::ByteReader& in, TextMap& map)
{
    std::int32_t count;
    // Each entry takes at least 8 bytes, the two length prefixes.
    if (!in.ReadInt32(count) || !CountFits(in, count, 8))
        return false;
    std::string key, value;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadText(in, key) || !ReadText(in, value))
            return false;
        map.Add(key, value);
    }
    return true;
}

bool SkipTextMap(platform::ByteReader& in)
{
    std::int32_t count;
    if (!in.ReadInt32(count) || !CountFits(in, count, 8))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (!SkipText(in) || !SkipText(in))
            return false;
    return true;
}

bool CountFits(const platform::ByteReader& in, std::int32_t count, std::size_t minBytes)
{
    // Example: with 100 bytes left and minBytes 8, counts from 0 up to 12 pass. A minBytes of 0 is
    // treated as 1, which avoids a division by zero.
    return count >= 0 && static_cast<std::size_t>(count) <= in.Remaining() / (minBytes ? minBytes : 1);
}

} // namespace project
