/*
 * Compiles a folder of JSON catalogue sources into table specs, and those specs into file bytes.
 * ReadCatalogueSources walks every entry of Slots. For each one it parses the schema file
 * NAME.json: ReadFields expands and checks its field list, and ReadRows appends any rows it has.
 * Then each .json file in a NAME subfolder, in sorted path order, adds more rows to the same
 * table. Any bad input throws platform::Exception prefixed with the file path, so the first error
 * stops the run. BuildCatalogueFiles then writes each output file's slots with WriteTable, in the
 * order Files lists them.
 */
#include "tools/catalogue/CatalogueSources.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Exception.h"
#include "platform/base/SafeFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace catalogue {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Every error in this file goes through here, so each message starts with the path of the file at
// fault; it never returns.
[[noreturn]] void Fail(const fs::path& file, const std::string& why)
{
    throw platform::Exception(file.string() + ": " + why);
}

// The whole text is read first, then parsed with exceptions on and comments allowed. A read
// failure, or any json::exception from the parser, becomes a Fail that keeps the parser's message
// as the reason.
json ParseFile(const fs::path& file)
{
    std::string text;
    if (!platform::ReadWholeFile(file.string(), text))
        Fail(file, "cannot be read");
    try {
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        Fail(file, e.what());
    }
}

// An integer is passed through as a raw code without range checks. A string must be one of the
// four names, mapped to the CT_ constants. Anything else, including an unknown name, fails and
// names the field.
int TypeCode(const json& v, const fs::path& file, const std::string& field)
{
    if (v.is_number_integer())
        return v.get<int>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "text") return CT_TEXT;
        if (s == "double") return CT_DOUBLE;
        if (s == "int") return CT_INT;
        if (s == "float") return CT_FLOAT;
    }
    Fail(file, "field \"" + field + "\": type must be text, double, int, float or a code number");
}

void ReadFields(const json& doc, const fs::path& file, TableSpec& table)
{
    // headerVersion is optional; when it is absent, the table keeps whatever default TableSpec
    // gives it.
    if (doc.contains("headerVersion"))
        table.headerVersion = doc["headerVersion"].get<int>();
    if (!doc.contains("fields") || !doc["fields"].is_array())
        Fail(file, "needs a \"fields\" array");
    for (const json& f : doc["fields"]) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string())
            Fail(file, "every field needs a \"name\"");
        const std::string name = f["name"].get<std::string>();
        // Only these five properties are accepted, so a misspelt key fails instead of being
        // silently ignored.
        for (const auto& [key, value] : f.items())
            if (key != "name" && key != "type" && key != "storage" && key != "count" && key != "numbered")
                Fail(file, "field \"" + name + "\": unknown property \"" + key + "\"");
        FieldSpec spec;
        // Defaults: the type is text, the storage follows the type, and the count is 1. For
        // example {"name":"X","type":"float"} gives type and storage CT_FLOAT with count 1.
        spec.type = f.contains("type") ? TypeCode(f["type"], file, name) : CT_TEXT;
        spec.storage = f.contains("storage") ? TypeCode(f["storage"], file, name) : spec.type;
        spec.count = f.contains("count") ? f["count"].get<int>() : 1;
        const int numbered = f.contains("numbered") ? f["numbered"].get<int>() : 0;
        // A positive "numbered" value expands one entry into several fields by replacing only the
        // first {n}. For example "Line{n}" with numbered 3 gives Line1, Line2 and Line3, sharing
        // one type, storage and count. Zero or a negative value keeps the name exactly as written.
        if (numbered > 0) {
            const std::size_t at = name.find("{n}");
            if (at == std::string::npos)
                Fail(file, "field \"" + name + "\": a numbered field needs {n} in its name");
            for (int i = 1; i <= numbered; ++i) {
                FieldSpec one = spec;
                one.name = name.substr(0, at) + std::to_string(i) + name.substr(at + 3);
                table.fields.push_back(one);
            }
        } else {
            spec.name = name;
            table.fields.push_back(spec);
        }
    }
    // The check runs after numbered expansion, so a generated name that collides with a plain
    // field is caught as well.
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (table.fields[i].name == table.fields[j].name)
                Fail(file, "field \"" + table.fields[i].name + "\" declared twice");
}

// A count of zero or less yields no elements. Text storage yields empty strings, and storage codes
// from CT_DOUBLE to CT_FLOAT inclusive yield zeros. Any other storage code leaves both lists
// empty.
ValueSpec EmptyValue(const FieldSpec& f)
{
    ValueSpec v;
    const std::size_t n = f.count > 0 ? static_cast<std::size_t>(f.count) : 0;
    if (f.storage == CT_TEXT)
        v.texts.assign(n, std::string());
    else if (f.storage >= CT_DOUBLE && f.storage <= CT_FLOAT)
        v.numbers.assign(n, 0.0);
    return v;
}

