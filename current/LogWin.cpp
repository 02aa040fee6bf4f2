/*
 * Builds the frameless splash dialog in code at fixed design positions, paints a tiled picture
 * band above the large picture, and closes through Finish, which records an outcome and ends the
 * modal loop. The two product buttons write the product line into the run-wide data, and the close
 * button ends the program. The language button ticks the menu item for the current code and opens
 * the menu. CnMenuClick asks before switching, restores the ticks on no, and on yes saves the
 * language and starts the program anew.
 */
#include "current/LogWin.h"

#include "controls/ImageButton.h"
#include "controls/MyImage.h"
#include "current/GlobalData.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr int FormWidth = 752;
constexpr int FormHeight = 500;
const QColor BrandGreen(18, 159, 57); // the design's colour 3776274

// Converts a picture of the shared image store, named by file, into a pixmap.
QPixmap Picture(const std::string& name) { return QPixmap::fromImage(CMyImage::Instance().GetBitmap(name)); }

// Sets the caption as UTF-8 and the text colour through the palette's window-text role.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry, const QFont& font, QColor colour)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

TLogWin::TLogWin(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("LogWin");
    setModal(true);
    setFixedSize(FormWidth, FormHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192)); // silver
    setPalette(palette);
    setFont(platform::DesignFont("宋体", 9));
    BuildControls();
    lgForm_.SetForm(this);
    // Runs after the controls exist, since it reads Image2's top and the buttons' heights.
    PlaceButtons();
    FormCreate();
    // Centres the dialog on its screen; without a screen it keeps its position.
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TLogWin::BuildControls()
{
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    // Starts at 152, under the logo, and fills the remaining 348 pixels of the 500-pixel form.
    Image2->setGeometry(0, 152, FormWidth, 348);
    Image2->setScaledContents(true);
    Image2->setPixmap(Picture("splash.bmp"));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 205, 152);
    Image1->setPixmap(Picture("logo.bmp"));

    lab4 = MakeLabel(this, "lab4", "Ventiq", QRect(212, 39, 200, 36), platform::DesignFont("Arial", 23.25), BrandGreen);
    lab3 = MakeLabel(this, "lab3", "岚朔风机选型软件", QRect(212, 81, 320, 20),
                     platform::DesignFont("宋体", 9.75, true), BrandGreen);

    const QFont buttonFont = platform::DesignFont("宋体", 9, true);
    ImageButton1 = new TImageButton(this);
    ImageButton1->setObjectName("ImageButton1");
    ImageButton1->SetPictures("normal_btn.bmp", "focus_btn.bmp", "down_btn.bmp");
    ImageButton1->SetFont(buttonFont);
    ImageButton1->SetFontColor(Qt::white);
    ImageButton1->SetText("空调风机");
    ImageButton1->setGeometry(645, 118, 85, 25);
    ImageButton1->OnClick = [this](TImageButton*) { ImageButton1Click(); };

    ImageButton2 = new TImageButton(this);
    ImageButton2->setObjectName("ImageButton2");
    // Sets no pictures, font or colour of its own; it takes ImageButton1 as its source control.
    ImageButton2->SetSourceCtrl(ImageButton1);
    ImageButton2->SetText("工程风机");
    ImageButton2->setGeometry(556, 118, 85, 25);
    ImageButton2->OnClick = [this](TImageButton*) { ImageButton2Click(); };

    btnCn = new TImageButton(this);
    btnCn->setObjectName("btnCn");
    btnCn->SetPictures("btncn.bmp", "btncnfocus.bmp", "btncndown.bmp");
    btnCn->SetFont(platform::DesignFont("宋体", 9));
    btnCn->SetFontColor(Qt::white);
    btnCn->SetText("CN");
    btnCn->setGeometry(522, 124, 29, 19);
    btnCn->OnClick = [this](TImageButton*) { btnCnClick(); };

    ImageButton3 = new TImageButton(this);
    ImageButton3->setObjectName("ImageButton3");
    ImageButton3->SetPictures("close.bmp", "closefocus.bmp", "closedown.bmp");
    ImageButton3->setGeometry(717, 3, 19, 15);
    ImageButton3->OnClick = [this](TImageButton*) { ImageButton3Click(); };

    pm1 = new QMenu(this);
    pm1->setObjectName("pm1");
    CnMenu = pm1->addAction(QString::fromUtf8("中文"));
    CnMenu->setObjectName("CnMenu");
    // The data, 0 here and 1 for English, is what CnMenuClick turns into the language code.
    CnMenu->setData(0);
    EnMenu = pm1->addAction(QString::fromUtf8("English"));
    EnMenu->setObjectName("EnMenu");
    EnMenu->setData(1);
    for (QAction* item : {CnMenu, EnMenu}) {
        item->setCheckable(true);
        // Each item passes itself, so the handler knows which one was chosen.
        connect(item, &QAction::triggered, this, [this, item] { CnMenuClick(item); });
    }
}

