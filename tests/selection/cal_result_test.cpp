/*
 * Tests pin down the stored form of a result record and of the list that holds records. The record
 * is stored as a 4-byte kind, ten 255-byte texts and 100 eight-byte values, which is 3354 bytes
 * with no padding and no score. The tests check that form byte by byte, a file round trip, short
 * reads that fail, and how texts are cut and converted on storing. The list tests cover index
 * bounds, adding from the shared scratch blocks, and copying or appending whole lists.
 */
#include "selection/Calresultunit.h"

#include "platform/base/Encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A record with every byte distinct enough to notice a shifted or dropped block, including bytes
// behind a text's terminator, which a file read and written again must keep.
CResultRecord SampleRecord()
{
    CResultRecord r;
    r.kind = 3;
    r.SetText(0, "K-400");
    r.SetText(9, "风机A");
    // Text 5 is filled with the nonzero bytes 1 to 251 and then cut at index 10. That leaves 244
    // bytes behind the terminator, and a byte-exact store must carry them.
    for (int i = 0; i < ResultTextSize; ++i)
        r.texts[5][i] = static_cast<char>(i % 251 + 1);
    r.texts[5][10] = 0;  // a short text followed by leftover bytes
    for (int i = 0; i < ResultValueCount; ++i)
        r.values[i] = i * 1.5 - 7;
    // The score is set only so the later tests can show that storing and list copies drop it,
    // while Assign keeps it.
    r.score = 42;
    return r;
}

// Comparing these strings compares two records field by field, including the bytes after each
// terminator, but leaves out the score.
std::string StoredBytes(const CResultRecord& r)
{
    platform::ByteWriter out;
    r.Write(out);
    return out.Take();
}

TEST(ResultRecordTest, StoredFormIsKindTextsValuesWithoutPadding)
{
    const CResultRecord r = SampleRecord();
    const std::string bytes = StoredBytes(r);
    // The size is 4 bytes of kind, plus ten texts (4 + 10 * 255 = 2554), plus 100 doubles (2554 +
    // 100 * 8 = 3354). Any padding or a stored score would change it.
    ASSERT_EQ(bytes.size(), 3354u);
    std::int32_t kind;
    std::memcpy(&kind, bytes.data(), 4);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(bytes.substr(4, 6), std::string("K-400\0", 6));
    EXPECT_EQ(bytes.substr(4 + 5 * 255, 255), std::string(r.texts[5], 255));
    EXPECT_EQ(bytes.substr(4 + 9 * 255, 6), "\xb7\xe7\xbb\xfa" "A" + std::string(1, '\0'));  // CP936 on disk
    double v;
    // Value 99 sits at 2554 + 792 = 3346, which is the last eight bytes of the record.
    std::memcpy(&v, bytes.data() + 2554 + 8 * 99, 8);
    EXPECT_EQ(v, 99 * 1.5 - 7);
}

TEST(ResultRecordTest, FileRoundTripKeepsEveryByteAndGrowsBy3354PerRecord)
{
    const CResultRecord r = SampleRecord();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(r.Write(f));
    ASSERT_TRUE(r.Write(f));
    // Two writes in a row append, with nothing stored between or after the records.
    EXPECT_EQ(std::ftell(f), 2 * 3354);
    std::rewind(f);
    CResultRecord back;
    ASSERT_TRUE(back.Read(f));
    EXPECT_EQ(StoredBytes(back), StoredBytes(r));
    EXPECT_EQ(back.Text(9), "风机A");
    EXPECT_EQ(back.score, 0);  // the score is never stored
    std::fclose(f);
}

TEST(ResultRecordTest, ShortReadFailsAndLeavesRecordUnchanged)
{
    const std::string bytes = StoredBytes(SampleRecord());
    CResultRecord r;
    r.kind = 7;
    // The input is one byte short of a whole record. Read must fail before it assigns anything,
    // since kind keeps the 7 set above.
    platform::ByteReader in(std::string_view(bytes).substr(0, 3353));
    EXPECT_FALSE(r.Read(in));
    EXPECT_EQ(r.kind, 7);

    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // A 2000-byte file ends inside the text block, which tests the file path of Read in the same
    // way.
    std::fwrite(bytes.data(), 1, 2000, f);
    std::rewind(f);
    EXPECT_FALSE(r.Read(f));
    EXPECT_EQ(r.kind, 7);
    std::fclose(f);
}

TEST(ResultRecordTest, WriteToReadOnlyFileFails)
{
    // fwrite fails on a file opened read-only, and Write must report that failure as false.
    std::FILE* f = std::fopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(SampleRecord().Write(f));
    std::fclose(f);
}

TEST(ResultRecordTest, LongTextIsCutOnCharacterBoundaryInsideItsField)
{
    CResultRecord r;
    std::memset(r.texts[3], 'x', 255);
    std::memset(r.texts[4], 'y', 255);
    // 127 two-byte characters take 254 bytes; one more does not fit and is not split.
    std::string text;
    for (int i = 0; i < 128; ++i)
        text += "风";
    // With the leading byte, 1 + 127 * 2 = 255 exceeds the 254 bytes available before the
    // terminator. The last whole character that fits is therefore the 126th: 1 + 252 = 253.
    r.SetText(3, "a" + text);
    EXPECT_EQ(std::strlen(r.texts[3]), 253u);  // "a" + 126 characters
    EXPECT_EQ(r.texts[3][254], 0);             // the rest of the field is zero-filled
    EXPECT_EQ(r.texts[4][0], 'y');             // the next field is untouched
    r.SetText(10, "ignored");
    r.SetText(-1, "ignored");
    EXPECT_EQ(r.Text(10), "");
}