// A scalar counts as one element and an array as its elements; the total must equal the count that
// EmptyValue sized. With count 3, [1,2,3] passes, while 5 fails as one element. Row numbers in
// messages are 1-based.
ValueSpec ReadValue(const json& v, const FieldSpec& f, const fs::path& file, std::size_t row)
{
    const auto where = [&] { return "row " + std::to_string(row + 1) + ", field \"" + f.name + "\": "; };
    ValueSpec out = EmptyValue(f);
    const std::size_t n = f.storage == CT_TEXT ? out.texts.size() : out.numbers.size();
    std::vector<const json*> elements;
    if (v.is_array()) {
        for (const json& e : v)
            elements.push_back(&e);
    } else {
        elements.push_back(&v);
    }
    if (elements.size() != n)
        Fail(file, where() + "expects " + std::to_string(n) + " element(s), has " + std::to_string(elements.size()));
    for (std::size_t i = 0; i < n; ++i) {
        const json& e = *elements[i];
        if (f.storage == CT_TEXT) {
            if (e.is_string())
                out.texts[i] = e.get<std::string>();
            else if (e.is_number())
                out.texts[i] = e.dump(); // a number written where the storage is text
            else
                Fail(file, where() + "expects text");
        } else {
            if (!e.is_number())
                Fail(file, where() + "expects a number");
            const double d = e.get<double>();
            if (!std::isfinite(d))
                Fail(file, where() + "expects a finite number");
            out.numbers[i] = d;
        }
    }
    return out;
}

// A document without "rows" leaves the table unchanged. Rows are appended after existing records,
// so the schema file's rows come first, followed by each row file's. The counter restarts at zero
// for every call, so row numbers in messages count within the file being read.
void ReadRows(const json& doc, const fs::path& file, TableSpec& table)
{
    if (!doc.contains("rows"))
        return;
    if (!doc["rows"].is_array())
        Fail(file, "\"rows\" must be an array");
    std::size_t row = 0;
    for (const json& r : doc["rows"]) {
        std::vector<ValueSpec> values;
        // An array row is positional and must give exactly one value per field, in field order.
        if (r.is_array()) {
            if (r.size() != table.fields.size())
                Fail(file, "row " + std::to_string(row + 1) + " lists " + std::to_string(r.size()) +
                               " values for " + std::to_string(table.fields.size()) + " fields");
            for (std::size_t i = 0; i < r.size(); ++i)
                values.push_back(ReadValue(r[i], table.fields[i], file, row));
        } else if (r.is_object()) {
            // Every key of an object row must name a declared field. Fields the row leaves out get
            // EmptyValue, so with fields A, B, C the row {"B":2} gives empty A, B = 2 and empty C.
            for (const auto& [key, value] : r.items()) {
                const bool known = std::any_of(table.fields.begin(), table.fields.end(),
                                               [&](const FieldSpec& f) { return f.name == key; });
                if (!known)
                    Fail(file, "row " + std::to_string(row + 1) + ": no field \"" + key + "\"");
            }
            for (const FieldSpec& f : table.fields)
                values.push_back(r.contains(f.name) ? ReadValue(r[f.name], f, file, row) : EmptyValue(f));
        } else {
            Fail(file, "row " + std::to_string(row + 1) + " must be an object or an array");
        }
        table.records.push_back(std::move(values));
        ++row;
    }
}

} // namespace

std::array<TableSpec, SlotCount> ReadCatalogueSources(const fs::path& folder)
{
    // Tables are indexed by each slot's own slot number, not by its position in Slots.
    std::array<TableSpec, SlotCount> tables;
    for (const SlotLayout& slot : Slots) {
        TableSpec& table = tables[slot.slot];
        const fs::path schema = folder / (std::string(slot.name) + ".json");
        if (!fs::exists(schema))
            Fail(schema, "missing (every slot needs its field list)");
        const json doc = ParseFile(schema);
        // Only these top-level keys are allowed. "slot", when present, must agree with the slot
        // being read.
        for (const auto& [key, value] : doc.items())
            if (key != "headerVersion" && key != "fields" && key != "rows" && key != "slot" && key != "about")
                Fail(schema, "unknown property \"" + key + "\"");
        if (doc.contains("slot") && doc["slot"].get<int>() != slot.slot)
            Fail(schema, "names slot " + std::to_string(doc["slot"].get<int>()) + ", expected " +
                             std::to_string(slot.slot));
        ReadFields(doc, schema, table);
        ReadRows(doc, schema, table);

        const fs::path rowsFolder = folder / std::string(slot.name);
        // The row folder is optional; entries that are not regular .json files are skipped.
        // Sorting gives a fixed row order, since directory_iterator's order is unspecified.
        if (fs::is_directory(rowsFolder)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(rowsFolder))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                const json rows = ParseFile(file);
                for (const auto& [key, value] : rows.items())
                    if (key != "rows" && key != "about")
                        Fail(file, "unknown property \"" + key + "\" (row files hold \"rows\" only)");
                ReadRows(rows, file, table);
            }
        }
    }
    return tables;
}

// Each output file gets its own writer. Its slot list is read until the first negative id. A
// WriteTable error is rethrown with the slot's name in front, so the message says which table
// failed.
std::array<std::string, FileCount> BuildCatalogueFiles(const std::array<TableSpec, SlotCount>& tables)
{
    std::array<std::string, FileCount> files;
    for (int f = 0; f < FileCount; ++f) {
        platform::ByteWriter out;
        for (int slot : Files[f].slotIds) {
            if (slot < 0)
                break;
            try {
                WriteTable(out, tables[slot]);
            } catch (const platform::Exception& e) {
                throw platform::Exception(std::string(Slots[slot].name) + ": " + e.Message());
            }
        }
        files[f] = out.Take();
    }
    return files;
}

} // namespace catalogue
