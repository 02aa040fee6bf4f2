// Catalogue tables: file layout, index trees, look-ups and typed getters.
#include "common/catalogue/MyTable.h"
#include "tests/common/catalogue/CatalogueFixture.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <optional>

using namespace catalogue;
using namespace catalogue::test;

namespace {

// M is the null-string marker; passing it among the keys of Select ends the key list, so any key
// after it is ignored.
const std::string M(hc::NullStringMarker);

// Rows gives the integer field Row of each record, in list order, so a test can state which
// records a selection found and in what order.
std::vector<int> Rows(CMyList<CMyRecord>& list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.push_back(list.Get(i)->GetInt("Row"));
    return rows;
}

// LoadBytes wraps the bytes in a ByteReader and loads one table from their start; keys names the
// fields of the default index.
void LoadBytes(CMyTable& table, const std::string& bytes, std::string_view keys)
{
    platform::ByteReader reader(bytes);
    table.Load(reader, keys);
}

} // namespace

TEST(CatalogueTable, CollectsDepthFirstByFirstAppearanceAndEndsKeysAtMarker)
{
    CMyTable table;
    // The four records give Category/Series pairs A/x, B/y, A/z, A/x, and the semicolon-separated
    // key list builds a two-level default index.
    LoadBytes(table, TableBytes(PairTable({{"A", "x"}, {"B", "y"}, {"A", "z"}, {"A", "x"}})), "Category;Series");
    CMyList<CMyRecord> out;

    ASSERT_TRUE(table.Select(&out));
    // The walk is depth-first in order of first appearance, not sorted: A comes first, its x group
    // holds records 0 and 3, then its z group holds 2, then B's y group holds 1.
    EXPECT_EQ(Rows(out), (std::vector<int>{0, 3, 2, 1}));
    ASSERT_TRUE(table.Select(&out, "A"));
    EXPECT_EQ(Rows(out), (std::vector<int>{0, 3, 2}));
    // The marker ends the keys, so the last argument does not deepen the search and only the A/x
    // group (0, 3) is found.
    ASSERT_TRUE(table.Select(&out, "A", "x", M, "ignored after the marker"));
    EXPECT_EQ(Rows(out), (std::vector<int>{0, 3}));

    // Absent keys, and more keys than the index has levels, find nothing.
    EXPECT_FALSE(table.Select(&out, "C"));
    EXPECT_EQ(out.Count(), 0);
    // The index has two levels, so a third key matches nothing.
    EXPECT_FALSE(table.Select(&out, "A", "x", "deeper"));
    EXPECT_FALSE(table.SelectByIndex("never-built", &out));
    EXPECT_EQ(out.Count(), 0);

    // The root's children are the first-level keys, in order of first appearance.
    const CMyFold& root = table.DefaultIndex();
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.ChildAt(0)->Key(), "A");
    EXPECT_EQ(root.ChildAt(1)->Key(), "B");
}

TEST(CatalogueTable, KeyZeroFindsEmptyKeysNeverAnIntegerZero)
{
    TableSpec t;
    t.fields = {{"Code", CT_INT, 1, CT_INT}, {"Name", CT_TEXT, 1, CT_TEXT}, {"Row", CT_INT, 1, CT_INT}};
    t.records = {{N(0), T(""), N(0)}, {N(7), T("0"), N(1)}, {N(1250), T("x"), N(2)}};
    CMyTable table;
    LoadBytes(table, TableBytes(t), "Name");
    CMyList<CMyRecord> out;
    // The key "0" finds record 0, whose Name is empty, and not record 1, whose Name is the text
    // "0".
    ASSERT_TRUE(table.Select(&out, "0"));
    EXPECT_EQ(Rows(out), std::vector<int>{0});

    // AddIndex builds a named index on Code after loading, beside the default index on Name.
    table.AddIndex("code", "Code");
    EXPECT_FALSE(table.SelectByIndex("code", &out, "0")); // integer 0 has the key text "0"
    // An integer key is its plain decimal text, so 1250 is found under "1250".
    ASSERT_TRUE(table.SelectByIndex("code", &out, "1250"));
    EXPECT_EQ(Rows(out), std::vector<int>{2});
}

