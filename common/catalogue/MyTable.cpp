/*
 * Reads catalogue tables from a byte stream into memory and looks records up by key paths. A table
 * reads its optional header and field declarations, then lays the fields out into a range of text
 * slots and a numeric byte block per record. It reads each record by precomputed read steps and
 * files the record into a CMyFold tree keyed by the default key list. A CMyFold is a trie of key
 * texts, one level per key field, with records at the deepest level; named indexes are further
 * trees over the same records. The CMyRecord getters find a field by name and check its type and
 * storage, and on a mismatch they mostly show a box and throw.
 */
#include "common/catalogue/MyTable.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {

// The message carries the reader's position when the failure was found.
[[noreturn]] void Damaged(const platform::ByteReader& file, const char* what)
{
    throw platform::Exception(std::string("catalogue table damaged: ") + what + " at byte " +
                              std::to_string(file.Position()));
}

// The value is signed; each caller decides what a negative count means.
std::int32_t ReadCount(platform::ByteReader& file, const char* what)
{
    std::int32_t v;
    if (!file.ReadInt32(v))
        Damaged(file, what);
    return v;
}

// "%f" of the C library, without its locale.
std::string FixedSix(double v)
{
    // 400 bytes hold the fixed form of any finite double with six decimals. Example: 2.5 gives
    // "2.500000".
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return platform::FormatFixed(v, 6);
    return std::string(buf, r.ptr);
}

// A box with the field name, then the empty exception the callers catch.
[[noreturn]] void Report(std::string_view field, const char* tail)
{
    platform::MessageBox("字段" + std::string(field) + tail, "", platform::MB_ICONERROR);
    throw platform::Exception();
}

// Caps the record count when a record takes no bytes, since the remaining-bytes check cannot bound
// such records.
constexpr std::uint64_t kMaxEmptyRecords = 1'000'000;

bool IsAscii(std::string_view bytes)
{
    // OR-ing all bytes sets the high bit if any byte has it; an empty view counts as ASCII.
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

} // namespace

// "a;b" gives {"a","b"} and "a;;b" gives {"a","","b"}. A trailing ';' adds an empty name, and an
// empty list gives none.
std::vector<std::string> SplitKeyList(std::string_view keyList)
{
    std::vector<std::string> keys;
    if (keyList.empty())
        return keys;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = keyList.find(';', start);
        if (p == std::string_view::npos) {
            keys.emplace_back(keyList.substr(start));
            break;
        }
        keys.emplace_back(keyList.substr(start, p - start));
        start = p + 1;
    }
    return keys;
}

// ---- CMyField ----

int CMyField::ElementBytes() const
{
    // Text and unknown storage give 0; text fields are laid out separately through StoresText.
    switch (storage) {
    case CT_DOUBLE: return 8;
    case CT_INT:
    case CT_FLOAT: return 4;
    default: return 0;
    }
}

void CMyField::Read(platform::ByteReader& file, int headerVersion)
{
    // A name length of zero or less gives an empty name and reads no bytes.
    const std::int32_t len = ReadCount(file, "field name length");
    name.clear();
    if (len > 0) {
        std::string_view bytes;
        if (!file.ReadView(bytes, static_cast<std::size_t>(len)))
            Damaged(file, "field name");
        name = platform::Cp936ToUtf8(bytes);
    }
    type = ReadCount(file, "field type");
    count = ReadCount(file, "field count");
    storage = headerVersion >= 1 ? ReadCount(file, "field storage") : type;
}

// ---- CMyValue ----

double CMyValue::NumberAt(int i) const
{
    // Out-of-range indexes and non-numeric storage give 0; int and float elements are widened to
    // double.
    if (i < 0 || i >= Count())
        return 0;
    switch (Storage()) {
    case CT_DOUBLE: return Doubles()[i];
    case CT_FLOAT: return Floats()[i];
    case CT_INT: return Ints()[i];
    default: return 0;
    }
}

std::string_view CMyValue::TextAt(int i) const
{
    if (i < 0 || i >= Count() || Storage() != CT_TEXT)
        return {};
    return Texts()[i];
}

