/*
 * Builds and walks the motor-choice tree of a selection item. BuildOptions, called on a root,
 * fills the children of one level and then recurses into the children it just made, so one call
 * yields the parts, each part's brands and each brand's variants; a candidate with a motor of its
 * own gets a single fixed chain instead. The root then prunes parts and brands that found nothing.
 * ResolveChoice later walks the built tree from the root, writing one path entry per level and the
 * motor name at the variant.
 */
#include "project/CPartNode.h"

#include "common/catalogue/StoredPrecision.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/Numbers.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"
#include "selection/Cal_kernel.h"

#include <set>
#include <vector>

namespace {

// (Pole, Pole2) of two-speed motors, in the order they are offered.
constexpr std::array<std::array<int, 2>, 4> TwoSpeedPoles = {{{2, 4}, {4, 6}, {4, 8}, {6, 8}}};
constexpr std::array<int, 4> SingleSpeedPoles = {2, 4, 6, 8};

// The smallest and the second smallest adequate motor of a group.
struct Offer {
    // Above any catalogue motor's power, so the first adequate row replaces it; an empty specs
    // text marks an offer never filled.
    double power = 99999999.0;
    std::string specs;
    std::string motorName;
};

} // namespace

CPartNode::CPartNode() = default;

CPartNode::CPartNode(CPartNode* parent_, std::string name_, int level_)
    : name(std::move(name_)), level(level_), parent(parent_)
{
}

CPartNode* CPartNode::AddChild(std::string childName, std::string childCode)
{
    // The child takes the next level, which decides what BuildOptions builds below it, and is
    // appended after any existing children, so its index is its order of addition.
    auto* child = new CPartNode(this, std::move(childName), level + 1);
    child->code = std::move(childCode);
    children.Add(child);
    return child;
}

void CPartNode::BuildOptions(FanSelItem& item, const CResultRecord* candidate)
{
    if (!candidate)
        return;
    // Only kinds 1 and 3 read a motor name from text slot 2; an empty name there falls through to
    // the full catalogue tree.
    const bool ownMotor = candidate->kind == 1 || candidate->kind == 3;
    const std::string motorName = ownMotor ? candidate->Text(2) : std::string();
    if (!motorName.empty()) {
        // A fan with a motor of its own model: the one chain the model-motor table gives.
        item.fixedMotor = true;
        if (children.Count() > 0)
            return;
        // Keyed by the candidate's text slot 0 and the motor name; with no row the node stays
        // empty while fixedMotor is already true.
        const CMyRecord* row = project::FirstRecord(catalogue::SlotSeriesMotors, {}, {candidate->Text(0), motorName});
        if (!row)
            return;
        const std::string type = row->GetText("type"), brand = row->GetText("brand"), specs = row->GetText("specs");
        // Name and code are equal at each level, so the path ResolveChoice writes holds the
        // catalogue texts themselves.
        CPartNode* spec = AddChild(type, type)->AddChild(brand, brand)->AddChild(specs, specs);
        // The motor name goes with the choice, so that the motor's own rows (its weight) are found.
        spec->value = motorName;
        return;
    }
    item.fixedMotor = false;
    // Each node fills only its own level, and the loop below recurses into what it built, so one
    // call on a root builds all three levels depth-first.
    switch (level) {
    case RootLevel: BuildParts(item); break;
    case PartLevel: BuildBrands(item); break;
    case BrandLevel: BuildSpecs(item); break;
    default: break;
    }
    children.ForEach([&](CPartNode* child) { child->BuildOptions(item, candidate); });
    // Only the root prunes, after the whole tree exists, so brands without variants are gone
    // before their parts are tested.
    if (level == RootLevel)
        PruneEmpty();
}

void CPartNode::BuildParts(FanSelItem& item)
{
    if (children.Count() > 0)
        return;
    CMyList<CMyRecord> parts(false);
    project::SelectRecords(parts, catalogue::SlotAccessoryParts, {});
    const bool twoSpeed = item.HasSecondDuty();
    const std::string nameField = project::LanguageField("name");
    for (int i = 0; i < parts.Count(); ++i) {
        const CMyRecord* part = parts.Get(i);
        // A duty with a second speed keeps only the parts flagged doublefan.
        if (twoSpeed && part->GetInt("doublefan") == 0)
            continue;
        AddChild(part->GetText(nameField), part->GetText("code"));
    }
}

void CPartNode::BuildBrands(FanSelItem& item)
{
    if (children.Count() > 0)
        return;
    CMyList<CMyRecord> motors(false);
    // At a part node this code is the part code: rows are keyed by selection code and part.
    project::SelectRecords(motors, catalogue::SlotMotors, {}, {item.GetSelectionCode(), code});
    std::set<std::string> seen;
    for (int i = 0; i < motors.Count(); ++i) {
        std::string brand = motors.Get(i)->GetText("brand");
        // Each brand once, in the order its first row comes.
        if (seen.insert(brand).second)
            AddChild(brand, brand);
    }
}

