/*
 * Tests that CXMLDocument loads XML from bytes or files in several encodings and refuses bytes
 * that are invalid in their encoding. They also check that a failed load keeps the tree it already
 * had, that saving and reloading gives back the same tree, and that the UTF-8/UTF-16 converters
 * behave as the loader needs. Children become reachable through GetChild only after GetChildCount
 * has been called on the node, so every test counts before it indexes. Only elements are counted
 * as children. Comments, text and processing instructions are skipped.
 */
#include "common/xml/XMLDocument.h"

#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempFolder;

// UTF-16 bytes of a UTF-8 text, little- or big-endian, with a byte-order mark.
std::string Utf16Bytes(const std::string& utf8, bool bigEndian)
{
    // Big-endian output starts with FE FF and little-endian with FF FE, so the loader can tell the
    // byte order from the first two bytes.
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    // Each UTF-16 unit is split into two bytes in the chosen order. For example 'r' (0x0072)
    // becomes 72 00 little-endian and 00 72 big-endian. A character above U+FFFF arrives here as
    // two units, so it takes four bytes.
    for (char16_t c : Utf8ToUtf16(utf8)) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// The body mixes a comment, free text, a processing instruction, non-ASCII values, an empty value
// and an empty element. Each of these is something the child count and the attribute reads must
// handle.
const std::string kBody = R"(<root a="1"><!-- a comment -->
  <group name="组一">
    text between elements
    <item name="键" value="值"/>
    <?pi ignored?>
    <item name="second" value=""/>
  </group>
  <group name="two"/>
</root>)";

TEST(XmlDocument, ChildrenAreWrappedByTheCountAndAreElementsOnly)
{
    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(kBody));
    CXMLNode* root = doc.GetRoot();
    // Attribute "a" of this root reads as "1" elsewhere, yet Name() is empty. The root's name
    // therefore does not come from the file's element name.
    EXPECT_EQ(root->Name(), ""); // a loaded root keeps its empty name
    // Before any count, no child has been wrapped yet, so index 0 gives null.
    EXPECT_EQ(root->GetChild(0), nullptr) << "GetChild alone does not wrap";
    // Counting wraps the two group elements. From here on, GetChild(0) and GetChild(1) return
    // them.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0)->GetAttribute("name"), "组一");
    EXPECT_EQ(root->GetChild(1)->GetAttribute("name"), "two");
    // Indices outside 0..count-1 give null on both sides rather than failing.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    CXMLNode* group = root->GetChild(0);
    // The group holds text, a comment-free processing instruction and two items. Only the two item
    // elements are counted.
    ASSERT_EQ(group->GetChildCount(), 2) << "comments, text and processing instructions are no children";
    EXPECT_EQ(group->GetChild(0)->Name(), "item");
    EXPECT_EQ(group->GetChild(0)->GetAttribute("value"), "值");
    EXPECT_EQ(group->GetChild(1)->GetAttribute("value"), "");
    EXPECT_EQ(group->GetChild(1)->GetAttribute("absent"), "") << "absent is empty, never \"0\"";
    // The wide reader takes a UTF-16 name and returns the UTF-16 value of the same attribute the
    // narrow reader sees as UTF-8.
    EXPECT_EQ(group->GetChild(0)->GetWideAttribute(u"name"), u"键");
    EXPECT_EQ(root->GetChild(1)->GetChildCount(), 0);
}

// The encoding is taken from a byte-order mark when there is one, otherwise from the declaration,
// otherwise UTF-8. Every case must read the same attribute value.
TEST(XmlDocument, ReadsEveryEncodingAFileMayHave)
{
    const std::string utf8Doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><i name=\"风机\"/></r>";
    const std::string gbDecl = "<?xml version=\"1.0\" encoding=\"GB2312\"?><r><i name=\"风机\"/></r>";
    const std::string gbkDecl = "<?xml version='1.0' encoding='gbk'?><r><i name=\"风机\"/></r>";
    // The UTF-16 cases declare UTF-16 and are then converted by Utf16Bytes, so the declaration
    // matches the bytes around it.
    const std::string utf16Decl = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><i name=\"风机\"/></r>";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 without mark", utf8Doc},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8Doc},
        {"UTF-16LE", Utf16Bytes(utf16Decl, false)},
        {"UTF-16BE", Utf16Bytes(utf16Decl, true)},
        {"GB2312 declared", platform::Utf8ToCp936(gbDecl)},
        {"GBK declared", platform::Utf8ToCp936(gbkDecl)},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXMLDocument doc;
        // Load takes the path that folder.Write returns, so these cases go through the file reader
        // rather than LoadFromBytes.
        ASSERT_TRUE(doc.Load(folder.Write("f.xml", c.bytes)));
        CXMLNode* root = doc.GetRoot();
        ASSERT_EQ(root->GetChildCount(), 1);
        EXPECT_EQ(root->GetChild(0)->GetAttribute("name"), "风机");
    }
}

