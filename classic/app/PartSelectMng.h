#pragma once
// The accessory panel of the main window's page "配件选型": for the selected item, one line per
// accessory unit that fits its chosen fan (tick box or caption, providers, variants,
// quantity) under blue group headings. The controls of one item are built once as a block and
// shown again when the item is selected again; at most ten blocks live at a time. Every change is
// written back into the item by the host's PanelToItem.
//
// A block keeps the identity of its item, never the item or the row: an item deleted, or given
// another candidate, has its block dropped (DropBlock), so no line outlives the matched units it
// shows.
#include "classic/catalogue/PartMeta.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QWidget;

namespace classic {

class FanSelItem;
class TMVQEdit;
class CPartUnit;
class TNorvoMainForm;

// What the panel needs of the main window.
class PartPanelHost {
public:
    virtual ~PartPanelHost() = default;
    virtual FanSelItem* SelectedItem() const = 0;
    // Writes the panel back into the selected item (PanelToItem).
    virtual void PanelToItem() = 0;
    // The presenter's model key of the item (slot 5).
    virtual std::string ModelKey(FanSelItem& item) = 0;
    // The pole count of the item's fan motor, 0 when unknown.
    virtual int MotorPoles(FanSelItem& item) = 0;
    virtual CPartMetaManager& Accessories() = 0;
    // Half the height difference between a combo box and a label.
    virtual int LabelOffset() const = 0;
};

struct CPartPackage {
    QCheckBox* tick = nullptr;   // optional unit
    QLabel* caption = nullptr;   // required unit
    QComboBox* providers = nullptr;
    QComboBox* specs = nullptr;
    TMVQEdit* quantity = nullptr;
    const CPartMetaUnit_Matched* unit = nullptr;

    // The variant chosen on the line; none for an unticked optional unit or an index
    // outside its list.
    const CPartSpec* GetSelectedSpec() const;
};

struct CPartControls {
    std::uint64_t itemId = 0;
    QWidget* page = nullptr; // parent of every control of the block; deleting it frees them
    std::vector<std::unique_ptr<CPartPackage>> lines;
};

class CPartSelectMng : public QObject {
    Q_OBJECT

public:
    CPartSelectMng(PartPanelHost& host, QScrollArea* box, QObject* owner = nullptr);
    ~CPartSelectMng() override;

    void ShowItemParts();
    // Frees the item's block (deleted item, or another candidate committed).
    void DropBlock(std::uint64_t itemId);
    // The chosen accessories of the item's block: every required or ticked line.
    void LinesToItem(FanSelItem& item) const;

    void OnPartClick(CPartPackage& line);
    void OnProviderChange(CPartPackage& line);
    void OnSpecChange(CPartPackage& line);
    void OnQuantityChange(CPartPackage& line);

    const std::vector<std::unique_ptr<CPartControls>>& Blocks() const { return blocks_; }
    CPartControls* BlockOf(std::uint64_t itemId) const;
    QScrollArea* Box() const { return box_; }

    static constexpr int MaxBlocks = 10;
    // The process-wide line number that ends every control name.
    static int& LineNumber();

private:
    void BuildLines(FanSelItem& item, CPartControls& block);
    void NotifyPartsChanged();
    void FocusQuantity(CPartPackage& line);
    int RowHeight() const;
    CPartControls* SelectedBlock() const;

    PartPanelHost& host_;
    QScrollArea* box_;
    bool building_ = false;
    std::vector<std::unique_ptr<CPartControls>> blocks_;
};

// The chosen accessory of the item for the unit: the first whose Part is the unit's name.
const CPartUnit* ChosenPart(FanSelItem& item, const std::string& unitName);

// Creates the main window's accessory panel on its page "配件选型" (owned by the window).
CPartSelectMng* AttachAccessoryPanel(TNorvoMainForm& mainForm);

} // namespace classic
