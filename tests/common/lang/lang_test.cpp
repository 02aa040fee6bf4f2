/*
 * Tests the process-wide translation service CMultiLanguage. It reads config.ini's language
 * sections, loads .lg XML files into named groups, and looks up texts by group and key. It also
 * switches and saves the default language, and in collection mode records every looked-up text
 * into template.lg at shutdown. The LangTest fixture points the program folder at a temporary
 * folder, scripts every dialog and resets the singleton through Shutdown around each test. The
 * ShippedLanguageData tests read the staged language files and the source folders of the file
 * readers.
 */
#include "common/lang/MultiLanguage.h"

#include "common/xml/XMLDocument.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/ElementRunReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

namespace {

using testsupport::TempFolder;

// The "other=kept" line, the leading comment and the CRLF endings let the switching test check
// that a save changes only the default line. cn.lg is never written, so selecting cn loads no
// texts.
const std::string kConfig =
    "; languages\r\n"
    "[Setting]\r\n"
    "default=en\r\n"
    "other=kept\r\n"
    "\r\n"
    "[cn]\r\n"
    "filename=cn.lg\r\n"
    "\r\n"
    "[en]\r\n"
    "filename=en.lg\r\n"
    "font-name=Arial\r\n"
    "dissize=2\r\n"
    "charset=0\r\n";

// Each entry exercises a lookup rule: an empty key, a duplicated key, a mixed ASCII and Chinese
// key, a group name given twice, an element that is not named group, and a second trans element.
const std::string kEnglish = R"(<?xml version="1.0" encoding="UTF-8"?>
<root language="en">
  <!-- groups -->
  <trans>
    <group name="TMainUnit *">
      <item name="保存" value="Save"/>
      <item name="" value="empty key"/>
      <item name="重复" value="first"/>
      <item name="重复" value="second"/>
      <item name="abc中文" value="mixed"/>
    </group>
    <group name="later">
      <item name="a" value="old"/>
    </group>
    <group name="later">
      <item name="b" value="new"/>
    </group>
    <other name="odd element name">
      <x name="k" value="v"/>
    </other>
  </trans>
  <trans>
    <group name="second trans"><item name="a" value="ignored"/></group>
  </trans>
</root>
)";

// Every test starts from a fresh process-wide service in normal mode, with the program folder in
// a temporary folder and every dialog scripted.
class LangTest : public ::testing::Test {
protected:
    // The program folder is set before the reset, so anything the service reads or writes lands in
    // the temporary folder.
    void SetUp() override
    {
        platform::SetProgramFolder(folder.Path());
        // Collection mode writes template.lg at Shutdown, so normal mode is chosen before the
        // reset.
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage::Shutdown();
    }
    // Shutdown runs before the program folder is cleared, because a shutdown can still save
    // config.ini and template.lg under it.
    void TearDown() override
    {
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage::Shutdown();
        platform::SetProgramFolder("");
    }

    // lib/lg/ with kConfig (or the given text) and the English file.
    std::string MakeLanguageFolder(const std::string& config = kConfig, const std::string& english = kEnglish)
    {
        // config.ini is stored in code page 936, which is why the switching test compares against
        // Utf8ToCp936 bytes.
        folder.WriteCp936("lib/lg/config.ini", config);
        folder.Write("lib/lg/en.lg", english);
        // The trailing slash is the form LoadConfig takes, since the tests append file names
        // directly to it.
        return folder.Path() + "lib/lg/";
    }

