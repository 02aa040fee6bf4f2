/*
 * Builds the fan-type page: a tick-box tree of the catalogue's uses, fan types, series and models,
 * with an introduction text and picture below it. BuildTree reads the use categories, AddTypes
 * reads each use's selection entries filtered by product line, and AddSeries reads the series with
 * their model lists. AddNode stores each node's label and catalogue data in nodes_, reached
 * through the index the item keeps under NodeRole. A user's tick goes through tv1NodeSatueChange
 * into ApplyNodeState, which recurses down and up the tree. The origin it passes keeps a change
 * from bouncing back to where it came from. GetCheckedSeries and StoreTypeChoice then read the
 * resulting ticks for the workbench.
 */
#include "current/TypeUnit.h"

#include "common/catalogue/CatalogueLayout.h"
#include "controls/CheckTreeView.h"
#include "current/GlobalData.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* Group = "TTypeUnit *";
// The first role after Qt::UserRole; each item keeps its index into nodes_ there.
constexpr int NodeRole = Qt::UserRole + 1;

std::string Tr(const std::string& chinese) { return LgText(Group, chinese); }

// The pictures of the image list: 0 an empty tick box, 1 a ticked one, in the platform's look.
QIcon TickPicture(QWidget* owner, bool ticked)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.initFrom(owner);
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    owner->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, owner);
    return QIcon(picture);
}

// The parts of a model list; every separator makes a part, so "A;" gives "A" and "".
std::vector<std::string> SplitModels(const std::string& sub)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = sub.find(';', start);
        if (end == std::string::npos) {
            parts.push_back(sub.substr(start));
            return parts;
        }
        parts.push_back(sub.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// Shared by every page of the run, so a page skips an introduction whose key matches the last one
// shown anywhere.
std::string TTypeUnit::lastIntroKey;

TTypeUnit::TTypeUnit(QWidget* sheet) : QWidget(sheet)
{
    setObjectName("TypeUnit");
    // Controls come first, because FormCreate fills tv1 and needs it to exist.
    BuildControls();
    lgForm_.SetForm(this);
    FormCreate();
}

TTypeUnit::~TTypeUnit() = default;

void TTypeUnit::BuildControls()
{
    tv1 = new TCheckTreeView(this);
    tv1->setObjectName("tv1");
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Index 0 is the empty tick and 1 the ticked one; IsTicked and SetState rely on this order.
    tv1->SetImages({TickPicture(tv1, false), TickPicture(tv1, true)});
    img1 = new QLabel(this);
    img1->setObjectName("img1");
    img1->setAlignment(Qt::AlignCenter);
    img1->setAttribute(Qt::WA_TranslucentBackground);
    img1->setFixedHeight(120);
    img1->hide();
    redt1 = new QTextEdit(this);
    redt1->setObjectName("redt1");
    redt1->setReadOnly(true);
    redt1->setFixedHeight(110);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(tv1, 1);
    layout->addWidget(img1);
    layout->addWidget(redt1);

    tv1->OnNodeSatueChange = [this](QTreeWidgetItem* node) { tv1NodeSatueChange(node); };
    // The introduction follows the tree's current item rather than the clicked item the signal
    // carries.
    connect(tv1, &QTreeWidget::itemClicked, this, [this] { tv1Click(tv1->currentItem()); });
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { tv1Change(node); });
}

// ---- Building the tree ---------------------------------------------------------------------------

void TTypeUnit::FormCreate()
{
    // A catalogue row that cannot be read ends the tree there; the getter has told the user, and
    // the page keeps what was built.
    platform::RunGuarded([this] {
        try {
            BuildTree();
        } catch (const platform::Exception& e) {
            // An exception with an empty message ends the build without showing anything.
            if (!e.Message().empty())
                platform::ShowException(e.Message());
        }
    });
    if (tv1->topLevelItemCount() > 0)
        tv1->topLevelItem(0)->setExpanded(true);
}