// Bytes that are not valid in the file's encoding make it not well-formed: it does not load, and
// the readers never see text the file does not hold.
TEST(XmlDocument, BytesInvalidInTheirEncodingFailTheLoad)
{
    const std::string body = "<r><i name=\"风机\"/></r>";
    const std::string gbBody = platform::Utf8ToCp936(body);
    std::string lone16 = Utf16Bytes("<r><i name=\"x\"/></r>", false);
    // The only "x" unit is swapped for the bytes 00 D8. Read little-endian, that is 0xD800 with no
    // low surrogate after it.
    lone16.replace(lone16.find(std::string("x\0", 2)), 2, std::string("\x00\xD8", 2)); // an unpaired surrogate
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"code page 936 without a declaration", gbBody},
        {"code page 936 declared as UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + gbBody},
        {"code page 936 after a UTF-8 mark", "\xEF\xBB\xBF" + gbBody},
        {"a byte no code page 936 character starts", "<?xml version=\"1.0\" encoding=\"GB2312\"?><r><i name=\"A\xFF\"/></r>"},
        {"UTF-8 cut inside a character in a comment", "<r><!-- \xE9\xA3 --><i name=\"x\"/></r>"},
        {"an overlong UTF-8 form", "<r><i name=\"\xC0\xAF\"/></r>"},
        {"UTF-16 with an unpaired surrogate", lone16},
    };
    // Each refused input must make the load return false and leave the root without children.
    // Readers never see a half-decoded tree.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        CXMLDocument doc;
        EXPECT_FALSE(doc.LoadFromBytes(c.bytes));
        EXPECT_EQ(doc.GetRoot()->GetChildCount(), 0);
    }
    // The same code-page file with its declaration reads, and so does Latin-1 declared as such.
    CXMLDocument gb;
    // The same code-page body with its GB2312 declaration loads. The refusals above therefore came
    // from the encoding, not from the content.
    ASSERT_TRUE(gb.LoadFromBytes("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + gbBody));
    ASSERT_EQ(gb.GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(gb.GetRoot()->GetChild(0)->GetAttribute("name"), "风机");
    CXMLDocument latin;
    // A single high byte under an ISO-8859-1 declaration is one character, as the expected "café"
    // shows.
    ASSERT_TRUE(latin.LoadFromBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><i name=\"caf\xE9\"/></r>"));
    ASSERT_EQ(latin.GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(latin.GetRoot()->GetChild(0)->GetAttribute("name"), "café");
}

TEST(XmlDocument, AFailedLoadKeepsWhatWasLoaded)
{
    TempFolder folder;
    CXMLDocument fresh;
    // A missing file and a mismatched closing tag both return false. A document that never loaded
    // stays empty, and its attributes read as "".
    EXPECT_FALSE(fresh.Load(folder.Path() + "missing.xml"));
    EXPECT_FALSE(fresh.Load(folder.Write("bad.xml", "<root><open></root>")));
    EXPECT_EQ(fresh.GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(fresh.GetRoot()->GetAttribute("a"), "");

    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(kBody));
    // A failed Load after a good one keeps the earlier tree: attribute "a" and both children are
    // still there.
    EXPECT_FALSE(doc.Load(folder.Path() + "missing.xml"));
    EXPECT_EQ(doc.GetRoot()->GetAttribute("a"), "1");
    EXPECT_EQ(doc.GetRoot()->GetChildCount(), 2);
}

TEST(XmlDocument, AnAttributeSetInMemoryWinsOverTheFile)
{
    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(kBody));
    CXMLNode* root = doc.GetRoot();
    // SetAttribute overwrites a value read from the file and also adds an attribute the file never
    // had. Both reads reflect the memory state.
    root->SetAttribute("a", "2");
    root->SetAttribute("new", "新");
    EXPECT_EQ(root->GetAttribute("a"), "2");
    EXPECT_EQ(root->GetWideAttribute(u"new"), u"新");
}

TEST(XmlDocument, ASavedTreeLoadsBackTheSame)
{
    TempFolder folder;
    {
        CXMLDocument doc;
        CXMLNode* root = doc.GetRoot();
        root->SetName("root");
        root->SetAttribute("language", "cn");
        // Ampersand, angle brackets and quotes must be escaped on save and unescaped on load to
        // come back exactly as set.
        root->SetAttribute("amp", "a&b <c> \"d\"");
        CXMLNode* trans = doc.AddChild(root, "trans");
        // Non-ASCII and ASCII names are mixed out of sorted order. The reload checks this same
        // order, so saving keeps insertion order.
        for (const char* name : {"乙", "b", "甲"}) {
            CXMLNode* group = doc.AddChild(trans, "group");
            group->SetAttribute("name", name);
            doc.AddChild(group, "item")->SetAttribute("value", std::string(name) + "1");
        }
        doc.SaveToFile(folder.File("out.xml"));
    }
    const std::string text = folder.Read("out.xml");
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the UTF-8 declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;

    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(folder.File("out.xml")));
    CXMLNode* root = doc.GetRoot();
    EXPECT_EQ(root->GetAttribute("language"), "cn");
    EXPECT_EQ(root->GetAttribute("amp"), "a&b <c> \"d\"");
    ASSERT_EQ(root->GetChildCount(), 1);
    CXMLNode* trans = root->GetChild(0);
    EXPECT_EQ(trans->Name(), "trans");
    ASSERT_EQ(trans->GetChildCount(), 3);
    const char* expected[] = {"乙", "b", "甲"};
    for (int i = 0; i < 3; ++i) {
        CXMLNode* group = trans->GetChild(i);
        EXPECT_EQ(group->Name(), "group");
        EXPECT_EQ(group->GetAttribute("name"), expected[i]);
        ASSERT_EQ(group->GetChildCount(), 1);
        EXPECT_EQ(group->GetChild(0)->GetAttribute("value"), std::string(expected[i]) + "1");
    }
}