    TempFolder folder;
    // Records every dialog the service shows, as dialogs->shown, instead of displaying it.
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(LangTest, ConfigListsTheSectionsInFileOrderWithDefaults)
{
    // [SETTING] in capitals is still the setting section and is not listed. That leaves zz, cn and
    // en in file order, and the empty cn section receives every default.
    const std::string lg = MakeLanguageFolder(
        "[zz]\r\nfilename=zz.lg\r\n[SETTING]\r\n[cn]\r\n[en]\r\nfont-name=Arial\r\ndissize=-1\r\ncharset=1\r\n");
    CMultiLanguage service;
    service.LoadConfig(lg);
    ASSERT_EQ(service.LanguageCount(), 3);
    EXPECT_EQ(service.Language(0)->name, "zz");
    EXPECT_EQ(service.Language(0)->fileName, "zz.lg");
    EXPECT_EQ(service.Language(1)->name, "cn");
    EXPECT_EQ(service.Language(1)->fileName, "");
    // With no keys, a section falls back to 宋体, a size change of 0 and charset 0.
    EXPECT_EQ(service.Language(1)->fontName, "宋体");
    EXPECT_EQ(service.Language(1)->sizeChange, 0);
    EXPECT_EQ(service.Language(1)->charset, 0);
    EXPECT_EQ(service.Language(2)->fontName, "Arial");
    EXPECT_EQ(service.Language(2)->sizeChange, -1);
    EXPECT_EQ(service.Language(2)->charset, 1);
    EXPECT_EQ(service.CurrentLanguage(), "cn") << "a setting section without default gives cn";
    ASSERT_NE(service.GetCurrentParam(), nullptr);
    EXPECT_EQ(service.GetCurrentParam()->name, "cn");
}

// First a good config sets en and loads en.lg; then a missing folder empties the list.
TEST_F(LangTest, AMissingConfigListsNothingAndKeepsTheCode)
{
    const std::string lg = MakeLanguageFolder();
    CMultiLanguage service;
    service.LoadConfig(lg);
    ASSERT_EQ(service.CurrentLanguage(), "en");
    service.LoadConfig(folder.Path() + "nowhere/");
    EXPECT_EQ(service.LanguageCount(), 0);
    EXPECT_EQ(service.CurrentLanguage(), "en");
    // en is still the current code but is no longer listed, so there are no parameters to return.
    EXPECT_EQ(service.GetCurrentParam(), nullptr);
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save") << "the groups stay";
}

// Uses the singleton rather than a local service, so LgText at the end sees the same loaded
// groups.
TEST_F(LangTest, TranslationLookUps)
{
    CMultiLanguage& service = CMultiLanguage::GetInstance();
    service.LoadConfig(MakeLanguageFolder());
    ASSERT_EQ(service.CurrentLanguage(), "en");
    const struct {
        const char* group;
        const char* key;
        const char* def;
        const char* expected;
    } cases[] = {
        {"TMainUnit *", "保存", "保存", "Save"},
        {"TMainUnit *", "打开", "打开", "打开"},              // absent key
        {"TMainUnit *", "", "默认", "默认"},                  // empty key: never looked up
        {"TMainUnit *", "重复", "x", "second"},               // the later item wins
        {"TMainUnit *", "abc中文", "x", "mixed"},             // one decoding for every key
        {"unknown *", "保存", "保存", "保存"},                 // unknown group
        {"later", "a", "d", "d"},                             // a later group replaces the earlier
        {"later", "b", "d", "new"},
        {"odd element name", "k", "d", "v"},                  // any element name is a group
        {"second trans", "a", "d", "d"},                      // only the first trans counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " / " + c.key);
        // Translate returns the given default whenever the group or the key yields nothing.
        EXPECT_EQ(service.GetGroup(c.group)->Translate(c.key, c.def), c.expected);
    }
    EXPECT_EQ(service.GetGroup("TMainUnit *")->TranslateWide(u"保存", "d"), "Save");
    EXPECT_EQ(service.GetGroup("TMainUnit *")->TranslateWide(u"", "d"), "empty key") << "the wide key is looked up when empty";
    // LgText is the shortcut through the singleton's group.
    EXPECT_EQ(LgText("TMainUnit *", "保存"), "Save");
}

// A refusal a file reader makes below the service reaches the user in the program's language: each
// of its texts is translated first, and its arguments go in afterwards, wherever the translation
// puts them; an argument is never read as a key or as a place of its own.
TEST_F(LangTest, AMessageMadeBelowTheServiceIsTranslatedBeforeItsArgumentsGoIn)
{
    // The English text moves %2 in front of %1, so the test can see that arguments follow the
    // translation's places, not the source order.
    MakeLanguageFolder(kConfig, R"(<?xml version="1.0" encoding="UTF-8"?>
<root language="en"><trans><group name="TMainUnit *">
  <item name="无法读取“%1”：%2" value="%2 Cannot read &quot;%1&quot;."/>
  <item name="文件已损坏（%1）。" value="The file is damaged (%1)."/>
  <item name="某条记录过短" value="a record is too short"/>
  <item name="保存" value="Save"/>
</group></trans></root>)");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    using platform::UserText;
    // The cause is itself a UserText, so it is translated on its own before it fills %2.
    const auto refusal = [](std::string path, UserText cause) {
        return UserText("无法读取“%1”：%2").Arg(std::move(path)).Arg(std::move(cause));
    };
    // A nested case: the inner text "某条记录过短" is translated and then placed into "文件已损坏（%1）。".
    const UserText damaged = UserText("文件已损坏（%1）。").Arg(UserText("某条记录过短"));
    // In the second case both the path "保存%2%1" and the Plain text "保存" match a key or look like
    // places. The English result still shows them verbatim.
    const struct {
        const char* what;
        UserText message;
        std::string english;
        std::string chinese;
    } cases[] = {
        {"a cause inside a refusal", refusal("/a/清单.xls", damaged),
         "The file is damaged (a record is too short). Cannot read \"/a/清单.xls\".",
         "无法读取“/a/清单.xls”：文件已损坏（某条记录过短）。"},
        {"an argument that is a key, or holds places", refusal("保存%2%1", UserText::Plain("保存")),
         "保存 Cannot read \"保存%2%1\".", "无法读取“保存%2%1”：保存"},
        {"a text without a translation", UserText("没有译文%1。").Arg(7), "没有译文7。", "没有译文7。"},
        {"a place without an argument", UserText("文件已损坏（%1）。"), "The file is damaged (%1).", "文件已损坏（%1）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text is translated through the group first; only then are its arguments
        // substituted.
        EXPECT_EQ(LgText("TMainUnit *", c.message), c.english);
        // Shown without a translator fills the places into the Chinese texts.
        EXPECT_EQ(c.message.Shown(), c.chinese);
        EXPECT_EQ(platform::Exception(c.message).Message(), c.chinese) << "untranslated, the Chinese text";
        // Text keeps the structured UserText inside the exception, so it can still be translated
        // after being thrown.
        EXPECT_EQ(LgText("TMainUnit *", platform::Exception(c.message).Text()), c.english);
    }
    // A plain message reads the same in every language.
    EXPECT_EQ(LgText("TMainUnit *", platform::Exception("保存").Text()), "保存");
}

// Each program's English language file, and the group of its main window, which shows the refusals
// of a duty list's file.
struct ShippedEnglish {
    const char* file;
    const char* group;
};
// The paths are built on NORVO_SOURCE_DIR, so the test reads the files kept with the sources.
const ShippedEnglish kShippedEnglish[] = {
    {NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg", "TMainUnit *"},
    {NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg", "TNorvoMainForm *"},
};

// Every Chinese text of a refusal that the readers of a duty list's file make (the list's bounds,
// the workbook's causes) has its English text in both programs' language files, in the group of
// the window that shows it.
TEST(ShippedLanguageData, EveryRefusalOfADutyListsFileHasItsEnglishText)
{
    std::vector<std::string> keys;
    // Captures the literal inside UserText("...") or Damaged("..."), the two forms the readers use
    // for refusal texts.
    const std::regex quotedText(R"re((?:UserText|Damaged)\("([^"]*)"\))re");
    for (const char* folder : {"/platform/spreadsheet", "/common/dutylist"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(NORVO_SOURCE_DIR) + folder)) {
            std::string source;
            ASSERT_TRUE(platform::ReadWholeFile(entry.path().string(), source));
            for (std::sregex_iterator it(source.begin(), source.end(), quotedText), end; it != end; ++it) {
                const std::string text = (*it)[1];
                // A byte of 0x80 or more means the literal holds non-ASCII UTF-8, i.e. Chinese
                // text that needs an English entry; ASCII-only literals are skipped.
                if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                    keys.push_back(text);
            }
        }
    }
    // Without this floor, a regex or folder that found nothing would let the checks below pass
    // with nothing checked.
    ASSERT_GE(keys.size(), 40u) << "the readers' refusals are found";
    for (const ShippedEnglish& program : kShippedEnglish) {
        SCOPED_TRACE(program.file);
        // A separate service is built for each file, so one program's groups never satisfy the
        // other's checks.
        CMultiLanguage english(LgRevision::Current);
        english.LoadLanguageFile(program.file);
        for (const std::string& key : keys)
            EXPECT_NE(english.GetGroup(program.group)->Translate(key, ""), "") << key;
    }
}

// A damaged .xlsx part is refused with what the XML parser found: the English programs show the
// parser's own words for it.
TEST(ShippedLanguageData, TheXmlParsersFaultsReadInEnglishInItsOwnWords)
{
    for (const ShippedEnglish& program : kShippedEnglish) {
        SCOPED_TRACE(program.file);
        CMultiLanguage english(LgRevision::Current);
        english.LoadLanguageFile(program.file);
        auto* group = english.GetGroup(program.group);
        // The fallback is the key itself, so a missing entry shows Chinese text and fails the
        // comparison.
        const auto translate = [group](const std::string& key) { return group->Translate(key, key); };
        // Walks every pugixml parse status from status_ok to status_no_document_element, which the
        // enum lists consecutively.
        for (int status = pugi::status_ok; status <= pugi::status_no_document_element; ++status) {
            if (status == pugi::status_append_invalid_root) continue;  // no parse ends with it
            pugi::xml_parse_result result;
            result.status = static_cast<pugi::xml_parse_status>(status);
            // The offset must appear unchanged after "at byte", and the rest must equal pugixml's
            // own English description.
            EXPECT_EQ(platform::spreadsheet::ParserFault(result.status, 188811).Shown(translate),
                      std::string(result.description()) + " at byte 188811");
        }
    }
}

// Builds a UTF-16 little-endian file with the FF FE mark: each code unit is written low byte then
// high byte, e.g. '<' 0x003C becomes 3C 00.
TEST_F(LangTest, LanguageFilesInOtherEncodingsMatchTheSameKeys)
{
    const std::string body = "<root><trans><group name=\"g\"><item name=\"风机\" value=\"Fan\"/></group></trans></root>";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : Utf8ToUtf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body))
        utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    // The same body in code page 936 under a gb2312 declaration must decode to the same UTF-8 key.
    const std::string gb = platform::Utf8ToCp936("<?xml version=\"1.0\" encoding=\"gb2312\"?>" + body);
    for (const std::string& bytes : {utf16, gb}) {
        CMultiLanguage service;
        service.LoadLanguageFile(folder.Write("x.lg", bytes));
        EXPECT_EQ(service.GetGroup("g")->Translate("风机", "风机"), "Fan");
    }
}

// A code-page file that does not say so is not well-formed: it reads as an empty language file
// instead of handing the windows garbled keys and texts.
TEST_F(LangTest, ACodePageFileWithoutItsDeclarationReadsAsEmpty)
{
    // Without a declaration the CP936 bytes are read as UTF-8 and the document is not well-formed,
    // so nothing loads.
    const std::string body = "<root><trans><group name=\"g\"><item name=\"风机\" value=\"风机 Fan\"/></group></trans></root>";
    CMultiLanguage service;
    service.LoadLanguageFile(folder.Write("x.lg", platform::Utf8ToCp936(body)));
    EXPECT_EQ(service.Groups().Count(), 0);
    EXPECT_EQ(service.GetGroup("g")->Translate("风机", "风机"), "风机");

    // The same bytes with a GB2312 declaration load, and this load replaces the earlier empty
    // result.
    service.LoadLanguageFile(folder.Write("x.lg", platform::Utf8ToCp936("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + body)));
    EXPECT_EQ(service.GetGroup("g")->Translate("风机", "风机"), "风机 Fan");
}

TEST_F(LangTest, BrokenOrMissingLanguageFilesDiscardTheGroups)
{
    CMultiLanguage service;
    service.LoadLanguageFile(folder.Write("en.lg", kEnglish));
    ASSERT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save");
    // The four failing inputs: an unclosed document, an absent file, a root without trans, and the
    // folder itself.
    for (const std::string& path : {folder.Write("bad.lg", "<root><trans>"), folder.Path() + "none.lg",
                                    folder.Write("notrans.lg", "<root><group name=\"TMainUnit *\"/></root>"),
                                    folder.Path()}) {
        // The good file is reloaded before each failure, so each case shows a failed load
        // discarding groups that were present.
        service.LoadLanguageFile(folder.Write("en.lg", kEnglish));
        service.LoadLanguageFile(path);
        EXPECT_EQ(service.Groups().Count(), 0) << path;
        EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "保存") << path;
    }
}

// The 100 repeated calls check that the same empty group comes back each time, without a new entry
// in the table.
TEST_F(LangTest, NormalModeKeepsOneEmptyGroupPerUnknownName)
{
    CMultiLanguage service;
    CMultiLgGroup* first = service.GetGroup("unknown *");
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(service.GetGroup("unknown *"), first);
    EXPECT_EQ(service.Groups().Count(), 0) << "normal mode enters nothing in the table";
    EXPECT_NE(service.GetGroup("other *"), first);
}

TEST_F(LangTest, SwitchingLanguageRewritesOnlyTheDefaultLine)
{
    const std::string lg = MakeLanguageFolder();
    CMultiLanguage service;
    service.LoadConfig(lg);
    ASSERT_EQ(service.CurrentLanguage(), "en");
    const std::string before = folder.Read("lib/lg/config.ini");

    service.SetLanguage("en", true); // the current code: nothing, not even a save
    // The file is changed after the first call; the second call with the same code must leave that
    // change in place, which shows nothing was written.
    folder.WriteCp936("lib/lg/config.ini", kConfig + "; touched\r\n");
    service.SetLanguage("en", true);
    EXPECT_EQ(folder.Read("lib/lg/config.ini"), platform::Utf8ToCp936(kConfig + "; touched\r\n"));
    folder.WriteCp936("lib/lg/config.ini", kConfig);

    service.SetLanguage("cn", false); // saves only: the English groups stay
    std::string expected = before;
    // "default=en" is 10 characters, so replacing them with "default=cn" gives the exact expected
    // file; every other line stays byte for byte.
    expected.replace(expected.find("default=en"), 10, "default=cn");
    EXPECT_EQ(folder.Read("lib/lg/config.ini"), expected);
    EXPECT_EQ(service.CurrentLanguage(), "cn");
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save");

    service.SetLanguage("fr", true); // unlisted: set and saved, nothing loaded
    EXPECT_EQ(service.CurrentLanguage(), "fr");
    EXPECT_NE(folder.Read("lib/lg/config.ini").find("default=fr"), std::string::npos);
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save");
    // fr is not listed in config.ini, so there are no parameters for it.
    EXPECT_EQ(service.GetCurrentParam(), nullptr);

    service.SetLanguage("en", true);
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save");
    service.SetLanguage("cn", true); // cn.lg does not exist: every text falls back to its default
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "保存");
}

// Saving after a config read from an absent folder must not create that folder.
TEST_F(LangTest, SavingWithoutTheFolderWritesNothing)
{
    CMultiLanguage service;
    service.LoadConfig(folder.Path() + "absent/");
    service.SetLanguage("en", false);
    EXPECT_FALSE(platform::DirectoryExists(folder.Path() + "absent"));
}

// Only lib/lg/ is written, and each lookup below comes back as its default while collection mode
// records it.
TEST_F(LangTest, CollectionModeRecordsAndWritesTheTemplateAtShutdown)
{
    MakeLanguageFolder();
    CMultiLanguage::Startup(LgRevision::Current);
    CMultiLanguage::SetCollectMode(true);
    EXPECT_TRUE(dialogs->shown.empty()) << "normal mode is chosen silently";
    CMultiLanguage::SetCollectMode(false);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "当前为语言收集状态，请软件发布时确定改变一下状态 ");

    CMultiLanguage& service = CMultiLanguage::GetInstance();
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "保存");
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("阿", "阿"), "阿");
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("一", "一"), "一");
    // Both calls record the same group and key, and the later default is what the template keeps.
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("一", "一!"), "一!"); // the later text wins
    EXPECT_EQ(service.GetGroup("form_LogWin")->Translate("lab3_Caption", "岚朔"), "岚朔");
    EXPECT_EQ(service.GetGroup("TLogWin *")->TranslateWide(u"中文", "中文"), "中文");
    // Three groups: TMainUnit *, form_LogWin and TLogWin *, each created by a lookup above.
    EXPECT_EQ(service.Groups().Count(), 3);
    CMultiLanguage::Shutdown();

    CXMLDocument doc;
    ASSERT_TRUE(doc.Load(folder.Path() + "template.lg"));
    // rfind at position 0 checks that the file begins with the UTF-8 declaration.
    EXPECT_EQ(folder.Read("template.lg").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    CXMLNode* root = doc.GetRoot();
    EXPECT_EQ(root->GetAttribute("language"), "cn");
    ASSERT_EQ(root->GetChildCount(), 1);
    CXMLNode* trans = root->GetChild(0);
    EXPECT_EQ(trans->Name(), "trans");
    using Items = std::vector<std::pair<std::string, std::string>>;
    // Groups come in byte order of their names (capitals before lower case). Items come in UTF-16
    // order: 一 U+4E00, 保 U+4FDD, 阿 U+963F.
    const std::vector<std::pair<std::string, Items>> expected = {
        {"TLogWin *", {{"中文", "中文"}}},
        // Keys in UTF-16 order (code page 936 would put 阿 first).
        {"TMainUnit *", {{"一", "一!"}, {"保存", "保存"}, {"阿", "阿"}}},
        {"form_LogWin", {{"lab3_Caption", "岚朔"}}},
    };
    ASSERT_EQ(trans->GetChildCount(), static_cast<int>(expected.size()));
    for (int g = 0; g < trans->GetChildCount(); ++g) {
        CXMLNode* group = trans->GetChild(g);
        EXPECT_EQ(group->Name(), "group");
        EXPECT_EQ(group->GetAttribute("name"), expected[g].first);
        Items items;
        for (int i = 0; i < group->GetChildCount(); ++i) {
            CXMLNode* item = group->GetChild(i);
            EXPECT_EQ(item->Name(), "item");
            // Each item's remark repeats its value.
            EXPECT_EQ(item->GetAttribute("remark"), item->GetAttribute("value"));
            items.emplace_back(item->GetAttribute("name"), item->GetAttribute("value"));
        }
        EXPECT_EQ(items, expected[g].second) << expected[g].first;
    }
}