void CPartNode::BuildSpecs(FanSelItem& item)
{
    // Only at a brand node: the parent gives the part code and this node's name is the brand.
    // Starting from no children keeps an entry's index equal to its child's index below.
    if (children.Count() > 0 || !parent)
        return;
    const std::string selectionCode = item.GetSelectionCode();
    const std::string series = item.GetSeries();
    const double required = item.GetPower();
    const int poles = item.GetPoles();

    struct Group {
        std::string pole, pole2; // key texts; an empty pole2 matches any
        bool own;
    };
    std::vector<Group> groups;
    if (item.HasSecondDuty()) {
        // The own group is the pair whose high pole count is the item's and whose low one is the
        // ratio's result.
        const int low = item.SetTwoSpeedRatio(poles);
        for (const auto& [high, slow] : TwoSpeedPoles)
            groups.push_back({platform::IntToStr(high), platform::IntToStr(slow), high == poles && slow == low});
    } else {
        for (int p : SingleSpeedPoles)
            groups.push_back({platform::IntToStr(p), {}, p == poles});
    }

    std::vector<std::pair<std::string, std::string>> entries; // (specs, motor name)
    CMyList<CMyRecord> motors(false);
    for (const Group& group : groups) {
        if (group.pole2.empty())
            project::SelectRecords(motors, catalogue::SlotMotors, {}, {selectionCode, parent->code, name, group.pole});
        else
            project::SelectRecords(motors, catalogue::SlotMotors, {},
                                   {selectionCode, parent->code, name, group.pole, group.pole2});
        // A group without rows adds nothing and, if it is the own group, leaves defaultChild
        // unchanged.
        if (motors.Count() == 0)
            continue;
        Offer best, second;
        for (int i = 0; i < motors.Count(); ++i) {
            const CMyRecord* row = motors.Get(i);
            if (IsSeriesExcluded(series, *row))
                continue;
            const double power = row->GetDouble("Power");
            // The required power of a direct-driven fan is its series' single-precision rating: a
            // motor of that rating is large enough. A power worked out at the duty (a roof fan's)
            // needs a motor at least as large as it.
            if (!catalogue::Covers(power, required))
                continue;
            if (power < best.power)
                best = {power, row->GetText("specs"), row->GetText("MotorName")};
            else if (power < second.power)
                second = {power, row->GetText("specs"), row->GetText("MotorName")};
        }
        bool secondAdded = false;
        if (!best.specs.empty())
            entries.emplace_back(best.specs, best.motorName);
        if (!second.specs.empty()) {
            entries.emplace_back(second.specs, second.motorName);
            secondAdded = true;
        }
        // Points at the own group's best offer. Example: poles 4; the 2-pole group adds two
        // entries, the 4-pole group one, so entries.size() is 3 and defaultChild 3 - 1 = 2.
        if (group.own)
            defaultChild = static_cast<std::int32_t>(entries.size()) - (secondAdded ? 2 : 1);
    }
    for (const auto& [specs, motorName] : entries)
        AddChild(specs, specs)->value = motorName;
    // Covers an own group that added nothing, which can leave -1 or an index from an earlier
    // build.
    if (defaultChild < 0 || defaultChild >= children.Count())
        defaultChild = 0;
}

bool CPartNode::IsSeriesExcluded(std::string_view series, const CMyRecord& row)
{
    // An empty limit restricts nothing; otherwise the series must equal one of the ';'-separated
    // texts exactly.
    const std::string limit = row.GetText("SeriesLimit");
    if (limit.empty())
        return false;
    CMyList_S<std::string> allowed;
    SplitToList(limit, allowed, ';');
    return allowed.IndexOf(std::string(series)) < 0;
}

void CPartNode::PruneEmpty()
{
    // Backwards, so Delete does not shift children still to be visited; each child prunes its own
    // children before it is tested.
    for (int i = children.Count() - 1; i >= 0; --i) {
        CPartNode* child = children.Get(i);
        child->PruneEmpty();
        // Variant nodes stay though childless; a part whose brands were all removed is removed as
        // well.
        if (child->children.Count() == 0 && child->level < SpecLevel)
            children.Delete(i);
    }
}

void CPartNode::ResolveChoice(ChoicePath& path, const ChoiceCallback& callback) const
{
    // Entries 0 to 2 were written by the ancestors; the variant ends the path with its motor name.
    if (level == SpecLevel) {
        path[3] = value;
        return;
    }
    // Root writes entry 0, a part entry 1, a brand entry 2.
    const auto entry = static_cast<std::size_t>(level + 1);
    if (entry >= path.size())
        return;
    auto& kids = const_cast<CMyList<CPartNode>&>(children);
    auto childWithCode = [&](const std::string& wanted) -> const CPartNode* {
        const CPartNode* found = nullptr;
        children.ForEach([&](const CPartNode* child) {
            if (!found && child->code == wanted)
                found = child;
        });
        return found;
    };
    if (callback) {
        std::string answer;
        callback(answer, *this);
        // An answer naming no child is ignored, and the rules below decide.
        if (!answer.empty()) {
            if (const CPartNode* child = childWithCode(answer)) {
                path[entry] = answer;
                child->ResolveChoice(path, callback);
                return;
            }
        }
    }
    // A path entry that already names a child is kept as it stands.
    if (const CPartNode* child = childWithCode(path[entry])) {
        child->ResolveChoice(path, callback);
        return;
    }
    // A node without children leaves the rest of the path unchanged.
    if (defaultChild >= 0 && defaultChild < kids.Count()) {
        const CPartNode* child = kids.Get(defaultChild);
        path[entry] = child->code;
        child->ResolveChoice(path, callback);
    }
}

void CPartNode::DumpTree() const
{
    platform::DebugOutput("**************" + name + "," + platform::IntToStr(level));
    // Children are visited from the last to the first.
    for (int i = children.Count() - 1; i >= 0; --i)
        const_cast<CMyList<CPartNode>&>(children).Get(i)->DumpTree();
}
