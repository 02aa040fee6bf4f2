// The outline-dimension page on the workbench over the sample catalogue: the choice buttons of
// every size type, the item's outline drawing looked up, written and rendered for each choice,
// the layout of many outlet forms, and Drawlo started on a private copy of the working drawing.
#include "tests/current/details/DetailPagesFixture.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "tests/support/ScopedTable.h"

#include <QLabel>
#include <QToolButton>

using details_test::DetailPagesTest;
using details_test::SampleDuty;

namespace {

// Lists the buttons' object names in button order, so a layout can be compared with the catalogue
// codes it came from, such as {"1", "2"} for the outlet forms of KT4-72.
std::vector<std::string> Codes(const std::vector<std::unique_ptr<QToolButton>>& buttons)
{
    std::vector<std::string> codes;
    for (const auto& b : buttons)
        codes.push_back(b->objectName().toStdString());
    return codes;
}

// Returns the position of the first checked button, or -1 when none is checked, as happens on an
// empty list.
int PressedIndex(const std::vector<std::unique_ptr<QToolButton>>& buttons)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// Counts every pixel that differs from opaque white; a blank page bitmap gives 0, and the tests
// read a count in the hundreds as a drawing actually rendered.
int NonWhitePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

class SizePageTest : public DetailPagesTest {
protected:
    // Refreshes the workbench's item list before switching to sheet 3, so an item added with
    // AddItem after Open is listed when the size page shows it.
    TSizeUnit& ShowOnSizePage(TDgvUnit& unit)
    {
        unit.RefreshItemList();
        ClickButton(unit.btnSheet[3]);
        return *sizePage;
    }
    // A double-click in the middle of the picture box; the tests use it to make the page start the
    // drawing viewer.
    void DoubleClickPicture(TSizeUnit& page)
    {
        controls_test::Mouse(page.pb1, QEvent::MouseButtonDblClick, page.pb1->rect().center());
    }
    // Reads the working drawing that the page writes under the test folder.
    std::string WorkingDrawing() { return folder.Read("lib/data/dxf/tmpshow.dxf"); }
};

TEST_F(SizePageTest, EverySizeTypeOffersItsChoicesAndShowsTheFilledDrawing)
{
    struct Case {
        SampleDuty duty;
        std::vector<std::string> outlets, arrangements;
        // Checked with rfind(prefix, 0) == 0, a starts-with test; for KP-100 only "KP-" is
        // required.
        const char* drawingPrefix; // of the drawing name the item keeps
    };
    const Case cases[] = {
        {{"0101", "KT4-72", 6000, 600}, {"1", "2"}, {"II1", "II2"}, "KT4-72-"},
        {{"0102", "KD-11", 4000, 600}, {"1"}, {"I1"}, "KD-11-"},
        {{"0103", "KA-40", 12000, 200}, {"1"}, {"II1"}, "KA-40-"},
        {{"0104", "KP-100", 1500, 300}, {"1"}, {"P1"}, "KP-"},
        {{"0105", "KR-30 屋顶", 6000, 250}, {"1"}, {"R1"}, "KR-30-"},
    };
    TDgvUnit& unit = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duty.series);
        // Each case starts from an empty project, so the item added below is the only one and is
        // the one the page shows.
        Project().NewUntitled();
        FanSelItem& item = AddItem(c.duty);
        item.outletForm.clear(); // a choice the catalogue does not offer: the first one is taken
        item.arrangement = "none";
        // Removing the previous case's working drawing ensures the checks below see a file written
        // for this case.
        std::filesystem::remove(folder.File("lib/data/dxf/tmpshow.dxf"));
        TSizeUnit& page = ShowOnSizePage(unit);

