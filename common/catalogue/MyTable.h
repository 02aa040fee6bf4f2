#pragma once
// Norvo4's catalogue tables: self-describing binary tables read into read-only memory, with index
// trees over ";"-separated key lists and typed getters by field name.
//
// A table on disk is an optional "HBDA\0" + int32 header version, the field declarations and the
// records (see CatalogueWriter.h for the exact inverse). Texts are CP936 on disk and UTF-8 here.
// Every read is checked against the bytes left: a damaged or cut file raises platform::Exception
// and leaves the table empty; it never reads past the end or allocates what the file cannot hold.
#include "common/HeaderConstants.h"
#include "common/MyList.h"
#include "platform/base/ByteStream.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Type and storage codes of a field.
enum CatalogueTypeCode : int {
    CT_TEXT = 0,   // int32 length + CP936 bytes per element
    CT_DOUBLE = 1, // 8-byte IEEE double
    CT_INT = 2,    // int32
    CT_FLOAT = 3,  // 4-byte IEEE single
};

class CMyTable;
class CMyRecord;

class CMyField {
public:
    std::string name;  // UTF-8, case-sensitive
    int index = 0;     // position in the table's declaration order
    int type = CT_TEXT;
    int storage = CT_TEXT;
    int count = 1;     // elements per value; 0 or less gives values without elements

    // Reads one declaration; raises platform::Exception on a short read.
    void Read(platform::ByteReader& file, int headerVersion);

    int Elements() const { return count > 0 ? count : 0; }
    bool StoresText() const { return storage == CT_TEXT; }
    // Bytes one element of a numeric storage takes (0 for text and unknown storage codes).
    int ElementBytes() const;

private:
    friend class CMyTable;
    friend class CMyRecord;
    std::size_t slot_ = 0; // text index or byte offset of this field's elements inside a record
};

// One field's value in one record: a view that knows its element count and storage. The elements
// live in the record; the view stays valid as long as the table.
class CMyValue {
public:
    CMyValue() = default;
    CMyValue(const CMyField* field, const void* data) : field_(field), data_(data) {}

    const CMyField* Field() const { return field_; }
    int Count() const { return field_ ? field_->Elements() : 0; }
    int Storage() const { return field_ ? field_->storage : -1; }
    const void* Data() const { return data_; }

    // Typed element arrays: null unless the value is stored that way.
    const double* Doubles() const { return Storage() == CT_DOUBLE ? static_cast<const double*>(data_) : nullptr; }
    const float* Floats() const { return Storage() == CT_FLOAT ? static_cast<const float*>(data_) : nullptr; }
    const std::int32_t* Ints() const { return Storage() == CT_INT ? static_cast<const std::int32_t*>(data_) : nullptr; }
    const std::string* Texts() const { return Storage() == CT_TEXT ? static_cast<const std::string*>(data_) : nullptr; }

    // Element i of a numeric value as double; 0 for texts, other storage or i out of range.
    double NumberAt(int i) const;
    // Element i of a text value; empty for other storage or i out of range.
    std::string_view TextAt(int i) const;

private:
    const CMyField* field_ = nullptr;
    const void* data_ = nullptr;
};

class CMyRecord {
public:
    explicit CMyRecord(CMyTable* table);
    CMyRecord(const CMyRecord&) = delete;
    CMyRecord& operator=(const CMyRecord&) = delete;

    CMyTable* Table() const { return table_; }

    // Reads the values of every field in declaration order.
    void ReadValues(platform::ByteReader& file);

    // The value of a field of the owning table (no checks; the field must belong to the table).
    CMyValue Value(const CMyField& field) const;

    // Typed getters: a missing field or a refused type shows a box (no owner, empty caption, error
    // icon) and raises platform::Exception with an empty message, except where noted in the source.
    int GetInt(std::string_view field) const;
    double GetDouble(std::string_view field) const;
    double GetFloat(std::string_view field) const;
    double GetFloatAt(std::string_view field, int i) const;
    std::string GetText(std::string_view field) const;
    std::string GetTextDef(std::string_view field, std::string_view deflt) const;
    // The whole element array of a field, without copying.
    CMyValue GetValuePtr(std::string_view field) const;

    // The text by which the record is indexed under a field name: as GetText, but never reports
    // (empty for a missing field or a value without elements).
    std::string KeyText(std::string_view field) const;
    std::string KeyTextOf(const CMyField& field) const;

private:
    const CMyField* FieldOrReport(std::string_view field) const;
    std::string TextOf(const CMyField& field) const;

    CMyTable* table_;
    std::vector<std::string> texts_;
    std::unique_ptr<double[]> numbers_; // double-aligned block of every numeric element
};

