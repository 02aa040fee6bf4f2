// Qt's own texts follow the language that a program's translation service read from its
// configuration: Drawlo's "lg/" (the classic service), the selection programs' and Renovo's
// "lib/lg/".
#include "common/forms/QtLanguage.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/QtTranslations.h"
#include "tests/support/QtChinese.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(QtLanguage, QtsTextsFollowTheLanguageOfTheService)
{
    // Without Qt's Chinese translations the Chinese Yes text cannot appear, so the test has
    // nothing to check.
    if (!testsupport::QtChineseInstalled())
        GTEST_SKIP() << testsupport::QtChineseMissing;
    struct Case {
        LgRevision revision;
        const char* language; // the configuration's default; empty: no configuration
        bool chinese;
    };
    // The last case writes no config.ini, and the classic service is then expected to leave Qt in
    // Chinese.
    const Case cases[] = {
        {LgRevision::Classic, "cn", true}, {LgRevision::Classic, "en", false},
        {LgRevision::Current, "cn", true}, {LgRevision::Current, "en", false},
        {LgRevision::Classic, "", true},
    };
    platform::ScopedScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.revision == LgRevision::Classic ? "classic " : "current ") + c.language);
        testsupport::TempFolder folder;
        platform::SetProgramFolder(folder.Path());
        // The cn section has an empty filename, so only English names a file to load.
        if (*c.language)
            folder.Write("lg/config.ini", std::string("[setting]\r\ndefault=") + c.language +
                                              "\r\n\r\n[cn]\r\nfilename=\r\n\r\n[en]\r\nfilename=en.lg\r\n");
        // en.lg is written in every case, so only the configured default decides the outcome.
        folder.Write("lg/en.lg", "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><trans></trans></root>");
        CMultiLanguage::Startup(c.revision);
        // True selects normal mode; false shows the collection-mode notice.
        CMultiLanguage::SetCollectMode(true);
        EXPECT_EQ(FollowLanguageInQt(), c.chinese);
        // "&Yes" is Qt's untranslated Yes text; anything else means a Chinese translation is
        // installed.
        EXPECT_EQ(testsupport::QtYesText() != "&Yes", c.chinese);
        CMultiLanguage::Shutdown();
        platform::SetProgramFolder({});
    }
    // Puts Qt back to English so that later tests in the process see its own texts.
    platform::UseQtTranslations("en");
}