TEST(CatalogueTable, NumericKeysUseLocaleFreeCFormatting)
{
    TableSpec t;
    t.fields = {{"Speed", CT_FLOAT, 1, CT_FLOAT}, {"Row", CT_INT, 1, CT_INT}};
    t.records = {{N(1250), N(0)}, {N(0.5), N(1)}};
    CMyTable table;
    LoadBytes(table, TableBytes(t), "Speed");
    CMyList<CMyRecord> out;
    // Float keys are written with six decimals, so 1250 becomes "1250.000000" and 0.5 becomes
    // "0.500000"; GetText gives the same text.
    ASSERT_TRUE(table.Select(&out, "1250.000000"));
    EXPECT_EQ(Rows(out), std::vector<int>{0});
    ASSERT_TRUE(table.Select(&out, "0.500000"));
    EXPECT_EQ(Rows(out), std::vector<int>{1});
    EXPECT_EQ(table.RecordAt(1)->GetText("Speed"), "0.500000");
}

TEST(CatalogueTable, KeyListsThatNameNoFieldOrNothing)
{
    CMyTable table;
    const std::string bytes = TableBytes(PairTable({{"A", "x"}, {"B", "y"}, {"A", "z"}}));
    // This key list names no field, so every record falls under a single root child with the empty
    // key.
    LoadBytes(table, bytes, "Power,Pole,RatingSped");
    CMyList<CMyRecord> out;
    ASSERT_EQ(table.DefaultIndex().ChildCount(), 1);
    EXPECT_EQ(table.DefaultIndex().ChildAt(0)->Key(), "");
    ASSERT_TRUE(table.Select(&out));
    EXPECT_EQ(Rows(out), (std::vector<int>{0, 1, 2})); // plain file order

    CMyTable unindexed;
    // An empty key list builds no default index: the records still load, and Select returns true
    // but finds nothing.
    LoadBytes(unindexed, bytes, "");
    EXPECT_EQ(unindexed.RecordCount(), 3);
    ASSERT_TRUE(unindexed.Select(&out));
    EXPECT_EQ(out.Count(), 0);
}

TEST(CatalogueTable, NamedIndexesReplaceAndResultListsNeverOwn)
{
    CMyTable table;
    LoadBytes(table, TableBytes(PairTable({{"A", "x"}, {"B", "y"}, {"A", "z"}})), "Category;Series");
    // Adding a second index under the same name replaces the first, so a Category value such as
    // "A" is no longer found under "series".
    table.AddIndex("series", "Category");
    table.AddIndex("series", "Series");
    CMyList<CMyRecord> out;
    EXPECT_FALSE(table.SelectByIndex("series", &out, "A"));
    ASSERT_TRUE(table.SelectByIndex("series", &out, "z"));
    EXPECT_EQ(Rows(out), std::vector<int>{2});
    {
        auto owning = std::make_unique<CMyList<CMyRecord>>(true);
        ASSERT_TRUE(table.Select(owning.get()));
        EXPECT_FALSE(owning->Owns());
    }
    EXPECT_EQ(table.RecordAt(2)->GetText("Series"), "z"); // records survive the list
}