        EXPECT_TRUE(page.lab1->isVisible());
        EXPECT_TRUE(page.lab2->isVisible());
        EXPECT_EQ(Codes(page.OutletButtons()), c.outlets);
        EXPECT_EQ(Codes(page.ArrangementButtons()), c.arrangements);
        EXPECT_EQ(PressedIndex(page.OutletButtons()), 0);
        EXPECT_EQ(PressedIndex(page.ArrangementButtons()), 0);
        for (const auto& b : page.OutletButtons())
            EXPECT_FALSE(b->icon().isNull()) << "no picture on " << b->objectName().toStdString();
        // Fixed places of the first buttons: the outlet row starts at (36, 36) with 60 by 50
        // buttons, and the arrangement row at (36, 164) with 70 by 70.
        EXPECT_EQ(page.OutletButtons()[0]->geometry(), QRect(36, 36, 60, 50));
        EXPECT_EQ(page.ArrangementButtons()[0]->geometry(), QRect(36, 164, 70, 70));
        EXPECT_EQ(item.outletForm, c.outlets[0]);
        EXPECT_EQ(item.arrangement, c.arrangements[0]);

        // The working drawing written from the template with the row's values, and its picture.
        EXPECT_EQ(page.ShownDrawing(), "tmpshow.dxf");
        const std::string drawing = WorkingDrawing();
        // The written file must hold "AC1009" from the template and no "[A]" left over, which the
        // test takes as the row's values filled in.
        EXPECT_NE(drawing.find("AC1009"), std::string::npos);
        EXPECT_EQ(drawing.find("[A]"), std::string::npos);
        EXPECT_EQ(item.drawingName.rfind(c.drawingPrefix, 0), 0u) << item.drawingName;
        EXPECT_FALSE(item.outlineSize.empty());
        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(folder.File("lib/data/dxf/tmpshow.bmp"))));
        EXPECT_EQ(picture.size(), page.pb1->size());
        EXPECT_EQ(page.PageBitmap().size(), page.pb1->size());
        // More than 500 non-white pixels stands for an outline actually drawn, not just a cleared
        // bitmap.
        EXPECT_GT(NonWhitePixels(page.PageBitmap()), 500);
        EXPECT_TRUE(page.btnUp->isVisible());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(SizePageTest, ChoicesGoIntoTheItemAndADrawingIsNeverLeftFromAnotherItem)
{
    FanSelItem& item = AddItem();
    TDgvUnit& unit = Open();
    TSizeUnit& page = ShowOnSizePage(unit);

    // The second outlet form: its one arrangement, chosen at once, and its drawing.
    const std::string first = WorkingDrawing();
    // The button at index 1 is outlet form "2", which offers only arrangement II3, so the
    // arrangement changes with the outlet form and no extra click is needed.
    ClickButton(page.OutletButtons()[1].get());
    EXPECT_EQ(item.outletForm, "2");
    EXPECT_EQ(Codes(page.ArrangementButtons()), (std::vector<std::string>{"II3"}));
    EXPECT_EQ(item.arrangement, "II3");
    EXPECT_EQ(page.ShownDrawing(), "tmpshow.dxf");
    EXPECT_NE(item.drawingName.find("II3"), std::string::npos) << item.drawingName;

    // Back to the first outlet form and its second arrangement.
    ClickButton(page.OutletButtons()[0].get());
    ClickButton(page.ArrangementButtons()[1].get());
    EXPECT_EQ(item.outletForm, "1");
    EXPECT_EQ(item.arrangement, "II2");
    EXPECT_NE(item.drawingName.find("II2"), std::string::npos) << item.drawingName;
    EXPECT_TRUE(page.ArrangementButtons()[1]->isChecked());
    EXPECT_FALSE(page.ArrangementButtons()[0]->isChecked());
    // The item shown again keeps its choice.
    page.ShowItem(item.GetSizeTypeName(), item);
    EXPECT_EQ(PressedIndex(page.ArrangementButtons()), 1);
    EXPECT_EQ(item.arrangement, "II2");
    EXPECT_FALSE(first.empty());

    // A size type without outlet forms: no buttons, no drawing, nothing to open; the item's
    // choices stay.
    platform::ScopedRecordingProcesses started;
    page.ShowItem("no such size type", item);
    EXPECT_FALSE(page.lab1->isVisible());
    EXPECT_TRUE(page.OutletButtons().empty());
    EXPECT_EQ(page.ShownDrawing(), TSizeUnit::NoDrawing);
    EXPECT_FALSE(page.btnUp->isVisible());
    EXPECT_EQ(NonWhitePixels(page.PageBitmap()), 0);
    EXPECT_EQ(item.outletForm, "1");
    EXPECT_EQ(item.arrangement, "II2");
    DoubleClickPicture(page);
    EXPECT_TRUE(started->started.empty());

    // No size type: the choices emptied, and no drawing matches them.
    page.ShowItem("", item);
    // Unlike an unknown size type, an empty one clears both choices and also removes the working
    // drawing.
    EXPECT_EQ(item.outletForm, "");
    EXPECT_EQ(item.arrangement, "");
    EXPECT_EQ(page.ShownDrawing(), TSizeUnit::NoDrawing);
    EXPECT_FALSE(platform::FileExists(folder.File("lib/data/dxf/tmpshow.dxf")));
}

