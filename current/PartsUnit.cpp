/*
 * Shows a motor chooser and an accessory tick tree for one item and writes each change straight
 * back into that item. LoadItem rebuilds the option tree `root` from the item and its selected
 * result, resolves the item's stored motor path against it, lays out the motor area and refills
 * the tree. The motor area draws its controls from pools that only grow; each control is tagged
 * with the node it shows, and its signal only acts while its slot in a parallel flag vector is
 * armed. Tree changes travel through AccessoryNodeChanged, whose origin argument keeps a change
 * from bouncing back to where it came from, and `ready` holds off stores while the tree is being
 * built.
 */
#include "current/PartsUnit.h"

#include "common/catalogue/CatalogueLayout.h"
#include "common/lang/MultiLanguage.h"
#include "controls/CheckTreeView.h"
#include "controls/MyComboBox.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "platform/gui/Fonts.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"

#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Section name passed to LgText to look up the tree's top label.
constexpr const char* Group = "TPartsUnit *";
// Row heights for the pooled controls; a brand radio is centred against its combo's height when a
// row is laid out.
constexpr int RadioHeight = 17;
constexpr int ComboHeight = 22;
constexpr int EditHeight = 21;

// Draws the style's check-box indicator, on or off, into a transparent 16x16 pixmap; the tree gets
// the unticked image as index 0 and the ticked one as index 1.
QIcon TickImage(QWidget* owner, bool ticked)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.initFrom(owner);
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    owner->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, owner);
    return QIcon(image);
}

// A radio button's tick set from the program; an exclusive button can be unticked this way too.
void SetRadioChecked(QRadioButton* radio, bool checked)
{
    // Ticking, or unticking a button that is already unticked, goes straight through. A checked
    // auto-exclusive button ignores setChecked(false) in Qt, so exclusivity is switched off around
    // that one call.
    if (checked || !radio->isChecked()) {
        radio->setChecked(checked);
        return;
    }
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

// A motor name in its row's narrow field: read from its start, as a name is read, where setting the
// text alone would scroll the field to the name's end.
void ShowMotorName(QLineEdit* edit, const std::string& name)
{
    edit->setText(QString::fromStdString(name));
    edit->setCursorPosition(0);
}

// Stores the node pointer as an integer in the "Tag" property for TagOf to read back. The pointer
// refers to the current `root` tree, which is why handlers are detached before that tree is
// cleared.
void SetTag(QWidget* control, CPartNode* node)
{
    control->setProperty("Tag", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(node)));
}

} // namespace

TPartsUnit::TPartsUnit(QWidget* sheet, TDgvUnit& workbench) : QWidget(sheet), workbench_(workbench)
{
    setObjectName("PartsUnit");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(platform::DesignFont("微软雅黑", 9));
    BuildControls();
    lgForm_.SetForm(this);
}

TPartsUnit::~TPartsUnit()
{
    // The pooled controls belong to the scroll box; the tree's nodes go with the root.
    DetachMotorHandlers();
}

void TPartsUnit::BuildControls()
{
    sbx1 = new QScrollArea(this);
    sbx1->setObjectName("sbx1");
    sbx1->setFrameShape(QFrame::NoFrame);
    sbx1->setFixedHeight(144);
    auto* area = new QWidget;
    area->setAutoFillBackground(true);
    area->setPalette(palette());
    sbx1->setWidget(area);
    sbx1->setWidgetResizable(true);

    pnl1 = new QWidget(area);
    pnl1->setObjectName("pnl1");
    pnl1->setGeometry(84, 0, 286, 77);
    pnl1->hide();
    shp1 = new QFrame(pnl1);
    shp1->setObjectName("shp1");
    shp1->setFrameShape(QFrame::Box);
    shp1->hide();

    tv1 = new TCheckTreeView(this);
    tv1->setObjectName("tv1");
    tv1->setFrameShape(QFrame::NoFrame);
    tv1->setHeaderHidden(true);
    tv1->setIndentation(19);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->SetImages({TickImage(tv1, false), TickImage(tv1, true)});
    // A tick changed by the user enters propagation here as FromClick.
    tv1->OnNodeSatueChange = [this](QTreeWidgetItem* node) { tv1NodeSatueChange(node); };

    // The scroll box keeps the fixed height that BuildMotorControls gives it, and the tree, with
    // stretch 1, takes whatever height is left.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sbx1);
    layout->addWidget(tv1, 1);
}