TEST(CatalogueTable, ReadsHeaderVersionsZeroAndOneBackToBack)
{
    TableSpec v0;
    v0.headerVersion = 0;
    // In version 0 the declared type and the storage of each field are the same; Curve holds three
    // doubles per record.
    v0.fields = {{"名称", CT_TEXT, 1, CT_TEXT}, {"Curve", CT_DOUBLE, 3, CT_DOUBLE}};
    v0.records = {{T("风机"), Ns({1.5, -2, 3.25})}};
    TableSpec v1;
    // In version 1 a field's storage may differ from its type: Pole is an integer stored as text,
    // and Odd has storage 9, which the reader does not know.
    v1.fields = {{"Pole", CT_INT, 1, CT_TEXT}, {"Eff", CT_FLOAT, 2, CT_FLOAT}, {"Odd", CT_INT, 2, 9}};
    v1.records = {{T("  -4x"), Ns({0.75, 0.5}), {}}};
    const std::string bytes = TableBytes(v0) + TableBytes(v1);
    // The two tables are loaded back to back from one buffer; the check shows that the bytes do
    // not open with that four-byte tag.
    EXPECT_NE(bytes.substr(0, 4), std::string("HBDA"));

    // One reader is shared, and each Load continues where the previous one stopped.
    platform::ByteReader reader(bytes);
    CMyTable a, b, c;
    a.Load(reader, "名称");
    b.Load(reader, "Pole");
    EXPECT_TRUE(reader.AtEnd());
    // Loading at the end of the bytes gives an empty table rather than raising.
    c.Load(reader, "x"); // the file ends where a table would begin
    EXPECT_EQ(c.FieldCount(), 0);
    EXPECT_EQ(c.RecordCount(), 0);

    EXPECT_EQ(a.HeaderVersion(), 0);
    EXPECT_EQ(a.FieldAt(1)->storage, CT_DOUBLE);
    EXPECT_EQ(a.RecordAt(0)->GetText("名称"), "风机");
    // GetValuePtr gives the whole value of an array field, with its element count and a pointer to
    // its doubles.
    const CMyValue curve = a.RecordAt(0)->GetValuePtr("Curve");
    ASSERT_EQ(curve.Count(), 3);
    ASSERT_NE(curve.Doubles(), nullptr);
    EXPECT_EQ(curve.Doubles()[2], 3.25);

    EXPECT_EQ(b.HeaderVersion(), 1);
    EXPECT_EQ(b.RecordAt(0)->GetInt("Pole"), -4); // declared integer, stored as text: C atol
    EXPECT_EQ(b.RecordAt(0)->GetFloatAt("Eff", 1), 0.5);
    EXPECT_EQ(b.RecordAt(0)->GetText("Odd"), "");  // unknown storage reads no bytes

    // Writing what was read gives the same bytes.
    EXPECT_EQ(TableBytes(DescribeTable(a)) + TableBytes(DescribeTable(b)), bytes);
}

// The file is written by hand so that it can hold texts of length zero and -1, and two fields with
// the same name, which the writer would not produce.
TEST(CatalogueTable, TextLengthsOfZeroOrLessAreEmptyAndDuplicateNamesKeepTheLast)
{
    platform::ByteWriter w;
    // Both fields are named Name, typed as text, with two elements each.
    w.WriteInt32(2); // version 0: field count first
    for (int i = 0; i < 2; ++i) {
        w.WritePrefixedRaw("Name");
        w.WriteInt32(CT_TEXT);
        w.WriteInt32(2);
    }
    // The record count is 1, and the first field's two texts follow with lengths 0 and -1, so both
    // read no bytes and are empty.
    w.WriteInt32(1);
    w.WriteInt32(0);
    w.WriteInt32(-1);
    // The second field's two elements are "a" and "b".
    w.WritePrefixedRaw("a");
    w.WritePrefixedRaw("b");
    CMyTable table;
    LoadBytes(table, w.Take(), "Name");
    EXPECT_EQ(table.FieldCount(), 2);
    // With duplicate names, FindField gives the last field declared (index 1), so GetText("Name")
    // reads "a" from the second field.
    EXPECT_EQ(table.FindField("Name")->index, 1);
    EXPECT_EQ(table.RecordAt(0)->GetText("Name"), "a");
    EXPECT_EQ(table.RecordAt(0)->GetValuePtr("Name").Count(), 2);
    EXPECT_EQ(table.RecordAt(0)->Value(*table.FieldAt(0)).TextAt(1), "");
}

