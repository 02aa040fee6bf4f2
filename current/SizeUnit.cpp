/*
 * Shows the outline-dimension page of the selection workbench and lets the user pick an outlet
 * form and then an arrangement for the item, both from the size catalogue. ShowItem builds the
 * outlet buttons and presses the item's choice through btnP1Click. btnP1Click rebuilds the
 * arrangement buttons, and BuildArrangements or Size2Click stores the choice in the item and calls
 * LookUpDrawing. LookUpDrawing has the item build its outline drawing and renders it into
 * pageBitmap, which the event filter paints onto pb1. pageItem, shownDrawing and pageBitmap are
 * shared by all handlers, and pb1DblClick opens a private copy of the shown drawing in an external
 * viewer.
 */
#include "current/SizeUnit.h"

#include "common/catalogue/CatalogueLayout.h"
#include "common/lang/MultiLanguage.h"
#include "current/DgvUnit.h"
#include "current/DwgTool.h"
#include "current/GlobalData.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/Fonts.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

// Translation group passed to LgText for this page's texts.
constexpr const char* Group = "TSizeUnit *";
// Design size of the form; the picture keeps its margins to the form's edges when it is resized.
constexpr int DesignWidth = 370;
constexpr int DesignHeight = 496;
// The picture fills the lower part of the design form: it starts 255 px down and its 241 px reach
// the 496 px bottom.
constexpr QRect DesignPicture(1, 255, 370, 241);
// The panel with btnUp sits at the picture's top-right corner; resizeEvent keeps its distance to
// the right edge.
constexpr QRect DesignUpPanel(329, 255, 43, 38);
// Copies handed to the viewer are kept this long: the viewer reads its drawing once, at start.
constexpr std::chrono::hours ViewerCopyLife(24);

std::string PictureFile(const std::string& picture)
{
    // The catalogue gives a bare picture name, which becomes a .bmp under lib/img/pic in the
    // program folder; for example, "a1" becomes ".../lib/img/pic/a1.bmp".
    return platform::ResolveCaseInsensitive(platform::ProgramFolder() + "lib/img/pic/" + picture + ".bmp");
}

// Removes copies handed to the viewer long ago; the folder stays small however long the program runs.
void RemoveOldViewerCopies(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // Iteration stops at the first error from the directory itself, while errors about single
    // entries are ignored so the other entries are still checked.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // Only regular files whose last write is more than 24 hours old are removed, so a copy a
        // viewer has just been given stays.
        if (it->is_regular_file(ignored) && now - it->last_write_time(ignored) > ViewerCopyLife)
            fs::remove(it->path(), ignored);
    }
}

} // namespace

TSizeUnit::TSizeUnit(QWidget* sheet, TDgvUnit& workbench) : QWidget(sheet), workbench_(workbench)
{
    setObjectName("SizeUnit");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Child widgets made later take this font unless they set their own.
    setFont(platform::DesignFont("宋体", 9));
    resize(DesignWidth, DesignHeight);
    BuildControls();
    // The form is handed over only after BuildControls, so all named controls exist by then.
    lgForm_.SetForm(this);
    // Both captions stay hidden until ShowItem or BuildArrangements finds catalogue rows for them.
    lab1->hide();
    lab2->hide();
}

TSizeUnit::~TSizeUnit()
{
    // The buttons go before the groups they are in.
    arrangementButtons.clear();
    outletButtons.clear();
}

void TSizeUnit::BuildControls()
{
    lab1 = new QLabel(QString::fromUtf8("出风方式"), this);
    lab1->setObjectName("lab1");
    lab1->move(13, 16);
    lab2 = new QLabel(QString::fromUtf8("联动方式"), this);
    lab2->setObjectName("lab2");
    lab2->move(13, 147);

    pb1 = new QWidget(this);
    pb1->setObjectName("pb1");
    pb1->setGeometry(DesignPicture);
    // Painting and double clicks on pb1 go through eventFilter, because pb1 is a plain QWidget
    // with no handlers of its own.
    pb1->installEventFilter(this);

    pnl1 = new QWidget(this);
    pnl1->setObjectName("pnl1");
    pnl1->setGeometry(DesignUpPanel);
    btnUp = new QToolButton(pnl1);
    btnUp->setObjectName("btnUp");
    btnUp->setAutoRaise(true);
    btnUp->setGeometry(2, 2, 39, 33);
    // The icon is taken from the Qt resource system, not from the program folder.
    btnUp->setIcon(QIcon(QPixmap(":/pages/open.bmp")));
    btnUp->setIconSize(QSize(24, 24));
    // btnUp is shown only while a drawing is displayed; ShowDrawing shows it and ClearPicture
    // hides it.
    btnUp->hide();
    connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });

    outletGroup_ = new QButtonGroup(this);
    // In an exclusive group, checking one button unchecks the others, so each row has at most one
    // pressed choice.
    outletGroup_->setExclusive(true);
    arrangementGroup_ = new QButtonGroup(this);
    arrangementGroup_->setExclusive(true);
}