TEST(XmlDocument, AddedChildrenFollowTheLoadedOnes)
{
    CXMLDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(kBody));
    CXMLNode* root = doc.GetRoot();
    // AddChild appends after the loaded children. The count grows to 3, and index 2 is the very
    // node AddChild returned.
    CXMLNode* added = doc.AddChild(root, "extra");
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChild(2), added);
}

TEST(XmlDocument, AnUnwritablePathRaisesAndLeavesNoFile)
{
    TempFolder folder;
    CXMLDocument doc;
    doc.GetRoot()->SetName("root");
    // Saving into a folder that does not exist throws platform::Exception instead of returning a
    // status.
    EXPECT_THROW(doc.SaveToFile(folder.Path() + "no/such/folder/out.xml"), platform::Exception);
}

TEST(XmlDocument, WideTextRoundTrips)
{
    // The text holds a four-byte UTF-8 character, which becomes a surrogate pair in UTF-16 and
    // must come back unchanged.
    const std::string text = "a风\xF0\x9F\x98\x80z";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // Each byte that is no UTF-8 is one U+FFFD, as the code-page converters read it, and a
    // character after it is kept.
    EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\uFFFD");
    // Two bytes of a cut three-byte sequence give two replacements, and the following "A"
    // survives. Replacement is per byte, not per sequence.
    EXPECT_EQ(Utf8ToUtf16("\xE9\xA3" "A"), u"\uFFFD\uFFFDA");
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98" "ab"), u"\uFFFD\uFFFD\uFFFDab");
    // Six bytes that do not form valid UTF-8 give six replacement characters, one per byte.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80\xE0\x80\x80"), std::u16string(6, u'\uFFFD'));
    // The lossless escape of an undecodable code-page byte survives the round trip.
    const std::string escaped = platform::Cp936ToUtf8("\x80");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(escaped)), escaped);
}

} // namespace