QWidget* TPartsUnit::MotorArea() const { return sbx1->widget(); }

std::string TPartsUnit::LanguageCode() const
{
    // The code picks the "<code>_name" field of catalogue records; an empty global setting falls
    // back to "cn".
    const std::string& code = TheGlobalData().languageCode;
    return code.empty() ? std::string("cn") : code;
}

CPartNode* TPartsUnit::TagOf(const QWidget* control)
{
    // A null control, or one that was never tagged (property reads as 0), gives null.
    return control ? reinterpret_cast<CPartNode*>(control->property("Tag").value<quintptr>()) : nullptr;
}

// ---- Showing an item --------------------------------------------------------------------------------

void TPartsUnit::LoadItem(FanSelItem& shown)
{
    // Later stores and workbench refreshes go to this item. The path is copied out before the tree
    // is cleared, and ResolveChoice may adjust it before it is used for layout.
    item = &shown;
    ChoicePath path{shown.motorType, shown.motorBrand, shown.motorSpecs, shown.motorName};
    // The controls show nodes of the tree about to be rebuilt: they are laid out anew below.
    DetachMotorHandlers();
    root.children.Clear();
    root.BuildOptions(shown, shown.GetSelectedResult());
    root.ResolveChoice(path);
    BuildMotorControls(path);
    BuildAccessoryTree();
}

// ---- The motor area ---------------------------------------------------------------------------------

void TPartsUnit::DetachMotorHandlers()
{
    // Disarms every pooled control, so RadioClicked and ComboChosen ignore signals until
    // BuildMotorControls re-arms the controls it uses.
    for (RadioHandler& handler : radioHandlers_)
        handler = RadioHandler::None;
    for (std::size_t i = 0; i < comboHandlers_.size(); ++i)
        comboHandlers_[i] = false;
}

QRadioButton* TPartsUnit::TakeRadioButton()
{
    // When every pooled radio is in use, a new one is made and a None flag is appended so the two
    // vectors stay the same length. Example: with 3 in the pool and radiosInUse 3, radio_3 is
    // created and returned, and radiosInUse becomes 4.
    if (radiosInUse >= static_cast<int>(radioPool.size())) {
        auto* radio = new QRadioButton(MotorArea());
        radio->setObjectName(QString("radio_%1").arg(radiosInUse));
        radio->setFont(MotorArea()->font());
        radio->resize(radio->width(), RadioHeight);
        // Each pooled radio is connected once for its whole life; what a click does is decided
        // later by its flag.
        connect(radio, &QRadioButton::clicked, this, [this, radio] { RadioClicked(radio); });
        radioPool.push_back(radio);
        radioHandlers_.push_back(RadioHandler::None);
    }
    return radioPool[static_cast<std::size_t>(radiosInUse++)];
}

TMyComboBox* TPartsUnit::TakeComboBox()
{
    if (combosInUse >= static_cast<int>(comboPool.size())) {
        auto* combo = new TMyComboBox(MotorArea());
        combo->setObjectName(QString("comboBox_%1").arg(combosInUse));
        combo->setGeometry(87, 0, 130, ComboHeight);
        combo->setEditable(false);
        combo->SetCornerWidth(2);
        combo->SetBKPicName("normal_edit.bmp");
        combo->SetBKFocusPicName("focus_edit.bmp");
        // `activated` fires only on a user's choice, so the setCurrentIndex calls during layout
        // never reach ComboChosen.
        connect(combo, &QComboBox::activated, this, [this, combo] { ComboChosen(combo); });
        comboPool.push_back(combo);
        comboHandlers_.push_back(false);
    }
    return comboPool[static_cast<std::size_t>(combosInUse++)];
}

QLineEdit* TPartsUnit::TakeEdit()
{
    // Edits are display-only: disabled, read-only and frameless. They have no handler, so they
    // have no flag vector.
    if (editsInUse >= static_cast<int>(editPool.size())) {
        auto* edit = new QLineEdit(MotorArea());
        edit->setObjectName(QString("edit_%1").arg(editsInUse));
        edit->resize(60, EditHeight);
        edit->setFrame(false);
        edit->setEnabled(false);
        edit->setReadOnly(true);
        editPool.push_back(edit);
    }
    return editPool[static_cast<std::size_t>(editsInUse++)];
}

