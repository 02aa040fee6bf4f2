// Qt's own texts in the program's language: the standard buttons of a message box and the file
// dialogs read Chinese in a Chinese run, English otherwise.
#include "platform/base/Dialogs.h"
#include "platform/gui/QtTranslations.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/QtChinese.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Qt's English again after each test, as the other tests of the program expect.
class QtTranslations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::QtChineseInstalled())
            GTEST_SKIP() << testsupport::QtChineseMissing;
    }
    void TearDown() override { platform::UseQtTranslations("en"); }
};

} // namespace

TEST_F(QtTranslations, TheLanguageCodeChoosesQtsLanguageAndALaterCallReplacesIt)
{
    struct Case {
        const char* code;
        bool chinese;
    };
    // The programs' texts are Chinese unless a language is chosen, so no code means Chinese.
    for (const Case& c : {Case{"cn", true}, Case{"en", false}, Case{"", true}, Case{"cn", true}, Case{"en", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::UseQtTranslations(c.code), c.chinese);
        EXPECT_EQ(testsupport::QtYesText() != "&Yes", c.chinese) << testsupport::QtYesText().toStdString();
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:") != "Look in:", c.chinese);
    }
}

TEST_F(QtTranslations, AQuestionShowsItsButtonsInChinese)
{
    ASSERT_TRUE(platform::UseQtTranslations("cn"));
    QString yes, no;
    testsupport::LiveDialogs dialogs([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        yes = box.button(QMessageBox::Yes)->text();
        no = box.button(QMessageBox::No)->text();
    });
    platform::MessageBox("继续吗？", "警告", platform::MB_YESNO | platform::MB_ICONWARNING);
    EXPECT_TRUE(yes.contains(QString::fromUtf8("是"))) << yes.toStdString();
    EXPECT_TRUE(no.contains(QString::fromUtf8("否"))) << no.toStdString();
}
