// Norvo's series picture panel: the picture of a series and voltage with its fallbacks, the series
// buttons' layout for few and many series, choosing a series, the details button, and the panel in
// the main window following the series list.
#include "classic/app/NorvoMainForm.h"
#include "classic/app/SeriesListForm.h"
#include "classic/app/ShowMapForm.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

using classic::TShowMapForm;
using norvo_test::NorvoFolder;

namespace {

// The panel is declared after its owner, so it is destroyed first. A deleted Qt child leaves its
// parent, so the owner does not delete it a second time. With the order swapped, the owner would
// delete the panel before the panel's own member destructor ran.
class NorvoSeriesPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(370, 200);
        // The 30x20 default is the last fallback of every lookup, and the empty-list test checks
        // Image1 against this size.
        folder.Picture("lib/SeriesPic/default.bmp", 30, 20, Qt::gray);
    }

    // A series list: "全部" and the names, ticked where the name ends in '+'.
    void Fill(std::initializer_list<const char*> names)
    {
        // Clearing first lets a test refill the list, and items made with the list as their parent
        // go with it.
        list.clear();
        list.addItem(QString::fromUtf8("全部"));
        list.item(0)->setCheckState(Qt::Unchecked);
        for (const char* name : names) {
            std::string text = name;
            // "B+" becomes the checked "B", "A" stays unchecked, and an empty name is never read
            // from its back.
            const bool ticked = !text.empty() && text.back() == '+';
            if (ticked)
                text.pop_back();
            auto* entry = new QListWidgetItem(QString::fromStdString(text), &list);
            entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }

    std::string Pic(const std::string& name) const { return folder.File("lib/SeriesPic/" + name); }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    QWidget owner;
    TShowMapForm panel{&owner};
    QListWidget list;
};

