/*
 * Builds the accessory panel as one widget block per shown item, each with one line of caption or
 * tick box, provider list, spec list and quantity edit per matched accessory unit. Lines are
 * placed at absolute positions in a scroll area. Blocks are cached by item id, up to MaxBlocks,
 * and reused while the candidate, model key and matched units stay the same. Widget changes call
 * the host's PanelToItem, and building_ silences those calls while a block is built. LinesToItem
 * turns a block's active lines into the item's parts. AttachAccessoryPanel wires in the
 * main-window host through a panel that owns it.
 */
#include "classic/app/PartSelectMng.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/catalogue/MotorSpecOrder.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/CPartUnit.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ControlEdit.h"
#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace classic {

namespace {

// Pixel layout: the first line sits 22 below the page top, and controls on a line are Gap apart
// with fixed widths.
constexpr int FirstTop = 22;
constexpr int LineLeft = 5;
constexpr int Gap = 4;
constexpr int ProviderWidth = 70;
constexpr int SpecWidth = 160;
constexpr int QuantityWidth = 30;

std::string Translated(const char* group, const std::string& key, const std::string& def)
{
    return CMultiLanguage::GetInstance().TranslateByGroupName(group, key, def);
}

QString Name(const char* pattern, int line) { return QString::fromStdString(platform::Sprintf(pattern, line)); }

CPartProvider_Matched* ProviderAt(const CPartMetaUnit_Matched& unit, int index)
{
    auto& providers = const_cast<CMyList<CPartProvider_Matched>&>(unit.Providers);
    // Any index out of range, including -1 from an empty list, gives null instead of a provider.
    return index >= 0 && index < providers.Count() ? providers.Get(index) : nullptr;
}

// The model key and chosen candidate a block was built for.
std::string BlockKey(PartPanelHost& host, FanSelItem& item) { return platform::IntToStr(item.Selected) + "|" + host.ModelKey(item); }

} // namespace

const CPartUnit* ChosenPart(FanSelItem& item, const std::string& unitName)
{
    // The first part named like the unit, or null when the item has not chosen that accessory.
    for (int i = 0; i < item.Parts.Count(); ++i)
        if (item.Parts.Get(i)->Part == unitName)
            return item.Parts.Get(i);
    return nullptr;
}

const CPartSpec* CPartPackage::GetSelectedSpec() const
{
    // A required line has no tick box and always counts; an unticked optional line has no spec.
    if (!unit || (tick && !tick->isChecked()))
        return nullptr;
    CPartProvider_Matched* provider = ProviderAt(*unit, providers->currentIndex());
    if (!provider || specs->currentIndex() < 0)
        return nullptr;
    // The list may be filtered and reordered (motors): each entry keeps its place in the provider.
    const int index = specs->currentData().toInt();
    // Item data holds the spec's position in provider->Specs, set in OnProviderChange. If the
    // motor order puts Specs[5] first, entry 0 carries 5.
    return index >= 0 && index < provider->Specs.Count() ? provider->Specs.Get(index) : nullptr;
}

// One counter for all panels, never reset, so object names stay unique across blocks: a first
// block's lines take 1 to 3 and the next starts at 4.
int& CPartSelectMng::LineNumber()
{
    static int number = 0;
    return number;
}

CPartSelectMng::CPartSelectMng(PartPanelHost& host, QScrollArea* box, QObject* owner)
    : QObject(owner), host_(host), box_(box)
{
    setObjectName(QStringLiteral("PartSelectMng"));
    // A content widget is made once, and it is not resizable because BuildLines sets its size to
    // fit the absolutely placed pages.
    if (!box_->widget()) {
        auto* content = new QWidget;
        content->resize(box_->width(), 0);
        box_->setWidget(content);
        box_->setWidgetResizable(false);
    }
}

CPartSelectMng::~CPartSelectMng() = default;

CPartControls* CPartSelectMng::BlockOf(std::uint64_t itemId) const
{
    for (const auto& block : blocks_)
        if (block->itemId == itemId)
            return block.get();
    return nullptr;
}

CPartControls* CPartSelectMng::SelectedBlock() const
{
    FanSelItem* item = host_.SelectedItem();
    return item ? BlockOf(item->Id()) : nullptr;
}

void CPartSelectMng::DropBlock(std::uint64_t itemId)
{
    auto found = std::find_if(blocks_.begin(), blocks_.end(), [itemId](const auto& b) { return b->itemId == itemId; });
    if (found == blocks_.end())
        return;
    // Deleting the page deletes its child widgets through Qt parenting, before erasing the block
    // that holds raw pointers to them.
    delete (*found)->page;
    blocks_.erase(found);
}