void TTypeUnit::BuildTree()
{
    // Set before the series are added, because AddSeries labels every first model node with it.
    defaultText = Tr("缺省");
    const CGlobalData& global = TheGlobalData();
    // The column holding the name in the run's language, for example "cn_name" for language code
    // "cn".
    const std::string nameField = global.languageCode + "_name";
    CMyList<CMyRecord> uses(false);
    project::SelectRecords(uses, catalogue::SlotUseCategories, {});
    for (int i = 0; i < uses.Count(); ++i) {
        const CMyRecord* row = uses.Get(i);
        CTreeNodeData data;
        data.texts[0] = row->GetText("code");
        QTreeWidgetItem* use = AddNode(nullptr, row->GetText(nameField), data);
        AddTypes(use, data.texts[0], nameField, global.productLine);
    }
}

void TTypeUnit::AddTypes(QTreeWidgetItem* use, const std::string& useCode, const std::string& nameField,
                         int productLine)
{
    CMyList<CMyRecord> types(false);
    project::SelectRecords(types, catalogue::SlotSelectionEntries, {}, {useCode});
    for (int i = 0; i < types.Count(); ++i) {
        const CMyRecord* row = types.Get(i);
        const int line = row->GetInt("type");
        // Rows of type 2 appear in every product line. For example, with productLine 1, rows of
        // type 1 and 2 are kept and rows of type 3 are skipped.
        if (line != 2 && line != productLine)
            continue;
        CTreeNodeData data;
        data.texts[0] = row->GetText("code");
        data.texts[1] = row->GetText("motor_type");
        QTreeWidgetItem* type = AddNode(use, row->GetText(nameField), data);
        // A disabled type gets no series, so it stays childless and, by the tick rules, can never
        // keep a tick.
        if (row->GetInt("enable") != 0)
            AddSeries(type, data.texts[0]);
    }
}

void TTypeUnit::AddSeries(QTreeWidgetItem* type, const std::string& typeCode)
{
    CMyList<CMyRecord> series(false);
    project::SelectRecords(series, catalogue::SlotSeriesEntries, {}, {typeCode});
    for (int i = 0; i < series.Count(); ++i) {
        const CMyRecord* row = series.Get(i);
        QTreeWidgetItem* node = AddNode(type, row->GetText("name"));
        const std::string sub = row->GetText("sub");
        // A series with an empty model list gets no model nodes at all, not even the standard
        // choice.
        if (sub.empty())
            continue;
        // The standard choice always comes first, so "A;B" gives the children default, "A" and "B"
        // under the series.
        AddNode(node, defaultText);
        for (const std::string& model : SplitModels(sub))
            AddNode(node, model);
    }
}

QTreeWidgetItem* TTypeUnit::AddNode(QTreeWidgetItem* parent, const std::string& label, CTreeNodeData data)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv1);
    node->setText(0, QString::fromStdString(label));
    // The size before push_back is the position the new entry takes.
    node->setData(0, NodeRole, static_cast<int>(nodes_.size()));
    // Entries are held by pointer, so the addresses DataOf returns stay valid as the vector grows.
    nodes_.push_back(std::make_unique<NodeInfo>(NodeInfo{label, std::move(data)}));
    // Every node starts unticked.
    SetState(node, 0);
    return node;
}

int TTypeUnit::LevelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

bool TTypeUnit::IsTicked(const QTreeWidgetItem* node) { return TCheckTreeView::ImageIndex(node) == 1; }

std::string TTypeUnit::LabelOf(const QTreeWidgetItem* node) const
{
    const int index = node->data(0, NodeRole).toInt();
    // An index outside nodes_ yields an empty label rather than undefined access.
    return index >= 0 && index < static_cast<int>(nodes_.size()) ? nodes_[static_cast<std::size_t>(index)]->label
                                                                  : std::string();
}

const CTreeNodeData* TTypeUnit::DataOf(const QTreeWidgetItem* node) const
{
    const int index = node->data(0, NodeRole).toInt();
    return index >= 0 && index < static_cast<int>(nodes_.size()) ? &nodes_[static_cast<std::size_t>(index)]->data
                                                                  : nullptr;
}

void TTypeUnit::SetState(QTreeWidgetItem* node, int state)
{
    // Both pictures are set, so the tick shows the same whether or not the node is selected.
    tv1->SetImageIndex(node, state);
    tv1->SetSelectedIndex(node, state);
}

// ---- Tick rules ------------------------------------------------------------------------------------

void TTypeUnit::tv1NodeSatueChange(QTreeWidgetItem* node)
{
    ApplyNodeState(node, FromUser);
    tv1->viewport()->update();
}

