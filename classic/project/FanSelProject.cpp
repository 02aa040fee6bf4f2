#include "classic/project/FanSelProject.h"

#include "platform/base/DateTime.h"

namespace classic {

FanSelProject::FanSelProject() { Reset(); }

void FanSelProject::Reset()
{
    Modified = false;
    CreateTime = platform::DateTimeNow();
    Items.Clear();
    CreateUser.clear();
    Remark.clear();
    Customer.clear();
    LinkMan.clear();
    Tel.clear();
    Fax.clear();
    Name = "Untitled";
    FilePath.clear();
}

FanSelItem* FanSelProject::FindItem(std::uint64_t id)
{
    for (int i = 0; i < Items.Count(); ++i)
        if (FanSelItem* item = Items.Get(i); item->Id() == id)
            return item;
    return nullptr;
}

FanSelProject& TheProject()
{
    static FanSelProject project;
    return project;
}

} // namespace classic