int CPartSelectMng::RowHeight() const
{
    const QWidget* canvas = box_->window();
    // A row is twice the window's font height tall.
    return 2 * canvas->fontMetrics().height();
}

void CPartSelectMng::ShowItemParts()
{
    // Every page is hidden first, so at most the selected item's page shows, and the box stays
    // hidden when nothing qualifies.
    box_->hide();
    for (const auto& block : blocks_)
        block->page->hide();
    FanSelItem* item = host_.SelectedItem();
    if (!item || !item->HasSelectedResult())
        return;
    if (CPartControls* shown = BlockOf(item->Id())) {
        // A block built for another candidate, or whose matched units were replaced, would show
        // accessories that no longer fit or no longer exist: it is dropped and built anew.
        bool sameUnits = static_cast<int>(shown->lines.size()) == item->MatchedParts.Count();
        for (int u = 0; sameUnits && u < item->MatchedParts.Count(); ++u)
            sameUnits = shown->lines[static_cast<std::size_t>(u)]->unit == item->MatchedParts.Get(u);
        // Pointer equality catches a refilled MatchedParts list, and the stored key catches a
        // changed candidate or model.
        if (sameUnits && shown->page->property("blockKey").toString() == QString::fromStdString(BlockKey(host_, *item))) {
            shown->page->show();
            box_->show();
            return;
        }
        DropBlock(item->Id());
    }
    auto block = std::make_unique<CPartControls>();
    block->itemId = item->Id();
    block->page = new QWidget(box_->widget());
    block->page->setObjectName(QStringLiteral("partblock_%1").arg(item->Id()));
    block->page->setProperty("blockKey", QString::fromStdString(BlockKey(host_, *item)));
    CPartControls& built = *block;
    // The reference stays valid after push_back because the block lives on the heap behind its
    // unique_ptr.
    blocks_.push_back(std::move(block));

    // The lines will point into this refilled list, which is why the cache check above compares
    // unit pointers.
    item->MatchedParts.Clear();
    host_.Accessories().MatchParts(host_.ModelKey(*item), item->Category, item->MatchedParts);
    // Building sets selections and ticks that would otherwise call PanelToItem for each line.
    building_ = true;
    BuildLines(*item, built);
    building_ = false;
    built.page->show();
    // The new block sits at the back, so the oldest cached block is the one dropped past the
    // limit.
    if (static_cast<int>(blocks_.size()) > MaxBlocks)
        DropBlock(blocks_.front()->itemId);
    box_->show();
}

