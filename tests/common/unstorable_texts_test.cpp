#include "common/UnstorableTexts.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "tests/support/CharacterRun.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Loads a language file for the scope; none after it.
class LanguageFileScope {
public:
    explicit LanguageFileScope(const char* file)
    {
        if (file)
            CMultiLanguage::GetInstance().LoadLanguageFile(file);
    }
    ~LanguageFileScope() { CMultiLanguage::GetInstance().LoadLanguageFile(folder_.File("none.lg")); }
    LanguageFileScope(const LanguageFileScope&) = delete;
    LanguageFileScope& operator=(const LanguageFileScope&) = delete;

private:
    testsupport::TempFolder folder_;
};

} // namespace

// A field full of characters the code page lacks is named with its first twenty and how many more
// it holds, in Chinese and in each program's English.
TEST(UnstorableTexts, AFieldIsNamedWithItsFirstCharactersAndHowManyMoreItHolds)
{
    const std::string hangul = testsupport::CharacterRun(0xAC00, 2000);
    const std::string first20 = testsupport::CharacterRun(0xAC00, 20);
    UnstorableTextCollector collector;
    collector.BeginItem(2);
    collector.Note("备注", hangul + hangul);
    collector.Note("设备编号", "Straße");
    const UnstorableTexts texts = collector.Take();

    const struct {
        const char* languageFile;
        std::string lines;
    } cases[] = {
        {nullptr, "\n第2项 备注: " + first20 + " ……另有1980个字符\n第2项 设备编号: ß\n"},
        {NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg", "\nItem 2 Remark: " + first20 + " ... and 1980 more characters\n"},
        {NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg", "\nItem 2 Remark: " + first20 + " ... and 1980 more characters\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languageFile ? c.languageFile : "Chinese");
        LanguageFileScope language(c.languageFile);
        platform::ScopedScriptedDialogs dialogs;
        EXPECT_FALSE(ConfirmSaveWithUnstorableTexts(texts));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr(c.lines));
    }
}

// A NUL is named only for a file that ends a text at it, as "[NUL]" (a NUL shows as nothing), in its
// place among the other characters; each byte that is no UTF-8 is named as U+FFFD.
TEST(UnstorableTexts, ANulIsNamedWhereTheFileEndsATextAtIt)
{
    const std::string tag("PF\0-1", 5);
    const std::string remark = "ß" + std::string(1, '\0') + "\xE9\xA3" "A";
    struct Case {
        const char* what;
        platform::NulInText nul;
        std::string lines;
    };
    const Case cases[] = {
        {"kept", platform::NulInText::Kept, "\n第1项 备注: ß\xEF\xBF\xBD\n"},
        {"ends the text", platform::NulInText::EndsText, "\n第1项 设备编号: [NUL]\n第1项 备注: ß[NUL]\xEF\xBF\xBD\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnstorableTextCollector collector(c.nul);
        collector.BeginItem(1);
        collector.Note("设备编号", tag);
        collector.Note("备注", remark);
        const UnstorableTexts texts = collector.Take();
        platform::ScopedScriptedDialogs dialogs;
        EXPECT_FALSE(ConfirmSaveWithUnstorableTexts(texts));
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr(c.lines));
    }
}