// ---- CMyRecord ----

CMyRecord::CMyRecord(CMyTable* table)
    : table_(table), texts_(table->AllocateTexts()), numbers_(table->AllocateNumbers())
{
}

// Text fields index the record's text slots by slot_; numeric fields take slot_ as a byte offset
// into the numeric block; unknown storage has no data.
CMyValue CMyRecord::Value(const CMyField& field) const
{
    if (field.StoresText())
        return CMyValue(&field, texts_ + field.slot_);
    if (field.ElementBytes())
        return CMyValue(&field, reinterpret_cast<const char*>(numbers_) + field.slot_);
    return CMyValue(&field, nullptr);
}

void CMyRecord::ReadValues(platform::ByteReader& file)
{
    char* block = reinterpret_cast<char*>(numbers_);
    // Steps follow field declaration order. A numeric step copies a run of fields straight into
    // the block; a text step reads a length-prefixed string for each element.
    for (const CMyTable::ReadStep& step : table_->readSteps_) {
        if (!step.text) {
            if (!file.ReadBytes(block + step.slot, step.size))
                Damaged(file, "numbers");
            continue;
        }
        std::string* out = texts_ + step.slot;
        for (std::size_t i = 0; i < step.size; ++i) {
            std::int32_t len;
            if (!file.ReadInt32(len))
                Damaged(file, "text length");
            // A zero or negative length yields an empty text and consumes no further bytes.
            if (len < 1) {
                out[i].clear();
                continue;
            }
            std::string_view bytes;
            if (!file.ReadView(bytes, static_cast<std::size_t>(len)))
                Damaged(file, "text");
            if (IsAscii(bytes))
                out[i].assign(bytes); // most catalogue texts: no conversion, no temporary
            else
                out[i] = platform::Cp936ToUtf8(bytes);
        }
    }
}

const CMyField* CMyRecord::FieldOrReport(std::string_view field) const
{
    const CMyField* f = table_->FindField(field);
    if (!f)
        Report(field, "不存在");
    return f;
}