void CPartSelectMng::BuildLines(FanSelItem& item, CPartControls& block)
{
    QWidget* page = block.page;
    const int rowHeight = RowHeight();
    const int offset = host_.LabelOffset();
    int top = FirstTop;
    int right = 0;
    std::string previousGroup;
    for (int u = 0; u < item.MatchedParts.Count(); ++u) {
        const CPartMetaUnit_Matched& unit = *item.MatchedParts.Get(u);
        const int number = ++LineNumber();
        // A heading is added whenever the group differs from the previous unit's, so a group split
        // by another gets two headings.
        if (unit.GroupName != previousGroup) {
            auto* heading = new QLabel(platform::ToQ(Translated("part-groupname", unit.GroupName, unit.GroupName)), page);
            heading->setObjectName(Name("grouplabel_part_%d", number));
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setStyleSheet(QStringLiteral("color: blue"));
            heading->adjustSize();
            heading->move(LineLeft, top);
            top += rowHeight;
            previousGroup = unit.GroupName;
        }
        auto line = std::make_unique<CPartPackage>();
        line->unit = &unit;
        const CPartUnit* chosen = ChosenPart(item, unit.Name);
        const QString caption = platform::ToQ(Translated("part-groupname", unit.Name, unit.Caption));
        QWidget* first = nullptr;
        // A required unit gets a plain label; an optional one gets a tick box, ticked when the
        // item already has that part.
        if (unit.Required) {
            line->caption = new QLabel(caption, page);
            line->caption->setObjectName(Name("label_part_%d", number));
            first = line->caption;
        } else {
            line->tick = new QCheckBox(caption, page);
            line->tick->setObjectName(Name("checkbox_part_%d", number));
            line->tick->setChecked(chosen != nullptr);
            first = line->tick;
        }
        first->adjustSize();
        first->move(LineLeft, top);
        // Controls are live for required units or already chosen parts, and OnPartClick changes
        // this later.
        const bool enabled = unit.Required || chosen != nullptr;

        line->providers = new QComboBox(page);
        line->providers->setObjectName(Name("providerCombobox_part_%d", number));
        // Lifting by the host's label offset lines the lists up with the caption; each control
        // starts Gap past the previous one's right edge.
        line->providers->setGeometry(first->geometry().right() + 1 + Gap, top - offset, ProviderWidth, line->providers->sizeHint().height());
        int providerIndex = 0;
        for (int p = 0; p < unit.Providers.Count(); ++p) {
            const std::string& raw = ProviderAt(unit, p)->Name;
            const std::string shown = Translated("part-providername", raw, raw);
            line->providers->addItem(platform::ToQ(shown));
            // With a chosen part its brand is compared to the raw provider name; without one the
            // translated name is compared to MotorBrand. The last match wins, and no match keeps
            // 0.
            if (chosen ? raw == chosen->Brand : shown == item.MotorBrand)
                providerIndex = p;
        }
        line->specs = new QComboBox(page);
        line->specs->setObjectName(Name("specCombobox_part_%d", number));
        line->specs->setGeometry(line->providers->geometry().right() + 1 + Gap, top - offset, SpecWidth, line->providers->height());
        line->quantity = new TMVQEdit(page);
        line->quantity->setObjectName(Name("numberEdit_part_%d", number));
        line->quantity->setFrame(false);
        line->quantity->setGeometry(line->specs->geometry().right() + 1 + Gap, top - offset, QuantityWidth, line->providers->height());
        // The quantity shows the chosen part's quantity, or 1 for a new line.
        line->quantity->setText(chosen ? QString::number(chosen->Quantity) : QStringLiteral("1"));
        for (QWidget* control : {static_cast<QWidget*>(line->providers), static_cast<QWidget*>(line->specs),
                                 static_cast<QWidget*>(line->quantity)})
            control->setEnabled(enabled);
        // The widest line sets the page width.
        right = std::max(right, line->quantity->geometry().right() + 1);

        CPartPackage& package = *line;
        // The lambdas capture the line by reference, which is valid while the block lives, and the
        // widgets die with the page.
        block.lines.push_back(std::move(line));
        if (package.tick)
            connect(package.tick, &QCheckBox::toggled, this, [this, &package] { OnPartClick(package); });
        connect(package.specs, &QComboBox::currentIndexChanged, this, [this, &package] { OnSpecChange(package); });
        connect(package.quantity, &QLineEdit::textChanged, this, [this, &package] { OnQuantityChange(package); });
        {
            // The provider index is set before its handler is connected, -1 when there are no
            // providers, and OnProviderChange is then called once by hand to fill the specs.
            const QSignalBlocker quiet(package.providers);
            package.providers->setCurrentIndex(unit.Providers.Count() > 0 ? providerIndex : -1);
        }
        connect(package.providers, &QComboBox::currentIndexChanged, this, [this, &package] { OnProviderChange(package); });
        OnProviderChange(package);
        top += rowHeight;
    }
    page->resize(std::max(right + Gap, box_->viewport()->width()), top);
    QWidget* content = box_->widget();
    content->resize(std::max(content->width(), page->width()), std::max(content->height(), page->height()));
}

