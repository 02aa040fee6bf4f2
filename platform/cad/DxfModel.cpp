#include "platform/cad/DxfModel.h"

namespace cadimage {

std::int32_t NameTable::Intern(const std::string& name, bool& added)
{
    // Most names are met again: they are looked up before anything is made for a new one.
    if (const auto found = index_.find(name); found != index_.end()) {
        added = false;
        return found->second;
    }
    const auto [it, inserted] = index_.emplace(name, static_cast<std::int32_t>(index_.size()));
    added = inserted;
    return it->second;
}

std::int32_t NameTable::Find(const std::string& name) const
{
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

Model::Model() { LayerIndex("0"); }

namespace {

// The index of `name` in `names`, its entry in `entries` added in the same place when new.
template <typename Entry>
std::int32_t Interned(NameTable& names, std::vector<Entry>& entries, const std::string& name)
{
    bool added = false;
    const std::int32_t i = names.Intern(name, added);
    if (added)
        entries.emplace_back();
    return i;
}

} // namespace

std::int32_t Model::LayerIndex(const std::string& name) { return Interned(layerNames, layers, name); }
std::int32_t Model::BlockIndex(const std::string& name) { return Interned(blockNames, blocks, name); }

std::int32_t Model::LinetypeIndex(const std::string& name)
{
    if (name.empty() || name == "BYLAYER")
        return kLinetypeByLayer;
    if (name == "BYBLOCK")
        return kLinetypeByBlock;
    if (name == "CONTINUOUS")
        return kLinetypeContinuous;
    return Interned(linetypeNames, linetypes, name);
}

} // namespace cadimage