std::string TSizeUnit::LanguageCode() const
{
    const std::string& code = TheGlobalData().languageCode;
    // An empty language code counts as "cn". That choice decides between the pic1 and pic2 picture
    // fields and gives the prefix of the name fields.
    return code.empty() ? std::string("cn") : code;
}

std::string TSizeUnit::ItemIndexOf(const QToolButton* button)
{
    // A null button gives an empty code.
    return button ? button->property("itemIndex").toString().toStdString() : std::string();
}

// Destroying the unique_ptrs deletes the buttons, which also takes them out of their group and off
// the page.
void TSizeUnit::ClearButtons(std::vector<std::unique_ptr<QToolButton>>& buttons) { buttons.clear(); }

QToolButton* TSizeUnit::MakeChoiceButton(QButtonGroup* group, QRect geometry)
{
    // The buttons are children of the page, not of the picture.
    auto* button = new QToolButton(this);
    button->setGeometry(geometry);
    button->setCheckable(true);
    group->addButton(button);
    return button;
}

void TSizeUnit::SetupPictureButton(QToolButton* button, const std::string& itemIndex, const std::string& picture,
                                   const std::string& hint)
{
    button->setParent(this);
    button->setAutoRaise(true);
    // The choice's code is the button's name, as the click handlers read it back.
    button->setObjectName(QString::fromStdString(itemIndex));
    button->setProperty("itemIndex", QString::fromStdString(itemIndex));
    button->setToolTip(QString::fromStdString(hint));
    button->setFont(font());
    const std::string file = PictureFile(picture);
    QPixmap pixmap;
    if (!picture.empty() && pixmap.load(QString::fromStdString(file))) {
        button->setIcon(QIcon(pixmap));
        // The icon is at most the button size less 4 px on each side; for example, an 80×80
        // picture on a 60×50 outlet button gets a 56×46 icon size.
        button->setIconSize(pixmap.size().boundedTo(button->size() - QSize(4, 4)));
    } else {
        // Without its picture the button names its choice, so it can still be chosen.
        button->setText(QString::fromStdString(hint));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // At most one missing-picture message is shown between two ShowItem calls, because only
        // ShowItem resets the flag and arrangement rebuilds after clicks do not.
        if (!pictureReported_) {
            pictureReported_ = true;
            platform::ShowException("Cannot open file \"" + file + "\". No such file or directory");
        }
    }
    button->show();
}

void TSizeUnit::ShowItem(const std::string& typeName, FanSelItem& item)
{
    // The page keeps a pointer to the item, and every later click writes into it.
    pageItem = &item;
    lab1->hide();
    lab2->hide();
    ClearButtons(arrangementButtons);
    ClearButtons(outletButtons);
    pictureReported_ = false;
    // With no size type, the item's choices are emptied and the drawing is looked up without
    // making the workbench refresh its cells.
    if (typeName.empty()) {
        item.outletForm.clear();
        item.arrangement.clear();
        LookUpDrawing(false);
        return;
    }
    sizeTypeName = typeName;
    CMyList<CMyRecord> forms(false);
    project::SelectRecords(forms, catalogue::SlotOutletForms, "", {sizeTypeName});
    if (forms.Count() == 0) {
        // The drawing of the item shown before does not describe this one.
        ClearPicture();
        return;
    }
    lab1->show();
    const std::string language = LanguageCode();
    const std::string pictureField = language == "cn" ? "pic1" : "pic2";
    const int count = forms.Count();
    // More than four forms are split into two rows, with the first row getting the rounded-down
    // half. With 5 forms the first row gets 2 and the second gets 3, and with 6 forms button 4
    // gets place 1 at left 36+63=99 and top 36+50+3=89.
    const int firstRow = count > 4 ? count / 2 : count;
    int chosen = 0;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const CMyRecord& row = *forms.Get(i);
        const int place = i < firstRow ? i : i - firstRow;
        const int top = i < firstRow ? OutletTop : OutletTop + OutletHeight + ButtonStep;
        QToolButton* button = MakeChoiceButton(
            outletGroup_, QRect(OutletLeft + place * (OutletWidth + ButtonStep), top, OutletWidth, OutletHeight));
        outletButtons.emplace_back(button);
        connect(button, &QToolButton::clicked, this, [this, button] { btnP1Click(button); });
        const std::string code = row.GetText("itemindex");
        SetupPictureButton(button, code, row.GetText(pictureField), row.GetText(language + "name"));
        // The button whose code matches the item's stored form is pressed; if none matches, the
        // first is pressed.
        if (!found && code == item.outletForm) {
            chosen = i;
            found = true;
        }
    }
    QToolButton* pressed = outletButtons[static_cast<std::size_t>(chosen)].get();
    pressed->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly to build the
    // arrangements for the pressed form.
    btnP1Click(pressed);
}

