/*
 * Runs the owner's put-off build before any read or Add of the map, and drops that build on Clear.
 */
#include "project/ItemDisplayMap.h"

#include "project/FanSelItem.h"

ItemDisplayMap& ItemDisplayMap::operator=(const ItemDisplayMap& other)
{
    if (this != &other) {
        map_ = other.Built();
        pending_ = false;
    }
    return *this;
}

const ItemDisplayMap::Map& ItemDisplayMap::Built() const
{
    if (pending_) {
        // Cleared first because the owner's build writes through Add, which calls Built again and
        // would otherwise start the build a second time.
        pending_ = false;
        owner_->RefreshDisplayMap();
    }
    return map_;
}

void ItemDisplayMap::Add(const std::string& key, std::string value)
{
    Built();
    map_.Add(key, std::move(value));
}

void ItemDisplayMap::Clear()
{
    pending_ = false;
    map_.Clear();
}
