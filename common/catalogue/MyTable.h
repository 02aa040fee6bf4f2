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
#include <type_traits>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <vector>

// Type and storage codes of a field.
enum CatalogueTypeCode : int {
    CT_TEXT = 0,   // int32 length + CP936 bytes per element
    CT_DOUBLE = 1, // 8-byte IEEE double
    CT_INT = 2,    // int32
    CT_FLOAT = 3,  // 4-byte IEEE single
};

// Fixed-size blocks of elements handed out in large chunks, so a record's values cost no
// allocation of their own. Blocks live until the arena is cleared.
template <typename T>
class CatalogueArena {
public:
    T* Allocate(std::size_t n)
    {
        if (n == 0)
            return nullptr;
        if (n > left_) {
            const std::size_t size = n > kChunk ? n : kChunk;
            // Texts start empty; numbers are all overwritten by the record's read.
            if constexpr (std::is_trivially_default_constructible_v<T>)
                chunks_.push_back(std::make_unique_for_overwrite<T[]>(size));
            else
                chunks_.push_back(std::make_unique<T[]>(size));
            next_ = chunks_.back().get();
            left_ = size;
        }
        T* block = next_;
        next_ += n;
        left_ -= n;
        return block;
    }
    void Clear()
    {
        chunks_.clear();
        next_ = nullptr;
        left_ = 0;
    }

private:
    static constexpr std::size_t kChunk = 16384;
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* next_ = nullptr;
    std::size_t left_ = 0;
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
    CMyRecord(CMyRecord&&) = default; // only while the table fills its reserved record array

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
    std::string* texts_ = nullptr; // the record's text elements, in its table's arena
    double* numbers_ = nullptr;    // double-aligned block of every numeric element, in the arena
};

// One node of an index tree. Records hang only on the nodes of the last key level.
//
// A tree's nodes are allocated in chunks owned by its root, and children are found through a small
// open-addressing table once a node has more than a few, so building the index of a large table
// costs no allocation per row. Most nodes of a large index are leaves holding one record: what only
// branches and shared keys need lives in a part of its own, which keeps the leaves small.
class CMyFold {
public:
    CMyFold();
    ~CMyFold();
    CMyFold(const CMyFold&) = delete;
    CMyFold& operator=(const CMyFold&) = delete;

    const std::string& Key() const { return key_; }
    void Insert(const std::vector<std::string>& keys, CMyRecord* record, int depth);
    // Insert with the key fields already found (null: a name that is no field, the empty key).
    void InsertResolved(const std::vector<const CMyField*>& keys, CMyRecord* record);
    // Appends the records below this node: children in creation order, depth first.
    void CollectAll(CMyList<CMyRecord>* out) const;
    CMyFold* Child(std::string_view key) const;
    int ChildCount() const { return branch_ ? static_cast<int>(branch_->children.size()) : 0; }
    CMyFold* ChildAt(int i) const { return branch_->children[i]; }
    int RecordCount() const { return first_ ? 1 + (branch_ ? static_cast<int>(branch_->more.size()) : 0) : 0; }
    CMyRecord* RecordAt(int i) const { return i == 0 ? first_ : branch_->more[i - 1]; }
    void Clear();

private:
    class Pool;
    struct Branch {
        std::vector<CMyFold*> children;  // creation order; owned by the root's pool
        std::vector<CMyFold*> table;     // open addressing over children, power-of-two size, or empty
        CMyFold* lastChild = nullptr;    // rows of one key usually follow each other
        std::vector<CMyRecord*> more;    // records after the first, in insertion order
    };
    Branch& Grow();
    // The child of that key, added when absent; remembered for the next row.
    CMyFold* Descend(std::string_view key);
    CMyFold* Probe(std::string_view key, std::size_t hash) const;
    CMyFold* AddChild(std::string_view key, std::size_t hash);
    void AddRecord(CMyRecord* record);
    void Rehash(std::size_t size);

    std::string key_;
    std::size_t hash_ = 0;            // of key_
    CMyRecord* first_ = nullptr;
    std::unique_ptr<Branch> branch_;  // children and further records, once there are any
    Pool* pool_ = nullptr;            // the root's pool, shared by every node of the tree
    std::unique_ptr<Pool> ownedPool_; // set on the root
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

    // The index node those keys reach (keys as SelectByIndex takes them), or null where
    // SelectByIndex returns false.
    const CMyFold* SelectNode(std::string_view indexName, std::span<const std::string_view> keys) const;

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
    // Storage for a new record's elements.
    std::string* AllocateTexts() { return textArena_.Allocate(textSlots_); }
    double* AllocateNumbers() { return numberArena_.Allocate((numberBytes_ + 7) / 8); }

private:
    void LoadUnchecked(platform::ByteReader& file, std::string_view keyList);
    void LayOutFields();

    std::vector<std::unique_ptr<CMyField>> fields_;
    CMyFold defaultRoot_;
    std::vector<std::unique_ptr<CMyFold>> namedRoots_;
    CMyMap<std::string, CMyFold*> indexMap_;
    std::vector<CMyRecord> records_; // reserved once per load: records never move afterwards
    CMyMap<std::string, CMyField*> fieldMap_;
    int headerVersion_ = 0;
    std::size_t textSlots_ = 0;
    std::size_t numberBytes_ = 0;
    // How a record is read: text fields element by element, runs of numeric fields that lie next
    // to each other both in the file and in the record's block as one copy.
    struct ReadStep {
        bool text;
        std::size_t slot;  // text index or byte offset
        std::size_t size;  // text elements or bytes
    };
    std::vector<ReadStep> readSteps_;
    friend class CMyRecord;
    CatalogueArena<std::string> textArena_;
    CatalogueArena<double> numberArena_;
};

// Splits a key list at ";" (an empty list gives no keys).
std::vector<std::string> SplitKeyList(std::string_view keyList);
