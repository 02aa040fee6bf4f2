/*
 * Builds a borderless pop-up with one picture button per catalogue category and a fan-use combo
 * box above them, and applies the picked category to the main form. The constructor lays out the
 * combo row (Panel2) and calls FormCreate, which fills pictureNames_, builds the button grid from
 * it, fills the combo and enables the buttons. BuildButtons adds buttons in catalogue order, so
 * buttons_, pictureNames_ and the catalogue's categories share indices, and each button also
 * carries its index in a "Tag" property. ShowPicker sets the mode and button states before
 * showing; a click hides the pop-up and applies the category to a new or the selected item.
 */
#include "classic/app/QuickEnter.h"

#include "classic/app/GlobalData.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/SelectViewCom.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuiDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace classic {

namespace {

// Language group passed to LgText for every text this pop-up shows.
constexpr const char* Group = "TQuickEnter *";
// Height of the combo row; Panel1, which holds the buttons, starts right below it.
constexpr int Panel2Height = 33;
constexpr int Margin = 10;

} // namespace

TQuickEnter::TQuickEnter(TNorvoMainForm& form)
    : QWidget(&form, Qt::Popup | Qt::FramelessWindowHint), form_(form)
{
    setObjectName(QStringLiteral("QuickEnter"));
    setAutoFillBackground(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, QColor(0x1e, 0x50, 0xa0));
    blue.setColor(QPalette::WindowText, Qt::white);
    setPalette(blue);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, 260, Panel2Height);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(Margin, 4, Margin, 4);
    Label11 = new QLabel(platform::ToQ(Text("风机用途:")), Panel2);
    Label11->setObjectName(QStringLiteral("Label11"));
    cmbType = new QComboBox(Panel2);
    cmbType->setPalette(QApplication::palette(cmbType));
    cmbType->setObjectName(QStringLiteral("cmbType"));
    row->addWidget(Label11);
    row->addWidget(cmbType, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // isHidden reads the explicit hide flag, so the label can follow the combo before the pop-up
    // is ever shown, when isVisible would still be false.
    cmbType->setVisible(TheGlobalData().ShowsFanUse());
    Label11->setVisible(!cmbType->isHidden());
    // Connected before FormCreate, but FillUseCombo blocks this signal, so FormCreate calls
    // cmbTypeChange itself.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { cmbTypeChange(); });
    FormCreate();
}

std::string TQuickEnter::Text(const std::string& chinese) const { return LgText(Group, chinese); }

// The order matters: BuildButtons sizes the grid from pictureNames_, and cmbTypeChange needs both
// the buttons and the filled combo.
void TQuickEnter::FormCreate()
{
    pictureFolder_ = platform::ProgramFolder() + "lib/resource/typepic/";
    LoadCategoryNames();
    BuildButtons();
    FillUseCombo();
    cmbTypeChange();
}

// On either failure it shows a warning and returns false with pictureNames_ empty, so BuildButtons
// then makes no buttons and the pop-up is only the margins and the combo row.
bool TQuickEnter::LoadCategoryNames()
{
    pictureNames_.clear();
    if (!platform::DirectoryExists(platform::ProgramFile("lib/resource/typepic"))) {
        platform::MessageBox(Text("没有发现类型的配置文件夹"), Text("警告"), platform::MB_ICONWARNING);
        return false;
    }
    CParaData& catalogue = TheParaData();
    // The base file is loaded only when the catalogue has no categories yet, so categories already
    // loaded elsewhere are reused.
    if (catalogue.Categories.Count() == 0)
        catalogue.LoadBase(platform::ProgramFolder() + "Kestrane.data");
    if (catalogue.Categories.Count() == 0) {
        platform::MessageBox(Text("Kestrane.base.para文件缺失或者格式有问题"), Text("警告"), platform::MB_ICONWARNING);
        return false;
    }
    for (int i = 0; i < catalogue.Categories.Count(); ++i) {
        const std::string& name = catalogue.Categories.Get(i)->Name;
        // A name containing a path separator is never put into a file path; it gets the "default"
        // picture, as does a name without a .bmp file.
        const bool plainName = name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
        const bool hasPicture =
            plainName && platform::FileExists(platform::ProgramFile("lib/resource/typepic/" + name + ".bmp"));
        pictureNames_.push_back(hasPicture ? name : "default");
    }
    return true;
}

// Starts from a floor(sqrt(n)) square and adds a column, then a row, alternately until the grid
// holds n. For n = 7: 2x2 = 4, then 3 columns (6), then 3 rows (9), giving 3 by 3; n = 5 gives 3
// columns by 2 rows; n = 0 gives 0 by 0.
void TQuickEnter::GridOf(int n, int& columns, int& rows)
{
    rows = columns = static_cast<int>(std::sqrt(static_cast<double>(n)));
    for (int k = 0; rows * columns < n; ++k) {
        if (k % 2 == 0)
            ++columns;
        else
            ++rows;
    }
}