void CPartSelectMng::OnProviderChange(CPartPackage& line)
{
    const CPartMetaUnit_Matched& unit = *line.unit;
    FanSelItem* item = host_.SelectedItem();
    {
        const QSignalBlocker quiet(line.specs);
        // Blocking stops the clear and refill from firing OnSpecChange for every passing index.
        line.specs->clear();
        if (CPartProvider_Matched* provider = ProviderAt(unit, line.providers->currentIndex())) {
            std::vector<const CPartSpec*> specs;
            for (int s = 0; s < provider->Specs.Count(); ++s)
                specs.push_back(provider->Specs.Get(s));
            // Motor specs are reordered by the item's power, poles and shaft power; other groups
            // keep catalogue order.
            if (unit.GroupName == MotorGroupName && item)
                specs = OrderMotorSpecs(specs, item->GetPower(), host_.MotorPoles(*item), item->GetShaftPower());
            for (const CPartSpec* spec : specs) {
                // Each spec's catalogue position is found again and stored as item data, which
                // GetSelectedSpec relies on.
                int place = 0;
                while (place < provider->Specs.Count() && provider->Specs.Get(place) != spec)
                    ++place;
                line.specs->addItem(platform::ToQ(spec->Name), place);
            }
        }
        const CPartUnit* chosen = item ? ChosenPart(*item, unit.Name) : nullptr;
        const int named = chosen ? line.specs->findText(platform::ToQ(chosen->Spec), Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
        // The item's chosen spec is picked by exact, case-sensitive text; otherwise the first
        // entry, or -1 when the list is empty.
        line.specs->setCurrentIndex(named >= 0 ? named : (line.specs->count() > 0 ? 0 : -1));
    }
    if (!building_)
        NotifyPartsChanged();
    FocusQuantity(line);
}

void CPartSelectMng::OnSpecChange(CPartPackage& line)
{
    // Spec changes during building are ignored, so the provider refill above is the only notify
    // path then.
    if (building_)
        return;
    NotifyPartsChanged();
    FocusQuantity(line);
}

void CPartSelectMng::OnQuantityChange(CPartPackage&)
{
    if (!building_)
        NotifyPartsChanged();
}

void CPartSelectMng::OnPartClick(CPartPackage& line)
{
    if (building_ || !line.tick)
        return;
    const bool ticked = line.tick->isChecked();
    // The line's controls follow its tick.
    line.providers->setEnabled(ticked);
    line.specs->setEnabled(ticked);
    line.quantity->setEnabled(ticked);
    NotifyPartsChanged();
    const CPartSpec* chosen = line.GetSelectedSpec();
    CPartControls* block = SelectedBlock();
    if (!chosen || !block)
        return;
    // Two accessories of one class (two motors, say) exclude each other: the other is unticked,
    // or this one when the other is required.
    for (const auto& other : block->lines) {
        const CPartSpec* spec = other->GetSelectedSpec();
        // Only another line whose spec has the same non-empty FirstText conflicts, and the line's
        // own spec is skipped.
        if (!spec || spec == chosen || spec->FirstText.empty() || spec->FirstText != chosen->FirstText)
            continue;
        // Unticking fires toggled, which re-enters OnPartClick with the box clear: the controls
        // are disabled and notified, and then the missing spec ends that call.
        if (other->unit->Required)
            line.tick->setChecked(false);
        else
            other->tick->setChecked(false);
    }
}

void CPartSelectMng::LinesToItem(FanSelItem& item) const
{
    CPartControls* block = BlockOf(item.Id());
    if (!block)
        return;
    for (const auto& line : block->lines) {
        // Unticked optional lines are left out; required lines are always written, with an empty
        // brand when no provider is chosen.
        if (line->tick && !line->tick->isChecked())
            continue;
        auto* part = new CPartUnit;
        const CPartProvider_Matched* provider = ProviderAt(*line->unit, line->providers->currentIndex());
        part->Brand = provider ? provider->Name : std::string();
        part->Part = line->unit->Name;
        part->Spec = platform::FromQ(line->specs->currentText());
        part->Quantity = static_cast<std::int32_t>(platform::CAtol(platform::FromQ(line->quantity->text())));
        // Parts are appended; this function never clears the item's existing list.
        item.Parts.Add(part);
    }
}

void CPartSelectMng::NotifyPartsChanged()
{
    if (!building_)
        host_.PanelToItem();
}

void CPartSelectMng::FocusQuantity(CPartPackage& line)
{
    // Focus moves only while the panel is visible, so building a hidden page does not take focus.
    if (box_->isVisible())
        line.quantity->setFocus();
}

namespace {

class MainFormPartHost : public PartPanelHost {
public:
    explicit MainFormPartHost(TNorvoMainForm& form) : form_(form) {}
    FanSelItem* SelectedItem() const override { return form_.SelectedItem(); }
    void PanelToItem() override { form_.PanelToItem(); }
    std::string ModelKey(FanSelItem& item) override
    {
        SelectCal* presenter = GetSelectCal(&item);
        return presenter ? presenter->GetModelKey() : std::string();
    }
    int MotorPoles(FanSelItem& item) override
    {
        return item.GetMotorPoles();
    }
    CPartMetaManager& Accessories() override
    {
        // The catalogue's accessories are loaded on every access, before matching.
        TheParaData().Accessories.Load();
        return TheParaData().Accessories;
    }
    int LabelOffset() const override { return form_.AccessoryLabelOffset; }

private:
    TNorvoMainForm& form_;
};

// The panel with the host it owns.
class MainFormPartPanel : public CPartSelectMng {
public:
    // The base gets a reference to the heap host before the unique_ptr moves into host_. The
    // object keeps its address, so the reference lasts as long as the panel.
    MainFormPartPanel(std::unique_ptr<MainFormPartHost> host, QScrollArea* box, QObject* owner)
        : CPartSelectMng(*host, box, owner), host_(std::move(host))
    {
    }

private:
    std::unique_ptr<MainFormPartHost> host_;
};

} // namespace

CPartSelectMng* AttachAccessoryPanel(TNorvoMainForm& mainForm)
{
    // The scroll area fills TabSheet1 with no margins.
    auto* layout = new QVBoxLayout(mainForm.TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QScrollArea(mainForm.TabSheet1);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    box->setFrameShape(QFrame::NoFrame);
    layout->addWidget(box);
    // It stays hidden until ShowItemParts has a page to show.
    box->hide();
    // The panel is a child of the window, which deletes it together with the host it owns.
    return new MainFormPartPanel(std::make_unique<MainFormPartHost>(mainForm), box, &mainForm);
}

} // namespace classic