void TSizeUnit::btnP1Click(QToolButton* sender)
{
    if (!pageItem)
        return;
    // The clicked button's code becomes the item's outlet form before the arrangements are looked
    // up, because that lookup is keyed on it.
    pageItem->outletForm = ItemIndexOf(sender);
    ClearButtons(arrangementButtons);
    BuildArrangements();
}

void TSizeUnit::BuildArrangements()
{
    FanSelItem& item = *pageItem;
    CMyList<CMyRecord> rows(false);
    // The arrangements are keyed on both the size type and the outlet form just chosen.
    project::SelectRecords(rows, catalogue::SlotOutletArrangements, "", {sizeTypeName, item.outletForm});
    if (rows.Count() == 0) {
        lab2->hide();
        // With no arrangements the item keeps its old arrangement text, and the drawing is looked
        // up without a workbench refresh.
        LookUpDrawing(false);
        return;
    }
    lab2->show();
    const std::string language = LanguageCode();
    const std::string pictureField = language == "cn" ? "pic1" : "pic2";
    int chosen = 0;
    bool found = false;
    for (int i = 0; i < rows.Count(); ++i) {
        const CMyRecord& row = *rows.Get(i);
        QToolButton* button =
            MakeChoiceButton(arrangementGroup_, QRect(ArrangementLeft + i * (ArrangementSize + ButtonStep),
                                                      ArrangementTop, ArrangementSize, ArrangementSize));
        arrangementButtons.emplace_back(button);
        connect(button, &QToolButton::clicked, this, [this, button] { Size2Click(button); });
        const std::string code = row.GetText("itemindex2");
        // The arrangement rows carry their code in "itemindex2" and their name in a field with an
        // underscore, such as "cn_name", unlike the outlet rows.
        SetupPictureButton(button, code, row.GetText(pictureField), row.GetText(language + "_name"));
        if (!found && code == item.arrangement) {
            chosen = i;
            found = true;
        }
    }
    QToolButton* pressed = arrangementButtons[static_cast<std::size_t>(chosen)].get();
    pressed->setChecked(true);
    // The pressed code is written back, so an arrangement the catalogue no longer lists is
    // replaced by the first one.
    item.arrangement = ItemIndexOf(pressed);
    LookUpDrawing(true);
}

void TSizeUnit::Size2Click(QToolButton* sender)
{
    if (!pageItem)
        return;
    pageItem->arrangement = ItemIndexOf(sender);
    LookUpDrawing(true);
}

void TSizeUnit::LookUpDrawing(bool refresh)
{
    std::string templateName;
    // The item builds its outline drawing and returns its name. An empty name makes ShowDrawing
    // clear the picture.
    ShowDrawing(pageItem->BuildOutlineDrawing(templateName));
    if (refresh)
        workbench_.RefreshMotorCells(pageItem);
}

void TSizeUnit::ClearPicture()
{
    // The bitmap is allocated at pb1's size only when it is null; otherwise it keeps its size and
    // is only whitened.
    if (pageBitmap.isNull())
        pageBitmap = QImage(pb1->size(), QImage::Format_RGB32);
    pageBitmap.fill(Qt::white);
    pb1->update();
    // The mark makes pb1DblClick do nothing while no drawing is shown.
    shownDrawing = NoDrawing;
    btnUp->hide();
}