void TTypeUnit::ApplyNodeState(QTreeWidgetItem* node, int origin)
{
    // The node's tick is read after the toggle, so it is the new state.
    const int state = IsTicked(node) ? 1 : 0;
    const bool ticked = state == 1;
    switch (LevelOf(node)) {
    case UseLevel:
        // Ticking a use ticks only its first fan type. That type, reached FromParent, ticks all
        // its series, and each series ticks its first model. None of these calls climbs back up,
        // because they run FromParent.
        if (origin != FromChild)
            SetChildrenState(node, true, state);
        if (ticked)
            UncheckSiblings(node);
        break;
    case TypeLevel:
        // A fan type without series cannot keep a tick: one that arrives, from the user or from
        // its use, is taken back at once and spreads nowhere.
        if (node->childCount() == 0) {
            if (ticked)
                SetState(node, 0);
            break;
        }
        if (origin != FromChild)
            SetChildrenState(node, false, state);
        if (origin != FromParent)
            PropagateToParent(node, state);
        if (ticked)
            UncheckSiblings(node);
        break;
    case SeriesLevel:
        if (origin != FromChild)
            SetChildrenState(node, true, state);
        if (origin != FromParent)
            PropagateToParent(node, state);
        break;
    case ModelLevel:
        if (origin != FromParent)
            PropagateToParent(node, state);
        // Runs after the parent update, whatever the origin, so the standard choice and the other
        // models stay exclusive.
        ApplyModelRule(node);
        break;
    default: break;
    }
}

void TTypeUnit::ApplyModelRule(QTreeWidgetItem* node)
{
    QTreeWidgetItem* series = node->parent();
    const int position = series->indexOfChild(node);
    // The standard choice is the first model node, whatever its label reads.
    if (position == 0) {
        // Acting on the first node, ticked or not, clears every other model; these direct SetState
        // calls start no further rules.
        for (int i = 1; i < series->childCount(); ++i)
            SetState(series->child(i), 0);
    } else if (IsTicked(node)) {
        SetState(series->child(0), 0);
    }
}

void TTypeUnit::SetChildrenState(QTreeWidgetItem* node, bool firstOnly, int state)
{
    // With firstOnly, a tick reaches only the first child, but an untick always clears every
    // child. For example, a use with three types gets count 1 when ticked and 3 when unticked.
    const int count = firstOnly && state == 1 ? std::min(1, node->childCount()) : node->childCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = node->child(i);
        // Children already in the wanted state are skipped, which ends the recursion there.
        if (TCheckTreeView::ImageIndex(child) == state)
            continue;
        SetState(child, state);
        ApplyNodeState(child, FromParent);
    }
}

void TTypeUnit::PropagateToParent(QTreeWidgetItem* node, int state)
{
    QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return;
    // An unticked child leaves its parent ticked while a sibling is still ticked. For example,
    // unticking one of two ticked series keeps the fan type ticked.
    if (state == 0 && HasCheckedChild(parent))
        state = 1;
    if (TCheckTreeView::ImageIndex(parent) == state)
        return;
    SetState(parent, state);
    // FromChild, so the parent updates its own parent and siblings without pushing the state back
    // down onto its children.
    ApplyNodeState(parent, FromChild);
}

bool TTypeUnit::HasCheckedChild(QTreeWidgetItem* node) const
{
    for (int i = 0; i < node->childCount(); ++i)
        if (IsTicked(node->child(i)))
            return true;
    return false;
}

void TTypeUnit::UncheckSiblings(QTreeWidgetItem* node)
{
    QTreeWidgetItem* parent = node->parent();
    // Uses have no parent, so their siblings are the tree's top-level items.
    const int count = parent ? parent->childCount() : tv1->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : tv1->topLevelItem(i);
        if (sibling == node || !IsTicked(sibling))
            continue;
        SetState(sibling, 0);
        // FromUser, so an unticked use or type also clears its children.
        ApplyNodeState(sibling, FromUser);
    }
}

// ---- What the workbench reads ----------------------------------------------------------------------