// What each getter gives for each declared type and storage, and whether it shows a box.
TEST(CatalogueTable, GetterConversionTable)
{
    // Each field pairs a declared type with a storage. odd has storage 7, which is unknown, and
    // none has zero elements; both are given no value in the record.
    TableSpec t;
    t.fields = {
        {"int", CT_INT, 1, CT_INT},         {"intText", CT_INT, 1, CT_TEXT},
        {"dbl", CT_DOUBLE, 1, CT_DOUBLE},   {"flt", CT_FLOAT, 1, CT_FLOAT},
        {"txt", CT_TEXT, 1, CT_TEXT},       {"dblText", CT_DOUBLE, 1, CT_TEXT},
        {"intAsDbl", CT_INT, 1, CT_DOUBLE}, {"arr", CT_DOUBLE, 2, CT_DOUBLE},
        {"odd", CT_DOUBLE, 1, 7},           {"none", CT_DOUBLE, 0, CT_DOUBLE},
    };
    // The texts test how text storage converts: " 17abc" reads as 17 for an integer, and "1e3x"
    // reads as 1000 for a double or float.
    t.records = {{N(42), T(" 17abc"), N(2.5), N(0.25), T("3.5"), T("1e3x"), N(9), Ns({1, 2}), {}, {}}};
    CMyTable table;
    LoadBytes(table, TableBytes(t), "");
    const CMyRecord& r = *table.RecordAt(0);

    // FloatAt1 reads element 1; Text and Ptr report a size or count, so every getter's result fits
    // one optional double.
    enum Getter { Int, Double, Float, FloatAt1, Text, Ptr };
    struct Case {
        Getter getter;
        const char* field;
        std::optional<double> value; // nullopt: raises
        const char* box;             // text of the box, or null for none
        const char* message = "";    // exception message when it raises
    };
    // Every failing case in this table raises. GetInt's type errors raise with the text as the
    // exception message and show no box; every other failure shows its text in an error box and
    // raises with an empty message.
    const Case cases[] = {
        {Int, "int", 42, nullptr},
        {Int, "intText", 17, nullptr},
        {Int, "dbl", std::nullopt, nullptr, "字段dbl不是整形"},
        {Int, "flt", std::nullopt, nullptr, "字段flt不是整形"},
        {Int, "intAsDbl", std::nullopt, nullptr, "字段intAsDbl不是整形"},
        {Int, "missing", std::nullopt, "字段missing不存在"},
        {Double, "dbl", 2.5, nullptr},
        {Double, "int", 42, nullptr},
        {Double, "dblText", 1000, nullptr},
        {Double, "flt", std::nullopt, "字段flt不是双精度"},
        {Double, "txt", std::nullopt, "字段txt不是双精度"},
        {Double, "odd", std::nullopt, "字段odd不是双精度"},
        {Double, "none", std::nullopt, "字段none数组越界"},
        {Double, "missing", std::nullopt, "字段missing不存在"},
        {Float, "flt", 0.25, nullptr},
        {Float, "dbl", 2.5, nullptr},
        {Float, "int", 42, nullptr},
        {Float, "dblText", 1000, nullptr},
        {Float, "txt", std::nullopt, "字段txt不是浮点"},
        {Float, "odd", std::nullopt, "字段odd不是浮点"},
        {FloatAt1, "arr", 2, nullptr},
        {FloatAt1, "dbl", std::nullopt, "字段dbl数组越界"},
        {FloatAt1, "dblText", std::nullopt, "字段dblText不是浮点"},
        {FloatAt1, "missing", std::nullopt, "字段missing不存在"},
        {Text, "none", std::nullopt, "字段none数组越界"},
        {Ptr, "missing", std::nullopt, "字段missing不存在"},
        {Ptr, "arr", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " getter " + std::to_string(c.getter));
        // A fresh ScopedScriptedDialogs for each case collects the boxes shown while it lives, so
        // shown holds only this case's boxes.
        platform::ScopedScriptedDialogs dialogs;
        std::optional<double> got;
        std::string message = "(none)";
        try {
            switch (c.getter) {
            case Int: got = r.GetInt(c.field); break;
            case Double: got = r.GetDouble(c.field); break;
            case Float: got = r.GetFloat(c.field); break;
            case FloatAt1: got = r.GetFloatAt(c.field, 1); break;
            case Text: got = r.GetText(c.field).size(); break;
            case Ptr: got = r.GetValuePtr(c.field).Count(); break;
            }
        } catch (const platform::Exception& e) {
            message = e.Message();
        }
        // got stays nullopt only when the getter raised, so this checks both the value and whether
        // the getter raised.
        EXPECT_EQ(got, c.value);
        if (!c.value) {
            EXPECT_EQ(message, c.message);
        }
        if (c.box) {
            ASSERT_EQ(dialogs->shown.size(), 1u);
            EXPECT_EQ(dialogs->shown[0].text, c.box);
            // A box has an empty caption and only the error icon flag.
            EXPECT_EQ(dialogs->shown[0].caption, "");
            EXPECT_EQ(dialogs->shown[0].flags, platform::MB_ICONERROR);
        } else {
            EXPECT_TRUE(dialogs->shown.empty());
        }
    }

    // The text getters never report a missing field, and format numbers the C way.
    platform::ScopedScriptedDialogs dialogs;
    // Unlike the other getters, GetText gives "" for a missing field and shows no box; GetTextDef
    // gives its default only when the field is missing.
    EXPECT_EQ(r.GetText("missing"), "");
    EXPECT_EQ(r.GetTextDef("missing", "def"), "def");
    EXPECT_EQ(r.GetTextDef("txt", "def"), "3.5");
    EXPECT_EQ(r.GetText("int"), "42");
    EXPECT_EQ(r.GetText("dbl"), "2.500000");
    EXPECT_EQ(r.GetText("flt"), "0.250000");
    // Unknown storage formats as empty text.
    EXPECT_EQ(r.GetText("odd"), "");
    EXPECT_TRUE(dialogs->shown.empty());
    // A second collector counts only the boxes from the two out-of-range reads below.
    platform::ScopedScriptedDialogs more;
    // arr has two elements, so only indexes 0 and 1 are valid; -1 and 2 each raise and show one
    // box.
    EXPECT_THROW(r.GetFloatAt("arr", -1), platform::Exception);
    EXPECT_THROW(r.GetFloatAt("arr", 2), platform::Exception);
    EXPECT_EQ(more->shown.size(), 2u);
}