// The product-line buttons stand 34 pixels above the large picture; the language button's bottom
// lines up with theirs.
void TLogWin::PlaceButtons()
{
    // With Image2 at 152 the buttons go to 118. The language button, 19 high beside buttons 25
    // high, goes to 118 + 25 - 19 = 124.
    const int top = Image2->y() - 34;
    ImageButton1->move(ImageButton1->x(), top);
    ImageButton2->move(ImageButton2->x(), top);
    btnCn->move(btnCn->x(), top + ImageButton1->height() - btnCn->height());
}

void TLogWin::FormCreate()
{
    // A missing picture leaves the band in the form's colour.
    background_ = CMyImage::Instance().GetBitmap("bk2.bmp");
}

void TLogWin::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    // The image tiles as a brush over the band from the top down to the large picture.
    painter.fillRect(QRect(0, 0, width(), Image2->y()), QBrush(background_));
}

void TLogWin::ImageButton1Click()
{
    TheGlobalData().productLine = 0;
    Finish(Outcome::ProductChosen);
}

void TLogWin::ImageButton2Click()
{
    TheGlobalData().productLine = 1;
    Finish(Outcome::ProductChosen);
}

void TLogWin::ImageButton3Click() { Finish(Outcome::ExitNow); }

void TLogWin::btnCnClick()
{
    std::string& code = TheGlobalData().languageCode;
    // An empty code is stored back as "cn" before it is shown.
    if (code.empty())
        code = "cn";
    btnCn->SetText(code);
    CnMenu->setChecked(code == "cn");
    // Any code other than "cn" ticks English.
    EnMenu->setChecked(code != "cn");
    // The menu opens to the left of the button's bottom right corner.
    const QPoint corner = btnCn->mapToGlobal(QPoint(btnCn->width(), btnCn->height()));
    // Shifting by the menu's width puts its right edge at the button's right edge.
    pm1->popup(corner - QPoint(pm1->sizeHint().width(), 0));
}

void TLogWin::CnMenuClick(QAction* sender)
{
    // A triggered checkable action has already changed its tick: the item was ticked before when
    // it is unticked now.
    if (!sender->isChecked()) {
        // Re-ticking means that picking the language already ticked changes nothing and asks
        // nothing.
        sender->setChecked(true);
        return;
    }
    QAction* other = sender == CnMenu ? EnMenu : CnMenu;
    const bool otherWasTicked = other->isChecked();
    // Only the chosen item shows a tick while the question is open.
    other->setChecked(false);
    const int answer = platform::MessageBox(Translated("修改语言，软件将重新启动，是否继续？"), Translated("警告"),
                                            platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer != platform::IDYES) {
        // No puts both ticks back as they were before the choice.
        sender->setChecked(false);
        other->setChecked(otherWasTicked);
        return;
    }
    const std::string code = sender->data().toInt() == 0 ? "cn" : "en";
    CMultiLanguage::GetInstance().SetLanguage(code, false);
    // The new instance starts first; this one then closes with Restart.
    platform::StartProgram(platform::ProgramExecutable(), {}, platform::ProgramFolder());
    Finish(Outcome::Restart);
}

void TLogWin::Finish(Outcome outcome)
{
    outcome_ = outcome;
    // Only a product choice accepts the dialog; exit and restart both reject it, and the stored
    // outcome tells them apart.
    done(outcome == Outcome::ProductChosen ? QDialog::Accepted : QDialog::Rejected);
}

std::string TLogWin::Translated(const std::string& chinese) const { return LgText("TLogWin *", chinese); }