TEST_F(LangTest, AnUnwritableTemplateIsReportedNotRaised)
{
    // A folder that does not exist makes the template unwritable.
    platform::SetProgramFolder(folder.Path() + "missing-folder/");
    CMultiLanguage::Startup(LgRevision::Current);
    CMultiLanguage::SetCollectMode(false);
    // One recorded lookup gives Shutdown a template to write.
    CMultiLanguage::GetInstance().GetGroup("g")->Translate("k", "v");
    // Clears the collection-mode notice, so that only the error dialog is counted.
    dialogs->shown.clear();
    EXPECT_NO_THROW(CMultiLanguage::Shutdown());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, platform::CaptionError);
    EXPECT_NE(dialogs->shown[0].text.find("template.lg"), std::string::npos);
}

TEST_F(LangTest, StartUpReadsTheProgramsLgThenLibLg)
{
    // Drawlo's files beside the program, with the same code as the program's own.
    folder.Write("lg/config.ini", "[setting]\r\ndefault=en\r\n[en]\r\nfilename=en.lg\r\n");
    folder.Write("lg/en.lg", "<root><trans><group name=\"form_DrawloForm\"><item name=\"a\" value=\"viewer\"/></group></trans></root>");
    const std::string lg = MakeLanguageFolder();
    // Startup reads lg/ beside the program, giving en and the viewer group.
    CMultiLanguage::Startup(LgRevision::Current);
    CMultiLanguage& service = CMultiLanguage::GetInstance();
    EXPECT_EQ(service.CurrentLanguage(), "en");
    EXPECT_EQ(service.GetGroup("form_DrawloForm")->Translate("a", "d"), "viewer");
    // Loading lib/lg/ replaces the groups, so the viewer's group is gone afterwards.
    service.LoadConfig(lg);
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save")
        << "the program's own language file replaces the one read beside it";
    EXPECT_EQ(service.GetGroup("form_DrawloForm")->Translate("a", "d"), "d");
    service.LoadConfig(lg); // the same file is not read again
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "Save");
}

