#pragma once
// The pieces every record of the project file is made of: texts as an int32 length and their
// code-page-936 bytes (a length of 0 or less is the empty text), and text-to-text maps as a count
// followed by key and value texts in key order. Texts are UTF-8 in memory; the conversion is
// lossless, so a file read and written again keeps its bytes.
//
// The readers never read past the end: a length or count that the bytes left cannot hold fails.
//
// Every text is written with the caption of its field: a writer with a collector checks instead of
// writing texts, noting each text the code page cannot hold, so the check before a save sees every
// text the file receives.
#include "common/MyList.h"
#include "common/UnstorableTexts.h"
#include "platform/base/ByteStream.h"

#include <string>
#include <string_view>

namespace project {

// The bytes of project records; with a collector, only the texts among them the file cannot hold
// (it keeps no bytes).
class RecordWriter : public platform::ByteWriter {
public:
    explicit RecordWriter(UnstorableTextCollector* collector = nullptr)
        : platform::ByteWriter(collector ? Keep::Nothing : Keep::Bytes), collector_(collector)
    {
    }

    // The texts written next belong to the item of that number.
    void BeginItem(int number)
    {
        if (collector_)
            collector_->BeginItem(number);
    }
    UnstorableTextCollector* Collector() const { return collector_; }

private:
    UnstorableTextCollector* collector_;
};

// Whether a text is a field of its own or repeats the item's other fields (as its display texts do):
// a repeated text is named in the save question only where no field holds it.
enum class TextRole { Field, CopyOfFields };

// `field` is the caption the save question shows (untranslated).
void WriteText(RecordWriter& out, const char* field, std::string_view utf8, TextRole role = TextRole::Field);
bool ReadText(platform::ByteReader& in, std::string& utf8);
// Reads a text and drops it.
bool SkipText(platform::ByteReader& in);

using TextMap = CMyMap<std::string, std::string>;

void WriteTextMap(RecordWriter& out, const char* field, const TextMap& map, TextRole role = TextRole::Field);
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