// One node of an index tree. Records hang only on the nodes of the last key level.
class CMyFold {
public:
    CMyFold() = default;
    explicit CMyFold(std::string key) : key_(std::move(key)) {}
    CMyFold(const CMyFold&) = delete;
    CMyFold& operator=(const CMyFold&) = delete;

    const std::string& Key() const { return key_; }
    void Insert(const std::vector<std::string>& keys, CMyRecord* record, int depth);
    // Insert with the key fields already found (null: a name that is no field, the empty key).
    void InsertResolved(const std::vector<const CMyField*>& keys, CMyRecord* record);
    // Appends the records below this node: children in creation order, depth first.
    void CollectAll(CMyList<CMyRecord>* out) const;
    CMyFold* Child(std::string_view key) const;
    int ChildCount() const { return static_cast<int>(children_.size()); }
    CMyFold* ChildAt(int i) const { return children_[i].get(); }
    const std::vector<CMyRecord*>& Records() const { return records_; }
    void Clear();

private:
    std::vector<std::unique_ptr<CMyFold>> children_;
    std::string key_;
    std::vector<CMyRecord*> records_;
    CMyMap<std::string, CMyFold*> childMap_;
};

class CMyTable {
public:
    CMyTable() = default;
    ~CMyTable();
    CMyTable(const CMyTable&) = delete;
    CMyTable& operator=(const CMyTable&) = delete;

    // Reads one table from the stream and indexes it by keyList (";"-separated field names).
    // Returns 1. A damaged table raises platform::Exception and leaves this table empty.
    int Load(platform::ByteReader& file, std::string_view keyList);
    // Drops fields, records and every index.
    void Clear();

    // Builds (or rebuilds) the named index over all records in file order.
    void AddIndex(const std::string& name, std::string_view keyList);
    bool HasIndex(std::string_view name) const;

    // Look-ups: the first key equal to hc::NullStringMarker ends the keys; a key "0" is looked up
    // as the empty key text. out becomes non-owning and holds the records below the node reached.
    bool SelectByIndex(std::string_view indexName, CMyList<CMyRecord>* out,
                       std::string_view k1 = hc::NullStringMarker, std::string_view k2 = hc::NullStringMarker,
                       std::string_view k3 = hc::NullStringMarker, std::string_view k4 = hc::NullStringMarker,
                       std::string_view k5 = hc::NullStringMarker, std::string_view k6 = hc::NullStringMarker,
                       std::string_view k7 = hc::NullStringMarker, std::string_view k8 = hc::NullStringMarker,
                       std::string_view k9 = hc::NullStringMarker, std::string_view k10 = hc::NullStringMarker) const;
    bool Select(CMyList<CMyRecord>* out,
                std::string_view k1 = hc::NullStringMarker, std::string_view k2 = hc::NullStringMarker,
                std::string_view k3 = hc::NullStringMarker, std::string_view k4 = hc::NullStringMarker,
                std::string_view k5 = hc::NullStringMarker, std::string_view k6 = hc::NullStringMarker,
                std::string_view k7 = hc::NullStringMarker, std::string_view k8 = hc::NullStringMarker,
                std::string_view k9 = hc::NullStringMarker, std::string_view k10 = hc::NullStringMarker) const
    {
        return SelectByIndex({}, out, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10);
    }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    CMyField* FieldAt(int i) const { return fields_[i].get(); }
    // The field of that exact name (the last declared one when names repeat), or null.
    CMyField* FindField(std::string_view name) const;
    bool HasField(std::string_view name) const { return FindField(name) != nullptr; }
    const CMyMap<std::string, CMyField*>& FieldMap() const { return fieldMap_; }

    int RecordCount() const { return static_cast<int>(records_.size()); }
    CMyRecord* RecordAt(int i) const { return const_cast<CMyRecord*>(&records_[i]); }

    int HeaderVersion() const { return headerVersion_; }
    const CMyFold& DefaultIndex() const { return defaultRoot_; }

    // Element layout of a record, fixed once the fields are read.
    std::size_t RecordTextCount() const { return textSlots_; }
    std::size_t RecordNumberBytes() const { return numberBytes_; }

private:
    void LoadUnchecked(platform::ByteReader& file, std::string_view keyList);
    void LayOutFields();

    std::vector<std::unique_ptr<CMyField>> fields_;
    CMyFold defaultRoot_;
    std::vector<std::unique_ptr<CMyFold>> namedRoots_;
    CMyMap<std::string, CMyFold*> indexMap_;
    std::deque<CMyRecord> records_;
    CMyMap<std::string, CMyField*> fieldMap_;
    int headerVersion_ = 0;
    std::size_t textSlots_ = 0;
    std::size_t numberBytes_ = 0;
};

// Splits a key list at ";" (an empty list gives no keys).
std::vector<std::string> SplitKeyList(std::string_view keyList);