TEST_F(SizePageTest, OutletFormsBeyondFourTakeTwoRows)
{
    struct Case {
        int count;
        std::vector<QPoint> places;
    };
    // Buttons step 63 pixels across from x 36, and a second row sits at y 89; beyond four forms
    // the first row takes half, rounded down, so 5 forms split 2 and 3, and 8 forms split 4 and 4.
    const Case cases[] = {
        {4, {{36, 36}, {99, 36}, {162, 36}, {225, 36}}},
        {5, {{36, 36}, {99, 36}, {36, 89}, {99, 89}, {162, 89}}},
        {8, {{36, 36}, {99, 36}, {162, 36}, {225, 36}, {36, 89}, {99, 89}, {162, 89}, {225, 89}}},
    };
    FanSelItem& item = AddItem();
    TDgvUnit& unit = Open();
    TSizeUnit& page = ShowOnSizePage(unit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::vector<std::string>> rows;
        for (int i = 1; i <= c.count; ++i)
            rows.push_back({"X", std::to_string(i), "形式" + std::to_string(i), "form", "outlet_up", "outlet_side"});
        // The rows stay in the outlet-form slot while forms lives, so each loop iteration shows
        // its own count of forms to the page.
        testsupport::ScopedTable forms(catalogue::SlotOutletForms,
                                       {{"sol_name"}, {"itemindex", CT_INT}, {"cnname"}, {"enname"}, {"pic1"}, {"pic2"}},
                                       rows);
        // Outlet form "3" is the row with itemindex 3, the third button, so index 2 must be the
        // pressed one.
        item.outletForm = "3";
        page.ShowItem("X", item);
        std::vector<QPoint> places;
        for (const auto& b : page.OutletButtons())
            places.push_back(b->pos());
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(PressedIndex(page.OutletButtons()), 2) << "the item's own outlet form is pressed";
        EXPECT_EQ(page.OutletButtons()[1]->toolTip(), "形式2");
        EXPECT_FALSE(page.lab2->isVisible()) << "no arrangements for size type X";
    }
    // In English the second picture and the English name.
    TheGlobalData().languageCode = "en";
    testsupport::ScopedTable forms(
        catalogue::SlotOutletForms, {{"sol_name"}, {"itemindex", CT_INT}, {"cnname"}, {"enname"}, {"pic1"}, {"pic2"}},
        {{"X", "1", "形式", "Form", "outlet_up", "no_such_picture"}});
    page.ShowItem("X", item);
    // The language goes back to Chinese before the assertions, so a failing ASSERT cannot leave
    // English set for later tests.
    TheGlobalData().languageCode = "cn";
    ASSERT_EQ(page.OutletButtons().size(), 1u);
    EXPECT_EQ(page.OutletButtons()[0]->toolTip(), "Form");
    EXPECT_EQ(page.OutletButtons()[0]->text(), "Form") << "a button without its picture names its choice";
    EXPECT_EQ(Messages().size(), 1u) << "the missing picture is reported";
}