void TQuickEnter::BuildButtons()
{
    const int n = static_cast<int>(pictureNames_.size());
    int columns = 0;
    int rows = 0;
    GridOf(n, columns, rows);
    // For 3 columns and 3 rows this is 3*120 + 20 = 380 wide and 3*88 + 33 + 20 = 317 high.
    const int width = columns * ButtonWidth + 2 * Margin;
    const int height = rows * ButtonHeight + Panel2Height + 2 * Margin;
    setFixedSize(width, height);
    Panel2->setGeometry(0, 0, width, Panel2Height);
    Panel1->setGeometry(0, Panel2Height, width, height - Panel2Height);
    CMyList<CCategory>& categories = TheParaData().Categories;
    int x = Margin;
    int y = Margin;
    for (int k = 0; k < n; ++k) {
        QToolButton* button = AddButton();
        const std::string& name = categories.Get(k)->Name;
        // The name map lets ShowPicker press the button of an item's current category.
        buttonMap_.Add(name, button);
        // The click handler reads this index back to find the category.
        button->setProperty("Tag", k);
        button->setText(platform::ToQ(Text(name)));
        const std::string picture = platform::ProgramFile("lib/resource/typepic/" + pictureNames_[k] + ".bmp");
        button->setIcon(QIcon(QPixmap(platform::ToQ(picture))));
        button->move(x, y);
        // Buttons fill a row left to right and wrap after every columns-th one; with 3 columns, k
        // = 0, 1, 2 sit at x = 10, 130, 250 and k = 3 starts the next row at y = 98.
        if ((k + 1) % columns != 0) {
            x += ButtonWidth;
        } else {
            x = Margin;
            y += ButtonHeight;
        }
        connect(button, &QToolButton::clicked, this, [this, button] { btna_belt_singleClick(button); });
    }
}

QToolButton* TQuickEnter::AddButton()
{
    auto* button = new QToolButton(Panel1);
    // Numbered by the count before the push, so the names run btnCategory0, btnCategory1 and so
    // on.
    button->setObjectName(QStringLiteral("btnCategory%1").arg(buttons_.size()));
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setAutoRaise(true);
    // Checkable so ShowPicker can show the current category as pressed.
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QPalette light = button->palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(light);
    // Leaves room for the caption under the icon: 104 by 58 inside a 120 by 88 button.
    button->setIconSize(QSize(ButtonWidth - 16, ButtonHeight - 30));
    buttons_.push_back(button);
    return button;
}

void TQuickEnter::FillUseCombo()
{
    // Blocks currentIndexChanged while the list is rebuilt, so cmbTypeChange does not run on a
    // half-filled combo.
    const QSignalBlocker block(cmbType);
    cmbType->clear();
    for (const std::string& key : TheGlobalData().FanUseKeys)
        cmbType->addItem(platform::ToQ(CMultiLanguage::GetInstance().TranslateByGroupName("fantype", key, key)));
    // With no fan uses the index is -1, which cmbTypeChange turns into an empty key.
    cmbType->setCurrentIndex(cmbType->count() > 0 ? 0 : -1);
}

// Combo items are added in FanUseKeys order, so the current index is also the key's position; an
// out-of-range index gives an empty key. A button is enabled only when its category exists and has
// that key.
void TQuickEnter::cmbTypeChange()
{
    const std::vector<std::string>& keys = TheGlobalData().FanUseKeys;
    const int use = cmbType->currentIndex();
    const std::string key = use >= 0 && use < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(use)]
                                                                          : std::string();
    CMyList<CCategory>& categories = TheParaData().Categories;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const CCategory* category = categories.Get(static_cast<int>(i));
        buttons_[i]->setEnabled(category && category->HasKey(key));
    }
}

void TQuickEnter::RaiseAll()
{
    for (QToolButton* button : buttons_)
        button->setChecked(false);
}

// A new item, or a category with no button, resets the combo to the first use and raises every
// button. cmbTypeChange is called directly because setCurrentIndex emits no signal when the index
// does not change. Otherwise the combo stays as it is and only the category's button is pressed.
void TQuickEnter::ShowPicker(bool newItem, const std::string& category)
{
    newItemMode_ = newItem;
    QToolButton* pressed = buttonMap_.Get(category);
    if (newItem || !pressed) {
        cmbType->setCurrentIndex(cmbType->count() > 0 ? 0 : -1);
        cmbTypeChange();
        RaiseAll();
    } else {
        RaiseAll();
        pressed->setChecked(true);
    }
    show();
}

void TQuickEnter::FormDeactivate() { hide(); }

// The pop-up hides first. The category comes from the button's Tag index, and a stale index ends
// the click without changes.
void TQuickEnter::btna_belt_singleClick(QToolButton* button)
{
    hide();
    const int k = button->property("Tag").toInt();
    CCategory* category = TheParaData().Categories.Get(k);
    if (!category)
        return;
    FanSelItem* item = nullptr;
    if (newItemMode_) {
        item = form_.NewItem();
        item->Category = category->Name;
        // Kind is set only when exactly one of the four series lists has codes; for example, codes
        // only in list 2 give Kind 2, while codes in lists 0 and 2 give -1.
        int kinds = 0;
        int onlyKind = -1;
        for (int kind = 0; kind < 4; ++kind)
            if (category->SeriesCodes[static_cast<std::size_t>(kind)].Count() > 0) {
                ++kinds;
                onlyKind = kind;
            }
        item->Kind = kinds == 1 ? onlyKind : -1;
    } else {
        // SelectedItem may be null; then no item is changed, but the selection view is still set
        // and the panel rearranged.
        item = form_.SelectedItem();
    }
    const std::vector<std::string>& keys = TheGlobalData().FanUseKeys;
    const int use = cmbType->currentIndex();
    // Same index-to-key mapping as in cmbTypeChange.
    const std::string key = use >= 0 && use < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(use)]
                                                                          : std::string();
    if (item)
        item->FanUse = key;
    form_.SelectView().SetCategory(k, category->Name, key);
    // Only an item without a chosen result gets the category and a refreshed row; RowOfItem may
    // find no row, and then the list is left alone.
    if (item && !item->HasSelectedResult()) {
        item->Category = category->Name;
        if (QTreeWidgetItem* row = form_.RowOfItem(*item))
            form_.FillRow(row, *item);
    }
    if (item)
        form_.Project().Modified = true;
    form_.ArrangePanel();
}

} // namespace classic