int CMyRecord::GetInt(std::string_view field) const
{
    const CMyField* f = FieldOrReport(field);
    // A type mismatch throws a message-bearing exception without a box, unlike the other checks.
    if (f->type != CT_INT || (f->storage != CT_INT && f->storage != CT_TEXT))
        throw platform::Exception("字段" + std::string(field) + "不是整形");
    if (f->Elements() < 1)
        Report(field, "数组越界");
    const CMyValue v = Value(*f);
    if (f->storage == CT_INT)
        return v.Ints()[0];
    // Text is parsed and clamped: "3000000000" gives INT_MAX.
    const long long n = platform::CAtol(v.Texts()[0]);
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

double CMyRecord::GetDouble(std::string_view field) const
{
    const CMyField* f = FieldOrReport(field);
    // Float storage is refused here, though GetFloat accepts it.
    if (f->type == CT_TEXT || (f->storage != CT_DOUBLE && f->storage != CT_INT && f->storage != CT_TEXT))
        Report(field, "不是双精度");
    if (f->Elements() < 1)
        Report(field, "数组越界");
    const CMyValue v = Value(*f);
    if (f->storage == CT_TEXT)
        return platform::CStrtod(v.Texts()[0]);
    return v.NumberAt(0);
}

double CMyRecord::GetFloat(std::string_view field) const
{
    const CMyField* f = FieldOrReport(field);
    // Accepts any storage code from CT_TEXT through CT_FLOAT, which includes double, int and text.
    if (f->type == CT_TEXT || f->storage < CT_TEXT || f->storage > CT_FLOAT)
        Report(field, "不是浮点");
    if (f->Elements() < 1)
        Report(field, "数组越界");
    const CMyValue v = Value(*f);
    if (f->storage == CT_TEXT)
        return platform::CStrtod(v.Texts()[0]);
    return v.NumberAt(0);
}

double CMyRecord::GetFloatAt(std::string_view field, int i) const
{
    const CMyField* f = FieldOrReport(field);
    if (f->storage != CT_DOUBLE && f->storage != CT_FLOAT && f->storage != CT_INT)
        Report(field, "不是浮点");
    // Unlike the other getters, this one reads element i and not just the first.
    if (i < 0 || i >= f->Elements())
        Report(field, "数组越界");
    return Value(*f).NumberAt(i);
}

std::string CMyRecord::TextOf(const CMyField& f) const
{
    const CMyValue v = Value(f);
    // Only the first element is used; callers check that one exists. Doubles and floats show six
    // decimals, so 1.5 becomes "1.500000".
    switch (f.storage) {
    case CT_TEXT: return v.Texts()[0];
    case CT_INT: return platform::IntToStr(v.Ints()[0]);
    case CT_FLOAT: return FixedSix(v.Floats()[0]);
    case CT_DOUBLE: return FixedSix(v.Doubles()[0]);
    default: return {};
    }
}

std::string CMyRecord::GetText(std::string_view field) const
{
    const CMyField* f = table_->FindField(field);
    // A missing field gives an empty text without a box.
    if (!f)
        return {};
    const bool known = f->StoresText() || f->ElementBytes() > 0;
    if (known && f->Elements() < 1)
        Report(field, "数组越界");
    return TextOf(*f);
}

std::string CMyRecord::GetTextDef(std::string_view field, std::string_view deflt) const
{
    // The default applies only to a missing field; a present field with empty text still returns
    // "".
    if (!table_->FindField(field))
        return std::string(deflt);
    return GetText(field);
}

CMyValue CMyRecord::GetValuePtr(std::string_view field) const
{
    return Value(*FieldOrReport(field));
}

std::string CMyRecord::KeyText(std::string_view field) const
{
    const CMyField* f = table_->FindField(field);
    return f ? KeyTextOf(*f) : std::string();
}

// This is the text records are filed under in a CMyFold, so a float key of 1.5 is filed as
// "1.500000"; a field with no elements gives an empty key.
std::string CMyRecord::KeyTextOf(const CMyField& field) const
{
    return field.Elements() < 1 ? std::string() : TextOf(field);
}

// ---- CMyFold ----

namespace {
std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
// Up to eight children are searched linearly; the ninth child builds the hash table.
constexpr std::size_t kLinearChildren = 8;
} // namespace

// Hands out folds from chunks of 8, 16, 32 and so on, capped at 4096. Each chunk is a separately
// owned array that never moves, so fold pointers stay valid until the owning root drops the pool.
class CMyFold::Pool {
public:
    CMyFold* New()
    {
        if (used_ == size_) {
            size_ = size_ ? std::min<std::size_t>(size_ * 2, 4096) : 8;
            chunks_.push_back(std::make_unique<CMyFold[]>(size_));
            used_ = 0;
        }
        return &chunks_.back()[used_++];
    }

private:
    std::vector<std::unique_ptr<CMyFold[]>> chunks_;
    std::size_t size_ = 0, used_ = 0;
};

CMyFold::CMyFold() = default;
CMyFold::~CMyFold() = default;

CMyFold::Branch& CMyFold::Grow()
{
    // The branch is created lazily, so a fold holding at most one record and no children needs
    // none.
    if (!branch_)
        branch_ = std::make_unique<Branch>();
    return *branch_;
}

CMyFold* CMyFold::Probe(std::string_view key, std::size_t hash) const
{
    const Branch& b = *branch_;
    if (b.table.empty()) {
        for (CMyFold* child : b.children)
            if (child->key_ == key)
                return child;
        return nullptr;
    }
    // The table size is always a power of two and at most half full, so masking works and the
    // linear probe always reaches an empty slot.
    const std::size_t mask = b.table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        CMyFold* child = b.table[i];
        if (!child)
            return nullptr;
        if (child->hash_ == hash && child->key_ == key)
            return child;
    }
}

CMyFold* CMyFold::Child(std::string_view key) const
{
    if (!branch_)
        return nullptr;
    // Repeated lookups of the same key skip hashing.
    if (branch_->lastChild && branch_->lastChild->key_ == key)
        return branch_->lastChild;
    return Probe(key, HashKey(key));
}