// A file cut at any byte either loads what is complete or raises; it never reads past its end.
TEST(CatalogueTable, TruncatedFilesFailCleanly)
{
    TableSpec t;
    t.fields = {{"Name", CT_TEXT, 2, CT_TEXT}, {"Curve", CT_DOUBLE, 3, CT_DOUBLE}, {"N", CT_INT, 1, CT_FLOAT}};
    // Each record has two texts (one of them empty), three doubles, and N, which is declared
    // integer but stored as float.
    t.records = {{{{"风机", "x"}, {}}, Ns({1, 2, 3}), N(4)}, {{{"", "yy"}, {}}, Ns({5, 6, 7}), N(8)}};
    TableSpec v0 = t;
    v0.headerVersion = 0;
    // The writer refuses a version-0 field whose storage differs from its type (see the writer
    // test), so the copy stores N as an integer.
    v0.fields[2].storage = CT_INT;
    const std::string first = TableBytes(t);
    const std::string full = first + TableBytes(v0);
    // The loop tries every prefix of the two tables, from no bytes up to one byte short of the
    // whole.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string bytes = full.substr(0, cut);
        platform::ByteReader reader(bytes);
        CMyTable a, b;
        bool ok = true;
        try {
            a.Load(reader, "Name;N");
            b.Load(reader, "Name");
        } catch (const platform::Exception&) {
            ok = false;
        }
        // Only two cuts load without raising: cut 0, where both loads find the end, and the cut at
        // the end of the first table, where b finds the end.
        EXPECT_EQ(ok, cut == 0 || cut == first.size());
        if (!ok) {
            // A failed Load keeps none of its records. A cut past the first table leaves a with
            // its two records and b empty; a cut inside the first table leaves both empty.
            EXPECT_EQ(a.RecordCount() + b.RecordCount(), cut > first.size() ? 2 : 0);
            EXPECT_EQ(b.FieldCount(), 0);
        }
    }
}

TEST(CatalogueTable, CountsThatCannotFitFailBeforeAllocating)
{
    // The header lambda writes a field count, then one text field F with the given element count
    // if there are any fields, then a record count.
    const auto header = [](std::int32_t fields, std::int32_t elements, std::int32_t records) {
        platform::ByteWriter w;
        w.WriteInt32(fields);
        if (fields > 0) {
            w.WritePrefixedRaw("F");
            w.WriteInt32(CT_TEXT);
            w.WriteInt32(elements);
        }
        w.WriteInt32(records);
        return w.Take();
    };
    // This file has one record whose one text claims 0x7fffffff bytes, but no bytes follow.
    std::string absurdText = header(1, 1, 1);
    platform::ByteWriter len;
    len.WriteInt32(0x7fffffff);
    absurdText += len.Take();
    // Each count is too large for the bytes that follow, even a huge record count with no fields;
    // each Load must raise before building anything, leaving the table empty.
    for (const std::string& bytes :
         {header(0x7fffffff, 1, 0), header(1, 0x7fffffff, 1), header(1, 1, 0x7fffffff), header(0, 1, 0x7fffffff),
          absurdText}) {
        CMyTable table;
        EXPECT_THROW(LoadBytes(table, bytes, "F"), platform::Exception);
        EXPECT_EQ(table.FieldCount(), 0);
        EXPECT_EQ(table.RecordCount(), 0);
    }
    // Negative counts are no fields, no elements, no records.
    CMyTable table;
    // Elements of -3 read as none, so both records read no bytes and F's key text is empty.
    LoadBytes(table, header(1, -3, 2), "F");
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.RecordAt(1)->KeyText("F"), "");
}

