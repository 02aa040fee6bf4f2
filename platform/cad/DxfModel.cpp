#include "platform/cad/DxfModel.h"

namespace cadimage {

std::int32_t NameTable::Intern(const std::string& name, bool& added)
{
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

std::int32_t Model::LayerIndex(const std::string& name)
{
    bool added = false;
    const std::int32_t i = layerNames.Intern(name, added);
    if (added)
        layers.emplace_back();
    return i;
}

std::int32_t Model::BlockIndex(const std::string& name)
{
    bool added = false;
    const std::int32_t i = blockNames.Intern(name, added);
    if (added)
        blocks.emplace_back();
    return i;
}

std::int32_t Model::LinetypeIndex(const std::string& name)
{
    if (name.empty() || name == "BYLAYER")
        return kLinetypeByLayer;
    if (name == "BYBLOCK")
        return kLinetypeByBlock;
    if (name == "CONTINUOUS")
        return kLinetypeContinuous;
    bool added = false;
    const std::int32_t i = linetypeNames.Intern(name, added);
    if (added)
        linetypes.emplace_back();
    return i;
}

} // namespace cadimage