// Finds or creates the child and remembers it, which makes it cheap to insert consecutive records
// that share a key.
CMyFold* CMyFold::Descend(std::string_view key)
{
    Branch& b = Grow();
    if (b.lastChild && b.lastChild->key_ == key)
        return b.lastChild;
    // One hash serves both the search and the new child.
    const std::size_t hash = HashKey(key);
    CMyFold* child = Probe(key, hash);
    if (!child)
        child = AddChild(key, hash);
    b.lastChild = child;
    return child;
}

void CMyFold::Rehash(std::size_t size)
{
    Branch& b = *branch_;
    b.table.assign(size, nullptr);
    // size must be a power of two for the mask to wrap.
    const std::size_t mask = size - 1;
    for (CMyFold* child : b.children) {
        std::size_t i = child->hash_ & mask;
        while (b.table[i])
            i = (i + 1) & mask;
        b.table[i] = child;
    }
}

CMyFold* CMyFold::AddChild(std::string_view key, std::size_t hash)
{
    // A root creates its pool on its first child, and all descendants share that pool through
    // pool_.
    if (!pool_) {
        ownedPool_ = std::make_unique<Pool>();
        pool_ = ownedPool_.get();
    }
    CMyFold* child = pool_->New();
    child->key_ = std::string(key);
    child->hash_ = hash;
    child->pool_ = pool_;
    Branch& b = Grow();
    b.children.push_back(child);
    // Example: the ninth child finds an empty table and rehashes to 32. Children 10 to 16 are
    // placed directly, and the seventeenth (34 > 32) rehashes to 64.
    if (b.children.size() > kLinearChildren) {
        if (b.children.size() * 2 > b.table.size()) {
            Rehash(std::max<std::size_t>(32, b.table.size() * 2));
        } else {
            const std::size_t mask = b.table.size() - 1;
            std::size_t i = hash & mask;
            while (b.table[i])
                i = (i + 1) & mask;
            b.table[i] = child;
        }
    }
    return child;
}

void CMyFold::AddRecord(CMyRecord* record)
{
    // The first record sits inline; further records go into the branch.
    if (!first_)
        first_ = record;
    else
        Grow().more.push_back(record);
}

void CMyFold::Insert(const std::vector<std::string>& keys, CMyRecord* record, int depth)
{
    CMyFold* node = this;
    for (int d = depth; d < static_cast<int>(keys.size()); ++d)
        node = node->Descend(record->KeyText(keys[d]));
    // A record is stored only if at least one level was descended.
    if (node != this)
        node->AddRecord(record);
}

void CMyFold::InsertResolved(const std::vector<const CMyField*>& keys, CMyRecord* record)
{
    // With no key fields nothing is filed, so a table with an empty key list selects nothing
    // through its default tree.
    if (keys.empty())
        return;
    CMyFold* node = this;
    std::string key;
    for (const CMyField* field : keys) {
        // A text key is used in place without copying. A name that matched no field (null) files
        // the record under the empty key.
        if (field && field->Elements() > 0 && field->StoresText()) {
            node = node->Descend(record->Value(*field).Texts()[0]);
        } else {
            key = field ? record->KeyTextOf(*field) : std::string();
            node = node->Descend(key);
        }
    }
    node->AddRecord(record);
}

void CMyFold::CollectAll(CMyList<CMyRecord>* out) const
{
    // Only the deepest folds hold records, so a fold with children contributes just its
    // descendants' records, in child insertion order.
    if (ChildCount() > 0) {
        for (const CMyFold* child : branch_->children)
            child->CollectAll(out);
        return;
    }
    if (first_) {
        out->Add(first_);
        if (branch_)
            for (CMyRecord* r : branch_->more)
                out->Add(r);
    }
}

void CMyFold::Clear()
{
    branch_.reset();
    first_ = nullptr;
    // Only the fold that owns the pool frees it.
    if (ownedPool_) {
        ownedPool_.reset();
        pool_ = nullptr;
    }
}

// ---- CMyTable ----

CMyTable::~CMyTable()
{
    // Indexes point at records: drop them first.
    indexMap_.Clear();
    namedRoots_.clear();
    defaultRoot_.Clear();
}

