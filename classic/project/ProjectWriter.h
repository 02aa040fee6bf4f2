#pragma once
// The writer of Norvo's project file. Every text is written with the caption of its field. With a
// collector the writer checks instead of writing: it notes each text the file cannot hold (a
// character code page 936 lacks, a NUL), so the check before a save sees every text the file
// receives, and keeps no bytes. The collector is made for the file's texts (NulInFileTexts).
#include "classic/catalogue/ClassicStream.h"
#include "common/UnstorableTexts.h"

#include <string_view>

namespace classic {

// Whether a text is a field of its own or repeats the item's other fields (as its key values do):
// a repeated text is named in the save question only where no field holds it.
enum class TextRole { Field, CopyOfFields };

class ProjectWriter : public ClassicWriter {
public:
    explicit ProjectWriter(UnstorableTextCollector* collector = nullptr)
        : ClassicWriter(collector ? platform::ByteWriter::Keep::Nothing : platform::ByteWriter::Keep::Bytes),
          collector_(collector)
    {
    }

    // The texts written next belong to the item of that number.
    void BeginItem(int number);
    // `field` is the caption the save question shows (untranslated). Hides the writer's text
    // without a caption, so no text of the file goes unchecked.
    void Text(const char* field, std::string_view utf8, TextRole role = TextRole::Field);

private:
    UnstorableTextCollector* collector_;
};

} // namespace classic
