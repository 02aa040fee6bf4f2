#pragma once
// Writes catalogue tables in the exact layout CMyTable::Load reads: header version 0 (no header,
// storage equals the declared type) or 1 and above ("HBDA\0", the version, a storage code per
// field), every storage code. Texts are given in UTF-8 and written in CP936.
#include "common/catalogue/MyTable.h"
#include "platform/base/ByteStream.h"

#include <string>
#include <vector>

namespace catalogue {

struct FieldSpec {
    std::string name;
    int type = CT_TEXT;
    int count = 1;
    int storage = CT_TEXT; // ignored (taken as type) for header version 0
};

// One value: texts for text storage, numbers for numeric storage (converted to the storage's
// element kind on write); exactly max(count, 0) elements, none for an unknown storage code.
struct ValueSpec {
    std::vector<std::string> texts;
    std::vector<double> numbers;
};

struct TableSpec {
    int headerVersion = 1;
    std::vector<FieldSpec> fields;
    std::vector<std::vector<ValueSpec>> records; // one value per field, in field order
};

// Appends one table. Raises platform::Exception when the table cannot be written faithfully: a
// record with the wrong number of values or elements, an integer element that is not a whole
// int32, a text CP936 cannot hold, or a storage differing from the type under header version 0.
void WriteTable(platform::ByteWriter& out, const TableSpec& table);

// The description of a loaded table, so that writing it gives back the bytes it was read from
// (text elements stored with a negative length come back with length 0).
TableSpec DescribeTable(const CMyTable& table);

} // namespace catalogue