void TPartsUnit::RadioClicked(QRadioButton* radio)
{
    // A linear search finds the radio's pool index to read its flag; a None flag drops the click.
    for (std::size_t i = 0; i < radioPool.size(); ++i)
        if (radioPool[i] == radio) {
            if (radioHandlers_[i] == RadioHandler::Part)
                PartRadioClick(radio);
            else if (radioHandlers_[i] == RadioHandler::Brand)
                BrandRadioClick(radio);
            return;
        }
}

void TPartsUnit::ComboChosen(TMyComboBox* combo)
{
    for (std::size_t i = 0; i < comboPool.size(); ++i)
        if (comboPool[i] == combo) {
            if (comboHandlers_[i])
                SpecComboChange(combo);
            return;
        }
}

void TPartsUnit::BuildMotorControls(const ChoicePath& path)
{
    // Resetting the counts makes this layout reuse the pools from the start; whatever is not taken
    // again is hidden at the end.
    radiosInUse = 0;
    combosInUse = 0;
    editsInUse = 0;
    DetachMotorHandlers();
    QWidget* area = MotorArea();
    pnl1->hide();
    int top = 1;
    std::vector<std::size_t> partRadios;
    for (int p = 0; p < root.children.Count(); ++p) {
        CPartNode* part = root.children.Get(p);
        const std::size_t partIndex = static_cast<std::size_t>(radiosInUse);
        QRadioButton* radio = TakeRadioButton();
        partRadios.push_back(partIndex);
        // A pooled radio may last have served as a brand radio inside pnl1. Reparenting also sets
        // its exclusive group: part radios share the area and brand radios share pnl1. A
        // reparented widget is hidden by Qt, hence the show() that follows.
        radio->setParent(area);
        radio->setText(QString::fromStdString(part->name));
        radio->setGeometry(12, top, 120, RadioHeight);
        SetTag(radio, part);
        radio->show();
        // The step is truncated: with a height of 17, top goes from 1 to 21 (1 + 20.4).
        top = static_cast<int>(top + radio->height() * 1.2);
        // Only the type matching path[0] is ticked and gets brand rows, placed in pnl1 just below
        // its radio.
        if (part->code != path[0]) {
            SetRadioChecked(radio, false);
            continue;
        }
        SetRadioChecked(radio, true);
        int inner = 1;
        for (int b = 0; b < part->children.Count(); ++b) {
            CPartNode* brand = part->children.Get(b);
            const std::size_t brandIndex = static_cast<std::size_t>(radiosInUse);
            QRadioButton* brandRadio = TakeRadioButton();
            brandRadio->setParent(pnl1);
            brandRadio->setGeometry(1, 0, 69, RadioHeight);
            brandRadio->setText(QString::fromStdString(brand->name));
            // Only the chosen brand's combo and edit are enabled; ReadMotorChoice depends on this
            // to find the chosen row.
            const bool chosen = brand->code == path[1];
            SetRadioChecked(brandRadio, chosen);
            SetTag(brandRadio, brand);
            brandRadio->show();
            radioHandlers_[brandIndex] = RadioHandler::Brand;

            const std::size_t comboIndex = static_cast<std::size_t>(combosInUse);
            TMyComboBox* combo = TakeComboBox();
            QLineEdit* edit = TakeEdit();
            combo->setParent(pnl1);
            edit->setParent(pnl1);
            // With the brand radio at x 1 and width 69, the combo starts at 70 and the edit at 70
            // + 130 + 2 = 202.
            combo->setGeometry(brandRadio->x() + brandRadio->width(), inner, 130, ComboHeight);
            edit->setGeometry(combo->x() + combo->width() + 2, inner, 60, EditHeight);
            combo->show();
            combo->setEnabled(chosen);
            edit->setEnabled(chosen);
            SetTag(combo, brand);
            SetTag(edit, brand);
            // Lets SpecComboChange find this row's edit from the brand node alone.
            brand->valueEdit = edit;
            combo->clear();
            edit->clear();
            for (int s = 0; s < brand->children.Count(); ++s) {
                const CPartNode* spec = brand->children.Get(s);
                combo->addItem(QString::fromStdString(spec->name));
                // The chosen row selects the spec matching path[2], and the other rows show their
                // first spec. If no spec matches, the combo stays on the first item added and the
                // edit stays empty.
                if ((chosen && spec->code == path[2]) || (!chosen && s == 0)) {
                    combo->setCurrentIndex(s);
                    ShowMotorName(edit, spec->value);
                }
            }
            comboHandlers_[comboIndex] = true;
            // A row with no motor name hides its edit.
            edit->setVisible(!edit->text().isEmpty());
            // Centres the radio on the combo: (22 - 17) / 2 = 2 pixels down.
            brandRadio->move(brandRadio->x(), inner + (combo->height() - brandRadio->height()) / 2);
            // Rows step by 1.1 combo heights, truncated: from 1, the next row starts at 25 (1 +
            // 24.2).
            inner = static_cast<int>(inner + combo->height() * 1.1);
        }
        pnl1->setGeometry(84, top, 286, inner);
        pnl1->show();
        top += inner;
    }
    // Part radios are armed only after all rows are laid out; brand radios and combos were armed
    // one row at a time.
    for (std::size_t index : partRadios)
        radioHandlers_[index] = RadioHandler::Part;
    // Leftover pooled controls are hidden but kept, with their flags still cleared.
    for (std::size_t i = static_cast<std::size_t>(radiosInUse); i < radioPool.size(); ++i)
        radioPool[i]->hide();
    for (std::size_t i = static_cast<std::size_t>(combosInUse); i < comboPool.size(); ++i)
        comboPool[i]->hide();
    for (std::size_t i = static_cast<std::size_t>(editsInUse); i < editPool.size(); ++i)
        editPool[i]->hide();
    // The scroll box is sized to its content plus 10.
    sbx1->setFixedHeight(top + 10);
    area->setMinimumHeight(top + 10);
}