TEST_F(NorvoSeriesPictures, APictureFallsBackFromSeriesAndVoltageToSeriesToDefault)
{
    folder.Picture("lib/SeriesPic/B_380.bmp", 10, 10, Qt::red);
    folder.Picture("lib/SeriesPic/B.bmp", 11, 10, Qt::green);
    folder.Picture("lib/SeriesPic/C_220.bmp", 12, 10, Qt::blue);
    // Traced: B at 380 finds B_380.bmp. B at 220 has no B_220.bmp and takes B.bmp. A voltage of -1
    // goes straight to the series picture. C has no C.bmp, so C at 380 ends at default.bmp, as do
    // an unknown, empty or path-like name.
    const struct {
        const char* series;
        int voltage;
        std::string expected;
    } cases[] = {
        {"B", 380, "B_380.bmp"}, {"B", 220, "B.bmp"},     {"B", -1, "B.bmp"},
        {"C", 220, "C_220.bmp"}, {"C", 380, "default.bmp"}, {"C", -1, "default.bmp"},
        {"D", 380, "default.bmp"}, {"../B", 380, "default.bmp"}, {"", -1, "default.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel.SeriesPicturePath(c.series, c.voltage), Pic(c.expected)) << c.series << " " << c.voltage;
}

TEST_F(NorvoSeriesPictures, WithoutAListTheDefaultPictureShowsAndAMissingOneLeavesThePictureEmpty)
{
    // With no list at all, the default picture loads at its own 30x20 size and no series buttons
    // exist.
    panel.ShowSeries(nullptr, -1);
    EXPECT_EQ(panel.ShownPicture(), Pic("default.bmp"));
    EXPECT_EQ(panel.Image1->pixmap().size(), QSize(30, 20));
    EXPECT_TRUE(panel.Buttons().empty());

    // Fill followed by clear empties the list entirely, so index 0 points at nothing and the
    // default still shows.
    Fill({});
    list.clear();
    panel.ShowSeries(&list, 0);
    EXPECT_EQ(panel.ShownPicture(), Pic("default.bmp"));

    // Once the default file is gone there is nothing left to fall back to: the path is empty and
    // the pixmap is null.
    platform::DeleteFile(Pic("default.bmp"));
    panel.ShowSeries(nullptr, -1);
    EXPECT_TRUE(panel.ShownPicture().empty());
    EXPECT_TRUE(panel.Image1->pixmap().isNull());
    // A default file that exists but does not decode also leaves the pixmap null, and none of
    // these failures raises a dialog.
    folder.Write("lib/SeriesPic/default.bmp", "not a picture");
    panel.ShowSeries(nullptr, -1);
    EXPECT_TRUE(panel.Image1->pixmap().isNull());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoSeriesPictures, OneTickedSeriesGivesOneButtonAtTheMarginAndShowsItsVoltagePicture)
{
    folder.Picture("lib/SeriesPic/B_380.bmp", 10, 10, Qt::red);
    folder.Picture("lib/SeriesPic/B.bmp", 11, 10, Qt::green);
    Fill({"A", "B+"});
    panel.ShowSeries(&list, 0);
    // Only ticked entries get buttons: "A" is unticked, so "B" is the sole button.
    ASSERT_EQ(panel.Buttons().size(), 1u);
    QToolButton* b = panel.Buttons()[0];
    EXPECT_EQ(b->text(), "B");
    // A lone row keeps a margin of 5 on every side, so its height is the bar's height less 10. The
    // width of 45 is the step the layout test uses.
    EXPECT_EQ(b->geometry(), QRect(5, 5, 45, panel.sb1->height() - 10));
    // The tag is the button's position among the buttons, 0 here. It is not B's row in the list,
    // which is 2 after "全部" and "A".
    EXPECT_EQ(b->property("Tag").toInt(), 0);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(panel.Current(), 0);
    EXPECT_EQ(panel.ShownPicture(), Pic("B_380.bmp"));

    // The second argument changes which voltage picture is looked for. With 1, the B_380 picture
    // no longer matches and the lookup falls back to B.bmp.
    panel.ShowSeries(&list, 1);
    EXPECT_EQ(panel.ShownPicture(), Pic("B.bmp"));
}

TEST_F(NorvoSeriesPictures, ButtonsLayOutInRowsOfFiveWithHalfHeightForMoreThanFiveEntries)
{
    const int full = panel.sb1->height() - 2 * TShowMapForm::Margin;
    const int half = panel.sb1->height() / 2;
    // Layout follows the list's entry count, "全部" included, not the ticks. Five entries give one
    // row at the margin. Six or more give half-height rows of five starting at 0,0, with the
    // second row starting at x 5, even when only two entries are ticked.
    const struct {
        const char* name;
        std::initializer_list<const char*> series;
        std::vector<QPoint> places;
        int height;
    } cases[] = {
        {"four series, five entries", {"A+", "B+", "C+", "D+"}, {{5, 5}, {50, 5}, {95, 5}, {140, 5}}, full},
        {"five series, six entries", {"A+", "B+", "C+", "D+", "E+"}, {{0, 0}, {45, 0}, {90, 0}, {135, 0}, {180, 0}}, half},
        {"six series", {"A+", "B+", "C+", "D+", "E+", "F+"},
         {{0, 0}, {45, 0}, {90, 0}, {135, 0}, {180, 0}, {5, half}}, half},
        {"seven entries, two ticked", {"A", "B+", "C", "D", "E", "F+"}, {{0, 0}, {45, 0}}, half},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.series);
        panel.ShowSeries(&list, -1);
        ASSERT_EQ(panel.Buttons().size(), c.places.size());
        for (std::size_t k = 0; k < c.places.size(); ++k) {
            EXPECT_EQ(panel.Buttons()[k]->pos(), c.places[k]) << k;
            EXPECT_EQ(panel.Buttons()[k]->size(), QSize(TShowMapForm::ButtonWidth, c.height)) << k;
        }
        EXPECT_EQ(panel.PicturePaths().size(), c.places.size());
    }
}

TEST_F(NorvoSeriesPictures, ClickingASeriesButtonShowsItsPictureAndPressesOnlyIt)
{
    folder.Picture("lib/SeriesPic/A.bmp", 10, 10, Qt::red);
    folder.Picture("lib/SeriesPic/C.bmp", 12, 10, Qt::blue);
    Fill({"A+", "B", "C+"});
    panel.ShowSeries(&list, -1);
    ASSERT_EQ(panel.Buttons().size(), 2u);
    EXPECT_EQ(panel.ShownPicture(), Pic("A.bmp"));
    // Clicking C's button makes it current, loads C.bmp and unpresses A's button, so the buttons
    // act as one exclusive group.
    panel.Buttons()[1]->click();
    EXPECT_EQ(panel.Current(), 1);
    EXPECT_EQ(panel.ShownPicture(), Pic("C.bmp"));
    EXPECT_FALSE(panel.Buttons()[0]->isChecked());
    EXPECT_TRUE(panel.Buttons()[1]->isChecked());
    panel.Buttons()[1]->click(); // a pressed button stays the chosen one
    EXPECT_TRUE(panel.Buttons()[1]->isChecked());
    EXPECT_EQ(panel.Current(), 1);
}

TEST_F(NorvoSeriesPictures, AListWithNothingTickedRemovesTheButtonsAndKeepsThePicture)
{
    folder.Picture("lib/SeriesPic/A.bmp", 10, 10, Qt::red);
    Fill({"A+", "B"});
    panel.ShowSeries(&list, -1);
    ASSERT_EQ(panel.ShownPicture(), Pic("A.bmp"));
    Fill({"A", "B"});
    panel.ShowSeries(&list, -1);
    // Removing every tick removes every button and resets the current index to -1, but the last
    // picture stays on screen.
    EXPECT_TRUE(panel.Buttons().empty());
    EXPECT_EQ(panel.ShownPicture(), Pic("A.bmp"));
    EXPECT_EQ(panel.Current(), -1);
}

TEST_F(NorvoSeriesPictures, DetailsOpensTheSeriesPageOnlyWhenASeriesIsShown)
{
    // With no series shown, the details button does nothing and no dialog appears.
    panel.suiButton3->click();
    EXPECT_TRUE(dialogs->shown.empty());
    Fill({"NOPAGE+"});
    panel.ShowSeries(&list, -1);
    panel.suiButton3->click();
    // The series has no page: the help window says so instead of opening.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "无此说明信息文档");
}

TEST_F(NorvoSeriesPictures, ThePanelFillsItsOwner)
{
    owner.show();
    // Once the owner is shown, the panel takes the owner's whole rect and keeps doing so after a
    // resize.
    EXPECT_EQ(panel.geometry(), owner.rect());
    owner.resize(300, 180);
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 300, 180));
}