void TSizeUnit::ShowDrawing(const std::string& drawingName)
{
    const std::string folder = OutlineDrawingFolder();
    const std::string rendered =
        drawingName.empty()
            ? std::string()
            : TheDwgTool().RenderToBitmap(folder + drawingName, pb1->height(), pb1->width(), OutlinePicturePath());
    QImage picture;
    if (rendered.empty() || !picture.load(QString::fromStdString(rendered))) {
        ClearPicture();
        return;
    }
    // shownDrawing changes only once a rendered bitmap has loaded, so it always names a drawing
    // that is actually on the page.
    shownDrawing = drawingName;
    pageBitmap = picture.convertToFormat(QImage::Format_RGB32);
    pb1->update();
    btnUp->show();
}

void TSizeUnit::pb1Paint()
{
    QPainter painter(pb1);
    painter.fillRect(pb1->rect(), Qt::white);
    // The image is drawn unscaled at the top-left corner: a larger one is cut off, and a smaller
    // one leaves white around it.
    if (!pageBitmap.isNull())
        painter.drawImage(0, 0, pageBitmap);
    btnUp->update();
}

void TSizeUnit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TSizeUnit::FormShow()
{
    // On show, the bitmap is brought to pb1's size while its top-left content is kept and the new
    // area is filled white.
    if (pageBitmap.size() == pb1->size())
        return;
    QImage sized(pb1->size(), QImage::Format_RGB32);
    sized.fill(Qt::white);
    if (!pageBitmap.isNull()) {
        QPainter painter(&sized);
        painter.drawImage(0, 0, pageBitmap);
    }
    pageBitmap = sized;
}

bool TSizeUnit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pb1) {
        switch (event->type()) {
        case QEvent::Paint:
            pb1Paint();
            // Returning true keeps pb1 from handling the event itself.
            return true;
        case QEvent::MouseButtonDblClick:
            pb1DblClick();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSizeUnit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Anchored on every side: the picture keeps its distances to the form's edges; the button
    // panel keeps its place at the picture's top-right corner.
    const QSize size = this->size();
    pb1->setGeometry(DesignPicture.left(), DesignPicture.top(),
                     std::max(1, size.width() - (DesignWidth - DesignPicture.width())),
                     std::max(1, size.height() - (DesignHeight - DesignPicture.height())));
    // With a width of 400 the panel moves to x 359, that is 41 px from the right edge as in the
    // design.
    pnl1->move(size.width() - (DesignWidth - DesignUpPanel.left()), DesignUpPanel.top());
}

void TSizeUnit::btnUpClick()
{
    // The button is released before the viewer starts, so it does not stay drawn as pressed.
    btnUp->setDown(false);
    pb1DblClick();
}

std::string TSizeUnit::PrivateCopy(const std::string& drawingPath) const
{
    // The counter is shared by every page and grows for the whole run, so no two copies in one run
    // get the same name.
    static int copies = 0;
    const std::string folder = OutlineDrawingFolder() + "viewer/";
    if (!platform::ForceDirectories(folder))
        return {};
    // Old copies are cleared on each open, not on a timer.
    RemoveOldViewerCopies(folder);
    // With runStamp R, the third copy of a drawing ending in .dwg is named viewer/show-R-3.dwg, as
    // long as ExtractFileExt returns ".dwg".
    const std::string copy = folder + "show-" + TheGlobalData().runStamp + "-" + std::to_string(++copies) +
                             platform::ExtractFileExt(drawingPath);
    std::string error;
    if (!platform::CopyFileSafely(drawingPath, copy, &error)) {
        // A failed copy is reported, and no viewer is started.
        platform::MessageBox(error, LgText(Group, "错误"), platform::MB_ICONERROR);
        return {};
    }
    return copy;
}

void TSizeUnit::pb1DblClick()
{
    if (shownDrawing == NoDrawing)
        return;
    const std::string program = platform::ProgramFolder();
    std::string drawing = shownDrawing.empty() ? std::string() : OutlineDrawingFolder() + shownDrawing;
    if (!drawing.empty() && platform::FileExists(drawing)) {
        drawing = PrivateCopy(drawing);
        if (drawing.empty())
            return;
    } else {
        // When the working drawing is gone, the viewer gets the shipped default.dwg instead; if
        // that is missing too, nothing is started.
        drawing = platform::ResolveCaseInsensitive(program + "lib/data/default.dwg");
        if (!platform::FileExists(drawing))
            return;
    }
    // The viewer runs with the program folder as its working directory.
    platform::StartProgram(program + "Drawlo", {drawing}, program);
}

// Builds the page with the sheet as its Qt parent.
QWidget* MakeSizePage(QWidget* sheet, TDgvUnit& workbench) { return new TSizeUnit(sheet, workbench); }