void TPartsUnit::ReadMotorChoice(ChoicePath& path) const
{
    // Takes the first enabled in-use combo, which is the chosen brand row, and fills the path from
    // its tagged node. With no enabled combo, or an untagged one, the path is left as the caller
    // gave it; with no spec at the current index, entries 2 and 3 stay unchanged.
    for (int i = 0; i < combosInUse; ++i) {
        const TMyComboBox* combo = comboPool[static_cast<std::size_t>(i)];
        if (!combo->isEnabled())
            continue;
        CPartNode* brand = TagOf(combo);
        if (!brand)
            return;
        if (const CPartNode* spec = brand->children.Get(combo->currentIndex())) {
            path[3] = spec->value;
            path[2] = spec->code;
        }
        path[1] = brand->code;
        if (brand->parent)
            path[0] = brand->parent->code;
        return;
    }
}

void TPartsUnit::StoreMotorChoice()
{
    // With no item loaded, nothing is written.
    if (!item)
        return;
    ChoicePath path;
    // The item receives what the rebuilt controls show, not the path the caller resolved.
    ReadMotorChoice(path);
    item->motorType = path[0];
    item->motorBrand = path[1];
    item->SetMotorSpecs(path[2]);
    item->motorName = path[3];
}

void TPartsUnit::PartRadioClick(QRadioButton* sender)
{
    // The path keeps the current brand and spec and swaps in the clicked type, then is resolved,
    // laid out, read back from the new controls into the item, and sent to the workbench.
    DetachMotorHandlers();
    ChoicePath path;
    ReadMotorChoice(path);
    if (const CPartNode* node = TagOf(sender))
        path[0] = node->code;
    root.ResolveChoice(path);
    BuildMotorControls(path);
    StoreMotorChoice();
    workbench_.RefreshMotorCells(item);
}

void TPartsUnit::BrandRadioClick(QRadioButton* sender)
{
    // Same sequence as a type click, but the clicked radio's code replaces the brand entry.
    DetachMotorHandlers();
    ChoicePath path;
    ReadMotorChoice(path);
    if (const CPartNode* node = TagOf(sender))
        path[1] = node->code;
    root.ResolveChoice(path);
    BuildMotorControls(path);
    StoreMotorChoice();
    workbench_.RefreshMotorCells(item);
}

void TPartsUnit::SpecComboChange(TMyComboBox* sender)
{
    // A spec change needs no relayout: only the brand row's edit shows the new motor name before
    // the choice is stored.
    CPartNode* brand = TagOf(sender);
    if (brand) {
        const CPartNode* spec = brand->children.Get(sender->currentIndex());
        if (spec && brand->valueEdit)
            ShowMotorName(static_cast<QLineEdit*>(brand->valueEdit), spec->value);
    }
    StoreMotorChoice();
    workbench_.RefreshMotorCells(item);
}

