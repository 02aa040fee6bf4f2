#pragma once
// An item's display map: the named texts the workbench's list shows in the item's row and the
// project file keeps with it. The item may put the building of the map off until the map is first
// read: an import of thousands of items then pays for the texts only where they are used. Every
// read and every write of a single entry builds a map that was put off first, so that what is read
// is what an immediate build would have given.
#include "common/MyList.h"

#include <string>

class FanSelItem;

class ItemDisplayMap {
public:
    using Map = CMyMap<std::string, std::string>;

    explicit ItemDisplayMap(FanSelItem& owner) : owner_(&owner) {}
    ItemDisplayMap(const ItemDisplayMap&) = delete;
    // Takes the other map's entries (built first when it was put off); the owner stays.
    ItemDisplayMap& operator=(const ItemDisplayMap& other);

    void Add(const std::string& key, std::string value);
    std::string Get(const std::string& key) const { return Built().Get(key); }
    bool Exists(const std::string& key) const { return Built().Exists(key); }
    int Count() const { return Built().Count(); }
    // Empties the map; a build that was put off is dropped.
    void Clear();
    const Map& Built() const;
    operator const Map&() const { return Built(); }

    // The owner builds the map on the next read instead of now.
    void PutOffBuild() { pending_ = true; }
    bool BuildPutOff() const { return pending_; }

private:
    FanSelItem* owner_;
    Map map_;
    // Set while the owner's build is put off; cleared before the build starts, which writes through Add.
    mutable bool pending_ = false;
};