TEST_F(LangTest, ClassicRevisionDiffers)
{
    // The classic revision reads font-size, defaults it to 10 and ignores dissize.
    const std::string lg = MakeLanguageFolder(
        "[setting]\r\ndefault=en\r\n[cn]\r\n[en]\r\nfilename=en.lg\r\nfont-name=Arial\r\nfont-size=12\r\ndissize=5\r\n");
    CMultiLanguage::Startup(LgRevision::Classic);
    CMultiLanguage& service = CMultiLanguage::GetInstance();
    service.LoadConfig(lg);
    ASSERT_EQ(service.LanguageCount(), 2);
    EXPECT_EQ(service.Language(0)->fontSize, 10);
    EXPECT_EQ(service.Language(1)->fontSize, 12);
    EXPECT_EQ(service.Language(1)->sizeChange, 0) << "no dissize in this revision";
    // In this revision no current parameters are returned, although en is listed.
    EXPECT_EQ(service.GetCurrentParam(), nullptr);

    // The empty key is looked up like any other.
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("", "d"), "empty key");
    // TranslateByGroupName finds the group by its name and then looks up the key.
    EXPECT_EQ(service.TranslateByGroupName("TMainUnit *", "保存", "保存"), "Save");
    EXPECT_EQ(service.TranslateByGroupName("fantype", "离心", "离心"), "离心");
    EXPECT_FALSE(service.Groups().Exists("fantype")) << "normal mode makes no group";

    // Switching does not save; the end of the run does.
    const std::string before = folder.Read("lib/lg/config.ini");
    // Called without the second argument; the file stays unchanged until Shutdown.
    service.SetLanguage("cn");
    EXPECT_EQ(service.CurrentLanguage(), "cn");
    EXPECT_EQ(folder.Read("lib/lg/config.ini"), before);
    EXPECT_EQ(service.GetGroup("TMainUnit *")->Translate("保存", "保存"), "保存") << "cn has no file";

    // Collection mode is switched on only now, so the second lookup of fantype creates and records
    // the group.
    CMultiLanguage::SetCollectMode(false);
    EXPECT_EQ(service.TranslateByGroupName("fantype", "离心", "离心"), "离心");
    EXPECT_TRUE(service.Groups().Exists("fantype")) << "collection mode makes and records it";
    // Shutdown saves default=cn and writes fantype into template.lg.
    CMultiLanguage::Shutdown();
    EXPECT_NE(folder.Read("lib/lg/config.ini").find("default=cn"), std::string::npos);
    EXPECT_NE(folder.Read("template.lg").find("fantype"), std::string::npos);
}