void CMyTable::Clear()
{
    // Index trees go before the records, since folds point into records_.
    fieldMap_.Clear();
    indexMap_.Clear();
    namedRoots_.clear();
    defaultRoot_.Clear();
    records_.clear();
    records_.shrink_to_fit();
    textArena_.Clear();
    numberArena_.Clear();
    fields_.clear();
    headerVersion_ = 0;
    textSlots_ = 0;
    numberBytes_ = 0;
}

CMyField* CMyTable::FindField(std::string_view name) const
{
    const auto& items = fieldMap_.Items();
    // Returns null for an unknown name.
    const auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

bool CMyTable::HasIndex(std::string_view name) const
{
    return indexMap_.Items().find(name) != indexMap_.Items().end();
}

void CMyTable::LayOutFields()
{
    // Doubles first so every double element sits on an 8-byte boundary of the record's block.
    textSlots_ = 0;
    numberBytes_ = 0;
    // Texts take consecutive text slots. Example: declared d1 (two doubles), i1 (one int), d2 (one
    // double) lay out as d1 at bytes 0..16, d2 at 16..24 and i1 at 24..28.
    for (auto& f : fields_) {
        if (f->StoresText()) {
            f->slot_ = textSlots_;
            textSlots_ += f->Elements();
        } else if (f->ElementBytes() == 8) {
            f->slot_ = numberBytes_;
            numberBytes_ += static_cast<std::size_t>(f->Elements()) * 8;
        }
    }
    for (auto& f : fields_) {
        if (f->ElementBytes() == 4) {
            f->slot_ = numberBytes_;
            numberBytes_ += static_cast<std::size_t>(f->Elements()) * 4;
        }
    }
    // Read steps follow declaration order and merge only block-adjacent numeric runs. In the
    // example the steps are d1 {0,16}, i1 {24,4} and d2 {16,8}; had d2 directly followed d1, they
    // would merge into {0,24}.
    readSteps_.clear();
    for (auto& f : fields_) {
        // Zero-element fields read no bytes, and fields of unknown storage get no step.
        if (f->Elements() == 0)
            continue;
        if (f->StoresText()) {
            readSteps_.push_back({true, f->slot_, static_cast<std::size_t>(f->Elements())});
        } else if (const int size = f->ElementBytes()) {
            const std::size_t bytes = static_cast<std::size_t>(f->Elements()) * size;
            ReadStep* last = readSteps_.empty() ? nullptr : &readSteps_.back();
            if (last && !last->text && last->slot + last->size == f->slot_)
                last->size += bytes;
            else
                readSteps_.push_back({false, f->slot_, bytes});
        }
    }
}

int CMyTable::Load(platform::ByteReader& file, std::string_view keyList)
{
    // A failed load leaves the table empty, never partly filled; success always returns 1.
    Clear();
    try {
        LoadUnchecked(file, keyList);
    } catch (...) {
        Clear();
        throw;
    }
    return 1;
}

void CMyTable::LoadUnchecked(platform::ByteReader& file, std::string_view keyList)
{
    const std::vector<std::string> keys = SplitKeyList(keyList);

    // A file that ends where a table should begin gives an empty table.
    if (file.AtEnd())
        return;

    const std::size_t start = file.Position();
    std::string_view magic;
    if (file.ReadView(magic, 5) && magic == std::string_view("HBDA\0", 5)) {
        headerVersion_ = ReadCount(file, "header version");
    } else {
        // Without the magic, the bytes just checked are read again as the field count.
        file.Seek(start);
        headerVersion_ = 0;
    }

    const std::int32_t fieldCount = ReadCount(file, "field count");
    // Each declaration needs at least its name length, type and count (plus storage with a header)
    // at 4 bytes each, so the check stops an absurd count before any allocation.
    const std::size_t declBytes = headerVersion_ >= 1 ? 16 : 12;
    if (fieldCount > 0 && static_cast<std::uint64_t>(fieldCount) * declBytes > file.Remaining())
        Damaged(file, "field count");
    for (std::int32_t i = 0; i < fieldCount; ++i) {
        auto field = std::make_unique<CMyField>();
        field->Read(file, headerVersion_);
        field->index = i;
        fieldMap_.Add(field->name, field.get());
        fields_.push_back(std::move(field));
    }
    LayOutFields();

    // The least number of bytes one record takes; a record count that cannot fit is damage.
    std::uint64_t minRecordBytes = 0;
    for (const auto& f : fields_)
        minRecordBytes += static_cast<std::uint64_t>(f->Elements()) * (f->StoresText() ? 4 : f->ElementBytes());
    const std::int32_t recordCount = ReadCount(file, "record count");
    if (recordCount > 0) {
        const std::uint64_t n = static_cast<std::uint64_t>(recordCount);
        // Example: 1000 bytes remaining and 12 bytes per record allow at most 83 records, so a
        // count of 84 is damage.
        if (minRecordBytes == 0 ? n > kMaxEmptyRecords : n > file.Remaining() / minRecordBytes)
            Damaged(file, "record count");
    }

    // Key fields are resolved once; a name that is no field gives every record the empty key text.
    std::vector<const CMyField*> keyFields;
    for (const auto& k : keys)
        keyFields.push_back(FindField(k));
    // The folds keep pointers into records_, so the reserve ensures emplace_back never moves a
    // record.
    records_.reserve(recordCount > 0 ? static_cast<std::size_t>(recordCount) : 0);
    for (std::int32_t r = 0; r < recordCount; ++r) {
        CMyRecord& record = records_.emplace_back(this);
        record.ReadValues(file);
        defaultRoot_.InsertResolved(keyFields, &record);
    }
}

void CMyTable::AddIndex(const std::string& name, std::string_view keyList)
{
    // An index of the same name is replaced; its tree is removed from both the map and the owning
    // list.
    if (CMyFold* old = indexMap_.Get(name)) {
        indexMap_.Delete(name);
        for (auto it = namedRoots_.begin(); it != namedRoots_.end(); ++it) {
            if (it->get() == old) {
                namedRoots_.erase(it);
                break;
            }
        }
    }
    std::vector<const CMyField*> keyFields;
    // A key name that matches no field files every record under the empty key.
    for (const auto& k : SplitKeyList(keyList))
        keyFields.push_back(FindField(k));
    auto root = std::make_unique<CMyFold>();
    for (auto& record : records_)
        root->InsertResolved(keyFields, &record);
    indexMap_.Add(name, root.get());
    namedRoots_.push_back(std::move(root));
}

bool CMyTable::SelectByIndex(std::string_view indexName, CMyList<CMyRecord>* out, std::string_view k1,
                             std::string_view k2, std::string_view k3, std::string_view k4, std::string_view k5,
                             std::string_view k6, std::string_view k7, std::string_view k8, std::string_view k9,
                             std::string_view k10) const
{
    // The list only borrows the table's records.
    out->SetOwns(false);
    out->Clear();
    // Returns false when the index is unknown or any key on the path has no child. Example: a
    // "series" index on slot 16 with k1 "X" gives every record whose Series is "X".
    const std::string_view keys[10] = {k1, k2, k3, k4, k5, k6, k7, k8, k9, k10};
    const CMyFold* node = SelectNode(indexName, keys);
    if (!node)
        return false;
    node->CollectAll(out);
    return true;
}

const CMyFold* CMyTable::SelectNode(std::string_view indexName, std::span<const std::string_view> keys) const
{
    const CMyFold* node = &defaultRoot_;
    // An empty index name selects through the default tree.
    if (!indexName.empty()) {
        const auto& items = indexMap_.Items();
        const auto it = items.find(indexName);
        if (it == items.end())
            return nullptr;
        node = it->second;
    }
    for (std::string_view key : keys) {
        // Keys from the first marker onward are ignored, so fewer keys select a whole subtree.
        if (key == hc::NullStringMarker)
            break;
        // A key of "0" stands for the empty key text.
        node = node->Child(key == "0" ? std::string_view() : key);
        if (!node)
            return nullptr;
    }
    return node;
}