// ---- The accessory tree -----------------------------------------------------------------------------

std::string TPartsUnit::NodeData(const QTreeWidgetItem* node)
{
    // Empty for a null node.
    return node ? node->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

int TPartsUnit::NodeLevel(const QTreeWidgetItem* node)
{
    // Counts ancestors: the top node is 0, an accessory is 1, a variant is 2.
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TPartsUnit::SetImage(QTreeWidgetItem* node, int image)
{
    // Sets both indexes so a selected node shows the same tick as an unselected one.
    tv1->SetImageIndex(node, image);
    tv1->SetSelectedIndex(node, image);
}

bool TPartsUnit::IsMustHave(const std::string& accessoryCode) const
{
    // An accessory code with no catalogue row counts as optional.
    const CMyRecord* row = project::FirstRecord(catalogue::SlotAccessoryKinds, "", {accessoryCode});
    return row && row->GetInt("musthave") != 0;
}

void TPartsUnit::BuildAccessoryTree()
{
    // While `ready` is false, variant changes do not store into the item or refresh the workbench.
    // With no item, the tree is left as it was and `ready` stays false.
    ready = false;
    if (!item)
        return;
    tv1->clear();
    const std::string language = LanguageCode();
    const std::string nameField = language + "_name";
    auto* top = new QTreeWidgetItem(tv1, QStringList(QString::fromStdString(LgText(Group, "其它配件"))));
    SetImage(top, 0);
    const CResultRecord* candidate = item->GetSelectedResult();
    CMyList<CMyRecord> kinds(false);
    project::SelectRecords(kinds, catalogue::SlotAccessoryKinds, "");
    for (int k = 0; k < kinds.Count(); ++k) {
        const CMyRecord& kind = *kinds.Get(k);
        const std::string code = kind.GetText("code");
        auto* accessory = new QTreeWidgetItem(top, QStringList(QString::fromStdString(kind.GetText(nameField))));
        accessory->setData(0, Qt::UserRole, QString::fromStdString(code));
        SetImage(accessory, 0);
        const bool mustHave = kind.GetInt("musthave") != 0;
        CMyList<CMyRecord> specs(false);
        project::SelectRecords(specs, catalogue::SlotAccessorySpecs, "", {item->fanTypeCode, code});
        // Only a name equal to the one just added is skipped, so duplicate names that are not
        // adjacent both appear.
        std::string lastName = "--1";
        for (int s = 0; s < specs.Count(); ++s) {
            const CMyRecord& spec = *specs.Get(s);
            // With no selected result, no variant fits, so every accessory is left without
            // variants.
            if (!candidate || !project::FanModelFits(spec.GetText("fanmodel"), *candidate))
                continue;
            const std::string name = spec.GetText(nameField);
            if (name == lastName)
                continue;
            auto* node = new QTreeWidgetItem(accessory, QStringList(QString::fromStdString(name)));
            node->setData(0, Qt::UserRole, QString::fromStdString(spec.GetText("specs")));
            SetImage(node, 0);
            lastName = name;
        }
        // Ticking a must-have accessory goes through the normal rules, which tick its first
        // variant.
        if (mustHave) {
            SetImage(accessory, 1);
            AccessoryNodeChanged(accessory, FromClick);
        }
        // An accessory left without variants is removed from the tree.
        if (accessory->childCount() == 0)
            delete accessory;
    }
    tv1->expandAll();
    // Second pass: the item's stored variant for each accessory is ticked. The sibling rule
    // unticks any default variant, such as a must-have's first one.
    for (int a = 0; a < top->childCount(); ++a) {
        QTreeWidgetItem* accessory = top->child(a);
        const std::string code = NodeData(accessory);
        if (!item->accessories.Exists(code))
            continue;
        const std::string stored = item->accessories.Get(code);
        for (int s = 0; s < accessory->childCount(); ++s) {
            QTreeWidgetItem* spec = accessory->child(s);
            if (NodeData(spec) == stored) {
                SetImage(spec, 1);
                AccessoryNodeChanged(spec, FromClick);
            }
        }
    }
    ready = true;
}

void TPartsUnit::tv1NodeSatueChange(QTreeWidgetItem* node) { AccessoryNodeChanged(node, FromClick); }

// Dispatches on level. The top node pushes its state down to every accessory. An accessory can't
// be unticked if it is a must-have; ticking one ticks only its first variant, unticking unticks
// all. A ticked variant unticks its siblings, updates its parent, and once `ready`, stores its
// accessory's choice. The origin check skips the direction a change came from, which ends the
// recursion.
void TPartsUnit::AccessoryNodeChanged(QTreeWidgetItem* node, int origin)
{
    if (!node)
        return;
    const int state = TCheckTreeView::ImageIndex(node);
    switch (NodeLevel(node)) {
    case 0:
        if (origin != FromChild)
            SetChildStates(node, false, state);
        break;
    case 1:
        // Example: unticking the only ticked variant of a must-have unticks the accessory through
        // UpdateParentState. This branch ticks the accessory again, which re-ticks its first
        // variant.
        if (IsMustHave(NodeData(node)) && state == 0) {
            SetImage(node, 1);
            AccessoryNodeChanged(node, FromClick);
            break;
        }
        if (origin != FromChild)
            SetChildStates(node, true, state);
        if (origin != FromParent)
            UpdateParentState(node, state);
        break;
    default:
        if (state == 1)
            UncheckSiblings(node);
        if (origin != FromParent)
            UpdateParentState(node, state);
        if (ready) {
            StoreAccessory(node->parent());
            workbench_.RefreshMotorCells(item);
        }
        break;
    }
}

void TPartsUnit::StoreAccessory(QTreeWidgetItem* accessory)
{
    if (!accessory || !item)
        return;
    // What the tree shows once every rule has run: a must-have accessory whose ticked
    // variant was unticked shows its first one ticked again, and keeps that in the item.
    const std::string code = NodeData(accessory);
    // The first ticked variant's specs are stored under the accessory code; with none ticked, the
    // entry is deleted.
    for (int s = 0; s < accessory->childCount(); ++s)
        if (TCheckTreeView::ImageIndex(accessory->child(s)) == 1) {
            item->accessories.Add(code, NodeData(accessory->child(s)));
            return;
        }
    item->accessories.Delete(code);
}

void TPartsUnit::SetChildStates(QTreeWidgetItem* node, bool accessoryMode, int state)
{
    if (node->childCount() == 0)
        return;
    // Ticking an accessory ticks only its first variant, since at most one variant per accessory
    // may be ticked. The other cases set every child to `state`.
    if (accessoryMode && state == 1) {
        QTreeWidgetItem* first = node->child(0);
        if (TCheckTreeView::ImageIndex(first) != 1) {
            SetImage(first, 1);
            // FromParent keeps the child from pushing its change back up to the node that caused
            // it.
            AccessoryNodeChanged(first, FromParent);
        }
        return;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (TCheckTreeView::ImageIndex(child) != state) {
            SetImage(child, state);
            AccessoryNodeChanged(child, FromParent);
        }
    }
}

bool TPartsUnit::HasCheckedChild(QTreeWidgetItem* node) const
{
    for (int i = 0; i < node->childCount(); ++i)
        if (TCheckTreeView::ImageIndex(node->child(i)) != 0)
            return true;
    return false;
}

void TPartsUnit::UpdateParentState(QTreeWidgetItem* node, int state)
{
    QTreeWidgetItem* parent = node->parent();
    // Stops at the top or when the parent already shows `state`. An unticked child leaves its
    // parent ticked while a sibling is still ticked.
    if (!parent || TCheckTreeView::ImageIndex(parent) == state)
        return;
    if (state == 0 && HasCheckedChild(parent)) {
        state = 1;
        if (TCheckTreeView::ImageIndex(parent) == 1)
            return;
    }
    SetImage(parent, state);
    // FromChild keeps the parent from pushing its new state back down over its children.
    AccessoryNodeChanged(parent, FromChild);
}

void TPartsUnit::UncheckSiblings(QTreeWidgetItem* node)
{
    QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* sibling = parent->child(i);
        if (sibling != node && TCheckTreeView::ImageIndex(sibling) != 0) {
            SetImage(sibling, 0);
            // Each unticked sibling propagates as FromClick, so it also updates its parent and,
            // once `ready`, stores its accessory's choice.
            AccessoryNodeChanged(sibling, FromClick);
        }
    }
}

// The page is parented to the sheet, which owns it.
QWidget* MakePartsPage(QWidget* sheet, TDgvUnit& workbench) { return new TPartsUnit(sheet, workbench); }