TEST_F(SizePageTest, DrawloOpensAPrivateCopyOfTheWorkingDrawing)
{
    AddItem();
    TDgvUnit& unit = Open();
    TSizeUnit& page = ShowOnSizePage(unit);
    platform::ScopedRecordingProcesses started;
    // Taken before the double-click, so the viewer's copy can be compared with what the page had
    // drawn.
    const std::string shownBytes = WorkingDrawing();

    DoubleClickPicture(page);
    ASSERT_EQ(started->started.size(), 1u);
    const platform::StartRequest first = started->started[0];
    EXPECT_EQ(first.program, folder.Path() + "Drawlo");
    EXPECT_EQ(first.workingFolder, folder.Path());
    ASSERT_EQ(first.arguments.size(), 1u);
    // The single argument is the path of the copy, which the checks below place in the viewer
    // folder with a .dxf extension.
    const std::string copy = first.arguments[0];
    EXPECT_EQ(platform::ExtractFilePath(copy), folder.Path() + "lib/data/dxf/viewer/");
    EXPECT_EQ(platform::ExtractFileExt(copy), ".dxf");
    std::string copied;
    ASSERT_TRUE(platform::ReadWholeFile(copy, copied));
    EXPECT_EQ(copied, shownBytes);

    // Another look-up rewrites the working drawing; the viewer's copy stays as it was opened.
    ClickButton(page.OutletButtons()[1].get());
    ASSERT_TRUE(platform::ReadWholeFile(copy, copied));
    EXPECT_EQ(copied, shownBytes);

    // The corner button does the same with a copy of its own.
    ClickButton(page.btnUp);
    ASSERT_EQ(started->started.size(), 2u);
    // A second opening makes a fresh copy under a new name in the same viewer folder, not the
    // first copy again.
    EXPECT_NE(started->started[1].arguments.at(0), copy);
    EXPECT_EQ(started->started[1].arguments.at(0).rfind(folder.Path() + "lib/data/dxf/viewer/", 0), 0u);

    // The working drawing gone: the fallback drawing; without that either, nothing.
    std::filesystem::remove(folder.File("lib/data/dxf/tmpshow.dxf"));
    DoubleClickPicture(page);
    ASSERT_EQ(started->started.size(), 3u);
    // With tmpshow.dxf gone, the viewer is given lib/data/default.dwg itself, not a copy of it.
    EXPECT_EQ(started->started[2].arguments, (std::vector<std::string>{folder.Path() + "lib/data/default.dwg"}));
    std::filesystem::remove(folder.File("lib/data/default.dwg"));
    DoubleClickPicture(page);
    // With neither file present nothing is started and no message appears; the count stays at 3.
    EXPECT_EQ(started->started.size(), 3u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SizePageTest, ReportPictureOfAnItemsOutline)
{
    FanSelItem& item = AddItem();
    const std::string picture = folder.File("lib/data/dxf/tmpshow.bmp");
    // The picture is rendered at the requested 300 by 200 pixels, and the path of tmpshow.bmp is
    // returned.
    EXPECT_EQ(TheDwgTool().MakeReportPicture(item, 300, 200), picture);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture)));
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_GT(NonWhitePixels(image), 300);
    EXPECT_FALSE(item.drawingName.empty());

    // Without an outline row for the choice there is no picture, and the old one is not offered.
    item.arrangement = "none";
    EXPECT_EQ(TheDwgTool().MakeReportPicture(item, 300, 200), "");
    EXPECT_TRUE(item.drawingName.empty());
    // A default-constructed item has no choices at all and gets no picture either.
    FanSelItem bare;
    EXPECT_EQ(TheDwgTool().MakeReportPicture(bare, 300, 200), "");
}
