#pragma once
// The one project Norvo works on: a header of texts and the ordered, owned list of its items.
#include "classic/project/FanSelItem.h"
#include "common/MyList.h"

#include <string>

namespace classic {

class FanSelProject {
public:
    // Empty texts, no items, no path, not modified; then Reset.
    FanSelProject();
    FanSelProject(const FanSelProject&) = delete;
    FanSelProject& operator=(const FanSelProject&) = delete;

    std::string Name;
    double CreateTime = 0; // days since 30 December 1899, the fraction the time of day
    std::string CreateUser;
    std::string Remark;
    std::string Customer;
    std::string LinkMan;
    std::string Tel;
    std::string Fax;
    CMyList<FanSelItem> Items{true};
    std::string FilePath;
    bool Modified = false;

    // A new empty project: "Untitled", created now, no items, no path, not modified.
    void Reset();
    // The item with the stable id; null when the project holds none.
    FanSelItem* FindItem(std::uint64_t id);
};

// The open project of the run.
FanSelProject& TheProject();

} // namespace classic
