/*
 * Turns a TableSpec into the byte stream the table loader reads, and builds a TableSpec back from
 * a loaded table. WriteTable emits the optional header, the field declarations, the record count,
 * then each record's values field by field. Each value is checked just before it is written, so an
 * exception can arise after earlier parts of the table are already written. DescribeTable copies
 * declarations and elements from a CMyTable, so writing its result reproduces that table.
 */
#include "common/catalogue/CatalogueWriter.h"

#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace catalogue {

namespace {

// Record numbers in messages count from 1.
[[noreturn]] void Refuse(const std::string& field, std::size_t record, const std::string& why)
{
    throw platform::Exception("catalogue table: field \"" + field + "\" of record " + std::to_string(record + 1) +
                              ": " + why);
}

// Converting back and comparing catches any character that CP936 would lose. The length limit
// matches the loader, which reads each text length as a signed 32-bit count.
void WriteText(platform::ByteWriter& out, const std::string& utf8, const std::string& field, std::size_t record)
{
    const std::string bytes = platform::Utf8ToCp936(utf8);
    if (platform::Cp936ToUtf8(bytes) != utf8)
        Refuse(field, record, "text \"" + utf8 + "\" has characters that code page 936 cannot hold");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Refuse(field, record, "text too long");
    out.WritePrefixedRaw(bytes);
}

} // namespace

void WriteTable(platform::ByteWriter& out, const TableSpec& table)
{
    // Version 0 writes no header at all; the loader detects this by the missing five-byte magic
    // and then reads the field count first.
    if (table.headerVersion >= 1) {
        out.WriteRaw(std::string_view("HBDA\0", 5));
        out.WriteInt32(table.headerVersion);
    } else if (table.headerVersion < 0) {
        throw platform::Exception("catalogue table: header version below 0");
    }
    // Holds the storage code that fixes each field's element layout: the declared type under
    // version 0, as the loader assumes there.
    std::vector<int> storage;
    out.WriteInt32(static_cast<std::int32_t>(table.fields.size()));
    for (const FieldSpec& f : table.fields) {
        if (table.headerVersion == 0 && f.storage != f.type)
            throw platform::Exception("catalogue table: field \"" + f.name +
                                      "\" stored unlike its type needs header version 1");
        const std::string name = platform::Utf8ToCp936(f.name);
        if (platform::Cp936ToUtf8(name) != f.name)
            throw platform::Exception("catalogue table: field name \"" + f.name + "\" is not code page 936");
        out.WritePrefixedRaw(name);
        // Same order CMyField::Read expects: name, type and count, then storage only when there is
        // a header.
        out.WriteInt32(f.type);
        out.WriteInt32(f.count);
        if (table.headerVersion >= 1)
            out.WriteInt32(f.storage);
        storage.push_back(table.headerVersion >= 1 ? f.storage : f.type);
    }
    out.WriteInt32(static_cast<std::int32_t>(table.records.size()));
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        const auto& values = table.records[r];
        if (values.size() != table.fields.size())
            throw platform::Exception("catalogue table: record " + std::to_string(r + 1) + " has " +
                                      std::to_string(values.size()) + " values for " +
                                      std::to_string(table.fields.size()) + " fields");
        for (std::size_t i = 0; i < values.size(); ++i) {
            const FieldSpec& f = table.fields[i];
            const ValueSpec& v = values[i];
            const int code = storage[i];
            // A negative count means no elements.
            const std::size_t n = f.count > 0 ? static_cast<std::size_t>(f.count) : 0;
            // Unknown storage codes carry no bytes, so their values must be empty. Example: a
            // CT_DOUBLE field with count 3 needs exactly three numbers and no texts.
            const bool known = code >= CT_TEXT && code <= CT_FLOAT;
            const std::size_t given = code == CT_TEXT ? v.texts.size() : v.numbers.size();
            if ((known && given != n) || (!known && (!v.texts.empty() || !v.numbers.empty())) ||
                (code == CT_TEXT && !v.numbers.empty()) || (code != CT_TEXT && !v.texts.empty()))
                Refuse(f.name, r, "expects " + std::to_string(known ? n : 0) + " elements of its storage kind");
            switch (code) {
            case CT_TEXT:
                for (const std::string& t : v.texts)
                    WriteText(out, t, f.name, r);
                break;
            case CT_DOUBLE:
                for (double d : v.numbers)
                    out.WriteDouble(d);
                break;
            case CT_FLOAT:
                for (double d : v.numbers)
                    out.WriteFloat(static_cast<float>(d));
                break;
            case CT_INT:
                for (double d : v.numbers) {
                    // Refuses 2.5, 3e9 and NaN, the last because NaN never equals its own
                    // truncation.
                    if (!(d == std::trunc(d) && d >= std::numeric_limits<std::int32_t>::min() &&
                          d <= std::numeric_limits<std::int32_t>::max()))
                        Refuse(f.name, r, "integer element is not a whole 32-bit number");
                    out.WriteInt32(static_cast<std::int32_t>(d));
                }
                break;
            default:
                break;
            }
        }
    }
}

TableSpec DescribeTable(const CMyTable& table)
{
    TableSpec spec;
    // Keeping the version keeps or omits the header exactly as it was read.
    spec.headerVersion = table.HeaderVersion();
    for (int i = 0; i < table.FieldCount(); ++i) {
        const CMyField* f = table.FieldAt(i);
        spec.fields.push_back({f->name, f->type, f->count, f->storage});
    }
    for (int r = 0; r < table.RecordCount(); ++r) {
        const CMyRecord* rec = table.RecordAt(r);
        std::vector<ValueSpec> values;
        for (int i = 0; i < table.FieldCount(); ++i) {
            const CMyValue v = rec->Value(*table.FieldAt(i));
            ValueSpec out;
            for (int e = 0; e < v.Count(); ++e) {
                // Elements of an unknown storage are skipped, which leaves the empty ValueSpec
                // that WriteTable demands.
                if (v.Storage() == CT_TEXT)
                    out.texts.emplace_back(v.TextAt(e));
                else if (v.Storage() >= CT_DOUBLE && v.Storage() <= CT_FLOAT)
                    out.numbers.push_back(v.NumberAt(e));
            }
            values.push_back(std::move(out));
        }
        spec.records.push_back(std::move(values));
    }
    return spec;
}

} // namespace catalogue
