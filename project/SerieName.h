#pragma once
// One ticked series of a selection item with its ticked models; no model names stands for every
// model of the series.
#include "common/MyList.h"
#include "platform/base/ByteStream.h"

#include <string>

namespace project {
class RecordWriter;
}

class SerieName {
public:
    std::string name;
    CMyList_S<std::string> modelNames;

    // The series record: the name, the model count, the model names.
    void Write(project::RecordWriter& out) const;
    bool Read(platform::ByteReader& in);

    // The series as the selection driver reads it: "name;" without models, else "name[models]".
    std::string GetText() const;
    // Every model name followed by a comma.
    std::string GetModelsText() const;
};
