// The air-density calculator: the humid-air density and the pop-up that writes it into the main
// window's density field.
#include "classic/app/AirDensityForm.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/project/FanSelProject.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/support/FormKeys.h"

#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using classic::AirDensity;
using classic::TAirDensityForm;

namespace {

// Clears the edit, then sends one key press per character. The edit sees each keystroke as typing,
// and the density field is rewritten after each one.
void Type(QLineEdit* edit, const char* text)
{
    edit->clear();
    for (const char* c = text; *c; ++c) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*c)));
        QApplication::sendEvent(edit, &key);
    }
}

} // namespace

TEST(AirDensity, HumidAirAtSeaLevel)
{
    struct Case {
        double p, t, phi, density;
    } cases[] = {
        {101325, 20, 0, 0.00349 * 101325 / 293.15},
        {101325, 20, 100, 1.1956},
        {101325, 20, 50, 1.2010},
        {101325, -273.14, 0, 0.00349 * 101325 / 0.01},
    };
    // For dry air the expected density is 0.00349 p / T with T in kelvin. 101325 at 293.15 gives
    // about 1.2063. At -273.14 the 0.01 K left still yields a value, and every case must come
    // within a relative 2e-4.
    for (const Case& c : cases) {
        const auto density = AirDensity(c.p, c.t, c.phi);
        ASSERT_TRUE(density.has_value()) << c.t;
        EXPECT_NEAR(*density, c.density, c.density * 2e-4) << c.t << " " << c.phi;
    }
    // At or below -273.15 there is no value at all.
    for (double t : {-273.15, -300.0})
        EXPECT_FALSE(AirDensity(101325, t, 50).has_value()) << t;
}

TEST(AirDensityForm, EveryKeystrokeWritesTheDensityField)
{
    QLineEdit field(QStringLiteral("1.2"));
    TAirDensityForm form(&field);
    // The pressure edit accepts floating-point input.
    EXPECT_EQ(form.size(), QSize(285, 60));
    EXPECT_EQ(form.ControlEdit3->ControlMode(), MFLOAT);
    Type(form.ControlEdit3, "101325");
    EXPECT_EQ(field.text(), QStringLiteral("1.2")); // two fields still empty
    Type(form.ControlEdit4, "20");
    Type(form.ControlEdit5, "10");
    struct Case {
        const char* humidity;
        const char* shown;
    } cases[] = {{"0", "1.206"}, {"100", "1.196"}, {"50", "1.201"}};
    for (const Case& c : cases) {
        Type(form.ControlEdit5, c.humidity);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.humidity;
    }
    // Partly typed: "1" of "101325" already gives a (tiny) density.
    Type(form.ControlEdit5, "0");
    Type(form.ControlEdit3, "1");
    // At a pressure of 1, 0.00349 / 293.15 is about 0.0000119, which at three decimals shows as
    // "0".
    EXPECT_EQ(field.text(), QStringLiteral("0"));
    Type(form.ControlEdit3, "101325");
    form.ControlEdit4->clear();
    // With the temperature cleared, the field shows "1.2" again, the text it held before the form
    // wrote anything.
    EXPECT_EQ(field.text(), QStringLiteral("1.2"));
}

TEST(AirDensityForm, ATemperatureAtAbsoluteZeroIsRefused)
{
    QLineEdit field;
    TAirDensityForm form(&field);
    Type(form.ControlEdit3, "101325");
    Type(form.ControlEdit5, "0");
    Type(form.ControlEdit4, "20");
    // 101325 at 20 and dry air gives 1.206, the value the refused temperatures must leave alone.
    EXPECT_EQ(field.text(), QStringLiteral("1.206"));
    for (const char* cold : {"-273.15", "-280"}) {
        form.ControlEdit4->setText(QString::fromLatin1(cold));
        EXPECT_EQ(field.text(), QStringLiteral("1.206")) << cold; // the density is not computed
    }
}

TEST(AirDensityForm, OpensUnderTheButtonOfTheMainWindowAndKeepsItsValues)
{
    norvo_test::NorvoFolder folder;
    folder.Settings();
    classic::FanSelProject project;
    classic::TNorvoMainForm window(project);
    window.show();
    auto* form = window.findChild<TAirDensityForm*>(QStringLiteral("AirDensityForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    window.SpeedButton1->click();
    ASSERT_TRUE(form->isVisible());
    const QPoint corner = window.SpeedButton1->mapToGlobal(QPoint(window.SpeedButton1->width(), window.SpeedButton1->height()));
    // The form's right edge meets the button's bottom-right corner and its top meets the button's
    // bottom, so it opens below the button and to its left.
    EXPECT_EQ(form->geometry().right() + 1, corner.x());
    EXPECT_EQ(form->geometry().top(), corner.y());

    Type(form->ControlEdit3, "90000");
    Type(form->ControlEdit4, "0");
    Type(form->ControlEdit5, "0");
    // 0.00349 * 90000 / 273.15 is 1.14992, which at three decimals is 1.150 and is shown without
    // the trailing zero.
    EXPECT_EQ(window.edtAirDensity->text(), QStringLiteral("1.15"));
    // Deactivation hides the form. Clicking the button again reopens it with the values typed
    // before.
    form->FormDeactivate();
    EXPECT_FALSE(form->isVisible());
    window.SpeedButton1->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ControlEdit3->text(), QStringLiteral("90000"));
}

TEST(AirDensityForm, EnglishTextsCoverTheForm)
{
    norvo_test::NorvoFolder folder;
    QLineEdit field;
    TAirDensityForm form(&field);
    // Every key the form looks up must be present in the English language file.
    EXPECT_THAT(testsupport::MissingFormKeys(&form, NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg"), ::testing::IsEmpty());
}
