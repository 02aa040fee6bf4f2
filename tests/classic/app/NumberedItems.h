#pragma once
// Projects of plain items told apart by their equipment numbers, for the tests of the commands that
// save, open and replace a project.
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace norvo_test {

// Appends one item per number, indexed in order after the project's items.
inline void AddNumberedItems(classic::FanSelProject& project, std::initializer_list<const char*> numbers)
{
    for (const char* number : numbers) {
        auto* item = new classic::FanSelItem;
        item->Index = project.Items.Count() + 1;
        item->EquipmentNo = number;
        project.Items.Add(item);
    }
}

// Writes a project file of its own holding items with these numbers.
inline bool WriteNumberedProject(const std::string& path, std::initializer_list<const char*> numbers)
{
    classic::FanSelProject project;
    AddNumberedItems(project, numbers);
    return project.WriteFile(path);
}

// The equipment numbers of the items in a project file, read back.
inline std::vector<std::string> FileNumbers(const std::string& path)
{
    classic::FanSelProject reread;
    EXPECT_TRUE(reread.LoadFromFile(path)) << path;
    std::vector<std::string> out;
    for (int i = 0; i < reread.Items.Count(); ++i)
        out.push_back(reread.Items.Get(i)->EquipmentNo);
    return out;
}

} // namespace norvo_test
