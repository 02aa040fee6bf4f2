#pragma once
// The motor choices the catalogue offers for the chosen candidate of a selection item, as a tree:
// motor parts (motor types), their brands, and per brand the variants large enough for the
// fan, one or two per pole count. Every level has a default child, so a choice path of four
// entries (type, brand, variant, motor name) can always be settled.
#include "common/MyList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CMyRecord;
class CResultRecord;
class FanSelItem;
class QWidget;

class CPartNode {
public:
    // Levels of the tree.
    enum Level : int { RootLevel = -1, PartLevel = 0, BrandLevel = 1, SpecLevel = 2 };
    // Type, brand, variant, motor name.
    using ChoicePath = std::array<std::string, 4>;
    // Asked at each node on the way down: may name (by code) the child to take.
    using ChoiceCallback = std::function<void(std::string& out, const CPartNode& node)>;

    // A root.
    CPartNode();
    // A node below a parent (which the caller appends it to).
    CPartNode(CPartNode* parent, std::string name, int level);
    CPartNode(const CPartNode&) = delete;
    CPartNode& operator=(const CPartNode&) = delete;

    std::string name;
    std::int32_t level = RootLevel;
    std::string code;
    std::string value;           // variant nodes: the motor name
    std::int32_t defaultChild = 0;
    CPartNode* parent = nullptr; // not owned
    QWidget* valueEdit = nullptr; // the accessories page's read-only edit of this brand; not owned
    CMyList<CPartNode> children{true};

    // Builds the subtree below this root for the item and its chosen candidate. Does nothing on a
    // node that already has children.
    void BuildOptions(FanSelItem& item, const CResultRecord* candidate);
    // Fills the path below this node: a callback's answer first, then the path's own entry, then
    // the default child.
    void ResolveChoice(ChoicePath& path, const ChoiceCallback& callback = {}) const;
    // One debugger-output line per node: the node, then its children from the last to the first.
    void DumpTree() const;

    void BuildParts(FanSelItem& item);
    void BuildBrands(FanSelItem& item);
    void BuildSpecs(FanSelItem& item);
    // True when the row names series it is limited to and the series is not one of them.
    static bool IsSeriesExcluded(std::string_view series, const CMyRecord& row);
    // Removes parts and brands left without children.
    void PruneEmpty();

    CPartNode* AddChild(std::string childName, std::string childCode);
};