TEST(ResultRecordTest, AssignCopiesScoreKindTextsAndValues)
{
    const CResultRecord r = SampleRecord();
    CResultRecord copy;
    copy.Assign(r);
    EXPECT_EQ(copy.score, 42);
    EXPECT_EQ(StoredBytes(copy), StoredBytes(r));
}

TEST(CalResultTest, IndexesOutOfRangeFindNothingAndDeleteNothing)
{
    // Valid indexes run from 0 to GetCount() - 1. Outside that range, GetItem returns null and
    // Delete leaves the list as it is.
    CCalResult list;
    list.AddCopy(SampleRecord());
    list.AddCopy(SampleRecord());
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(2), nullptr);
    list.Delete(-1);
    list.Delete(2);
    EXPECT_EQ(list.GetCount(), 2);
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(CalResultTest, AddFromPartsCopiesTheScratchBlocks)
{
    // The scratch blocks are shared global state, so they are cleared before the test and again at
    // its end.
    ClearScratchCandidate();
    SetResultTextAt(ResultTexts, 2, "M1");
    ResultValues[0] = 1450;
    CCalResult list;
    // AddFromParts returns the index of the new record, here 0 and then 1, and stores the kind
    // passed as its last argument.
    EXPECT_EQ(list.AddFromParts(ResultTexts, ResultValues, 4), 0);
    EXPECT_EQ(list.AddFromParts(ResultTexts, ResultValues, 4), 1);
    // Changing the scratch blocks after adding must not reach the stored record, which shows that
    // the record holds its own copy.
    ResultValues[0] = 0;
    SetResultTextAt(ResultTexts, 2, "changed");
    EXPECT_EQ(list.GetItem(0)->values[0], 1450);
    EXPECT_EQ(list.GetItem(0)->Text(2), "M1");
    EXPECT_EQ(list.GetItem(0)->kind, 4);
    ClearScratchCandidate();
    EXPECT_EQ(ResultTexts[2][0], 0);
}

TEST(CalResultTest, CopyAndAppendCarryKindTextsValuesButNotScore)
{
    CCalResult source;
    CResultRecord r = SampleRecord();
    source.AddCopy(r);
    r.kind = 1;
    source.AddCopy(r);
    source.GetItem(0)->score = 9;

    CCalResult target;
    target.AddCopy(SampleRecord());
    // CopyFrom replaces the target's earlier record instead of adding to it, so the count is 2 and
    // not 3.
    target.CopyFrom(source);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetItem(1)->kind, 1);
    EXPECT_EQ(target.GetItem(0)->score, 0);
    EXPECT_EQ(StoredBytes(*target.GetItem(0)), StoredBytes(*source.GetItem(0)));

    target.AppendFrom(source);
    EXPECT_EQ(target.GetCount(), 4);
    target.AppendFrom(target);  // its own records as they were
    EXPECT_EQ(target.GetCount(), 8);

    CCalResult empty;
    target.AppendFrom(empty);
    EXPECT_EQ(target.GetCount(), 8);
    // Copying from an empty list empties the target, while appending an empty list changes
    // nothing.
    target.CopyFrom(empty);
    EXPECT_EQ(target.GetCount(), 0);
}

// ASCII texts that fit are stored without a conversion; every text must land exactly as its
// converted and cut form, zero-filled behind it, whatever the field held before.
TEST(ResultTextTest, StoredTextEqualsItsConvertedAndCutForm)
{
    const std::string pieces[] = {"K", "风机", "a\xff", "-No", "B12"};
    // Lengths run from 0 to 19 one by one, then in steps of 7 (20, 27, ..., 300), crossing the
    // 254-byte limit of a field.
    for (int length = 0; length <= 300; length += length < 20 ? 1 : 7) {
        for (int mix = 0; mix < 3; ++mix) {
            std::string text;
            // Pieces are appended whole, so a text can run a few bytes past the target length.
            for (int i = 0; text.size() < static_cast<std::size_t>(length); ++i)
                text += mix == 0 ? std::string(1, static_cast<char>('A' + i % 26)) : pieces[(i + mix) % 5];
            ResultTextBlock texts;
            // Filling every field with 0x5A exposes both unwritten bytes in field 4 and stray
            // writes into fields 3 and 5.
            std::memset(texts, 0x5A, sizeof texts);
            SetResultTextAt(texts, 4, text);
            const std::string bytes = platform::Utf8ToCp936(platform::Cp936Truncate(text, ResultTextSize - 1));
            char expected[ResultTextSize] = {};
            std::memcpy(expected, bytes.data(), bytes.size());
            EXPECT_EQ(std::memcmp(texts[4], expected, ResultTextSize), 0) << length << " " << mix;
            EXPECT_EQ(static_cast<unsigned char>(texts[3][0]), 0x5A);
            EXPECT_EQ(static_cast<unsigned char>(texts[5][0]), 0x5A);
        }
    }
}

} // namespace