void TTypeUnit::GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType)
{
    useCode.clear();
    fanTypeCode.clear();
    for (int u = 0; u < tv1->topLevelItemCount(); ++u) {
        QTreeWidgetItem* use = tv1->topLevelItem(u);
        if (IsTicked(use))
            useCode = DataOf(use)->texts[0];
        for (int t = 0; t < use->childCount(); ++t) {
            QTreeWidgetItem* type = use->child(t);
            if (!IsTicked(type))
                continue;
            fanTypeCode = DataOf(type)->texts[0];
            motorType = DataOf(type)->texts[1];
            // Any unticked series under the ticked type turns the code into "-1". For example,
            // series A ticked and B not gives "-1", while all series ticked keeps the type's code.
            for (int s = 0; s < type->childCount(); ++s)
                if (!IsTicked(type->child(s)))
                    fanTypeCode = "-1";
        }
    }
}

void TTypeUnit::StoreTypeChoice(FanSelItem& item)
{
    // useCode is not cleared here, so with no use ticked the item keeps its earlier one.
    item.fanTypeCode.clear();
    item.series.Clear();
    for (int u = 0; u < tv1->topLevelItemCount(); ++u) {
        QTreeWidgetItem* use = tv1->topLevelItem(u);
        if (IsTicked(use))
            item.useCode = DataOf(use)->texts[0];
        for (int t = 0; t < use->childCount(); ++t) {
            QTreeWidgetItem* type = use->child(t);
            if (IsTicked(type))
                item.fanTypeCode = DataOf(type)->texts[0];
            for (int s = 0; s < type->childCount(); ++s) {
                QTreeWidgetItem* series = type->child(s);
                if (!IsTicked(series))
                    continue;
                auto* choice = new SerieName;
                choice->name = LabelOf(series);
                // When the standard choice is ticked, the series goes in with no model names.
                // Otherwise, the ticked models from index 1 on are listed.
                const bool standard = series->childCount() > 0 && IsTicked(series->child(0));
                for (int m = 1; !standard && m < series->childCount(); ++m)
                    if (IsTicked(series->child(m)))
                        choice->modelNames.Add(LabelOf(series->child(m)));
                item.series.Add(choice);
            }
        }
    }
}

// ---- Introduction ----------------------------------------------------------------------------------

void TTypeUnit::tv1Click(QTreeWidgetItem* node)
{
    if (node)
        ShowIntroduction(node);
}

void TTypeUnit::tv1Change(QTreeWidgetItem* node)
{
    if (node)
        ShowIntroduction(node);
}

void TTypeUnit::ShowIntroduction(QTreeWidgetItem* node)
{
    const std::string field = TheGlobalData().languageCode + "_introduction";
    int slot = catalogue::SlotUseCategories;
    std::string index;
    std::string key;
    switch (LevelOf(node)) {
    case UseLevel: key = DataOf(node)->texts[0]; break;
    case TypeLevel:
        slot = catalogue::SlotSelectionEntries;
        index = "code";
        key = DataOf(node)->texts[0];
        break;
    default:
        // A model shows its series' introduction.
        slot = catalogue::SlotSeriesEntries;
        index = "name";
        // A series is looked up by its own label, a model by its series' label.
        key = LabelOf(LevelOf(node) == ModelLevel ? node->parent() : node);
        break;
    }
    if (key == lastIntroKey)
        return;
    const CMyRecord* row = project::FirstRecord(slot, index, {key});
    const std::string text = row ? row->GetText(field) : std::string();
    const std::string picture = row ? row->GetText("pic") : std::string();
    // The key is recorded even when no row was found, so the same node does not retry the lookup.
    lastIntroKey = key;
    const std::string file =
        platform::ResolveCaseInsensitive(platform::ProgramFolder() + "lib/img/pic/" + picture + ".bmp");
    QPixmap pixmap;
    if (!picture.empty() && platform::FileExists(file) && pixmap.load(QString::fromStdString(file))) {
        // A picture larger than its place is shown smaller, never stretched.
        const QSize room(std::max(1, width() - 8), img1->height());
        if (pixmap.width() > room.width() || pixmap.height() > room.height())
            pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        img1->setPixmap(pixmap);
        img1->show();
    } else {
        // Without a picture the label is hidden, so the tree and text share its space.
        img1->clear();
        img1->hide();
    }
    // A missing row leaves the text empty.
    redt1->setPlainText(QString::fromStdString(text));
}

QWidget* MakeTypePage(QWidget* sheet, TDgvUnit&) { return new TTypeUnit(sheet); }