TEST_F(LangTest, ToWideGbkDecodesCodePage936)
{
    EXPECT_EQ(ToWideGbk(platform::Utf8ToCp936("风机abc")), u"风机abc");
    // Decoding stops at the embedded NUL, so "ab\0cd" gives "ab".
    EXPECT_EQ(ToWideGbk(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(ToWideGbk(""), u"");
}

TEST(ShippedLanguageData, EveryProgramFolderHasItsLanguages)
{
    // Every staged folder is expected to list cn then en, with cn as the default.
    const struct {
        std::string folder;
        LgRevision revision;
    } cases[] = {
        {std::string(NORVO4_DIR) + "/lib/lg/", LgRevision::Current},
        {std::string(NORVO_CLASSIC_DIR) + "/lib/lg/", LgRevision::Classic},
        {std::string(NORVO4_DIR) + "/lg/", LgRevision::Classic},
        {std::string(NORVO_CLASSIC_DIR) + "/lg/", LgRevision::Classic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        platform::ScopedScriptedDialogs dialogs;
        CMultiLanguage service(c.revision);
        // A copy of config.ini is read so that the staged file is never rewritten by a test.
        TempFolder copy;
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(c.folder + "config.ini", bytes));
        copy.Write("config.ini", bytes);
        service.LoadConfig(copy.Path());
        ASSERT_EQ(service.LanguageCount(), 2);
        EXPECT_EQ(service.Language(0)->name, "cn");
        EXPECT_EQ(service.Language(1)->name, "en");
        EXPECT_EQ(service.CurrentLanguage(), "cn");
        CXMLDocument doc;
        // The English file is first parsed on its own, so a zero group count would point at its
        // content rather than at a missing file.
        ASSERT_TRUE(doc.Load(c.folder + service.Language(1)->fileName));
        service.LoadLanguageFile(c.folder + service.Language(1)->fileName);
        EXPECT_GE(service.Groups().Count(), 1);
    }
}

} // namespace