TEST(CatalogueTable, CountsThatTheBytesLeftHoldExactlyReadAndOneMoreFails)
{
    // Header version 0: declarations of fields of no name, then the record count and the records.
    const auto table = [](std::int32_t fields, std::int32_t type, std::int32_t elements, std::int32_t records,
                          std::int32_t written) {
        // The table lambda writes each field declaration as an empty name (length 0), the type and
        // the element count, then the record count, then written*elements*fields doubles as record
        // data.
        platform::ByteWriter w;
        w.WriteInt32(fields);
        for (std::int32_t f = 0; f < fields; ++f) {
            w.WriteInt32(0);
            w.WriteInt32(type);
            w.WriteInt32(elements);
        }
        w.WriteInt32(records);
        for (std::int32_t r = 0; r < written * elements * fields; ++r) w.WriteDouble(r);
        return w.Take();
    };
    // A record of no bytes cannot be bounded by the bytes left, so the reader caps such records at
    // this count; one more is refused.
    const std::int32_t mostEmpty = 1000000;  // records of no bytes, which no bytes left can bound
    const struct {
        const char* what;
        std::string bytes;
        int fields, records;  // read; -1 when refused
    } cases[] = {
        {"records filling the bytes left", table(1, CT_DOUBLE, 2, 3, 3), 1, 3},
        {"one record more than the bytes left hold", table(1, CT_DOUBLE, 2, 4, 3), -1, -1},
        {"declarations filling the bytes left but the record count", table(5, CT_DOUBLE, 0, 0, 0), 5, 0},
        {"one declaration more than the bytes left hold", table(5, CT_DOUBLE, 0, 0, 0).replace(0, 1, "\6"), -1, -1},
        {"the most records of no bytes", table(1, CT_DOUBLE, 0, mostEmpty, 0), 1, mostEmpty},
        {"one record of no bytes more", table(1, CT_DOUBLE, 0, mostEmpty + 1, 0), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMyTable loaded;
        // A refused table raises and keeps no records.
        try {
            LoadBytes(loaded, c.bytes, "");
            EXPECT_EQ(loaded.FieldCount(), c.fields);
            EXPECT_EQ(loaded.RecordCount(), c.records);
        } catch (const platform::Exception& e) {
            EXPECT_EQ(c.records, -1) << e.Message();
            EXPECT_EQ(loaded.RecordCount(), 0);
        }
    }
}

TEST(CatalogueTable, ClearDropsIndexesSoReloadingIsSafe)
{
    CMyTable table;
    const std::string bytes = TableBytes(PairTable({{"A", "x"}, {"B", "y"}}));
    LoadBytes(table, bytes, "Category");
    table.AddIndex("s", "Series");
    // The second Load into the same table drops the named index "s" and the old keys, and rebuilds
    // only the default index from the new records.
    LoadBytes(table, TableBytes(PairTable({{"C", "z"}})), "Category");
    CMyList<CMyRecord> out;
    EXPECT_FALSE(table.SelectByIndex("s", &out));
    EXPECT_FALSE(table.Select(&out, "A"));
    ASSERT_TRUE(table.Select(&out));
    EXPECT_EQ(Rows(out), std::vector<int>{0});
}

TEST(CatalogueWriter, RefusesWhatTheReaderWouldNotGiveBack)
{
    TableSpec t;
    t.fields = {{"I", CT_INT, 1, CT_INT}};
    // The writer refuses an integer field given 1.5, a fraction, or 3e9, which is beyond the
    // 32-bit range.
    for (double bad : {1.5, 3e9}) {
        t.records = {{N(bad)}};
        EXPECT_THROW(TableBytes(t), platform::Exception);
    }
    // It also refuses two values for a one-element field, a record with no value, an emoji text,
    // and a version-0 field whose storage differs from its type.
    t.records = {{Ns({1, 2})}};
    EXPECT_THROW(TableBytes(t), platform::Exception);
    t.records = {{}};
    EXPECT_THROW(TableBytes(t), platform::Exception);
    t.fields = {{"T", CT_TEXT, 1, CT_TEXT}};
    t.records = {{T("😀")}};
    EXPECT_THROW(TableBytes(t), platform::Exception);
    t.headerVersion = 0;
    t.fields = {{"I", CT_INT, 1, CT_TEXT}};
    t.records = {};
    EXPECT_THROW(TableBytes(t), platform::Exception);
}