TEST(NorvoSeriesPicturesInMainWindow, TheDutyPanelShowsTheDefaultPictureThenTheTickedSeries)
{
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    // Besides the series pictures, the main window needs the settings, the sample catalogue and a
    // type picture. Only KD-11 has a 220 picture here.
    folder.Settings();
    folder.SampleCatalogue();
    folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
    folder.Picture("lib/SeriesPic/default.bmp", 30, 20, Qt::gray);
    folder.Picture("lib/SeriesPic/KD-11_220.bmp", 12, 12, Qt::green);
    classic::FanSelProject project;
    auto* item = new classic::FanSelItem;
    item->Category = "直联风机";
    item->FanUse = "通风";
    project.Items.Add(item);
    classic::TNorvoMainForm window(project);
    window.show();
    TShowMapForm* panel = classic::SeriesPictures(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), window.Panel9);

    // Showing the item set the panel up for its category: one button per ticked series.
    window.ComboBox4->setCurrentIndex(1);
    QListWidget* series = window.SeriesList().clbModelList1;
    ASSERT_GT(series->count(), 1);
    for (int i = 0; i < series->count(); ++i)
        series->item(i)->setCheckState(series->item(i)->text() == "KD-11" ? Qt::Checked : Qt::Unchecked);
    window.edtModelList1->setText("KD-11;");
    // Once the ticks and the edit's text agree on KD-11, the panel holds one KD-11 button, and the
    // combo index chosen above leads to its 220 picture.
    ASSERT_EQ(panel->Buttons().size(), 1u);
    EXPECT_EQ(panel->Buttons()[0]->text(), "KD-11");
    EXPECT_EQ(panel->ShownPicture(), folder.File("lib/SeriesPic/KD-11_220.bmp"));
}

} // namespace

namespace {

TEST(NorvoStagedSeriesPictures, EverySampleSeriesShowsAPictureOfTheProgramFolder)
{
    NorvoFolder folder;
    platform::SetProgramFolder(NORVO_CLASSIC_DIR "/");
    QWidget owner;
    TShowMapForm panel(&owner);
    // KD-11 ships a picture for each voltage. KP-100 has one only for 220, so 380 falls back to
    // KP-100.bmp. KAE-45 has none and takes default.bmp.
    const struct {
        const char* series;
        int voltage;
        const char* file;
    } cases[] = {
        {"KT4-72", 380, "KT4-72.bmp"},    {"KT11-74", -1, "KT11-74.bmp"},  {"MOXT", 220, "MOXT.bmp"},
        {"KA-35", 380, "KA-35.bmp"},      {"KD-11", 380, "KD-11_380.bmp"}, {"KD-11", 220, "KD-11_220.bmp"},
        {"KP-100", 220, "KP-100_220.bmp"}, {"KP-100", 380, "KP-100.bmp"},   {"KAE-45", 380, "default.bmp"},
    };
    for (const auto& c : cases) {
        const std::string path = panel.SeriesPicturePath(c.series, c.voltage);
        EXPECT_EQ(path, platform::ProgramFile(std::string("lib/SeriesPic/") + c.file)) << c.series;
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << path;
    }
}

} // namespace
