#pragma once
// Walks the records a table's Select would list for the given leading keys, in the same order,
// without building the list: a selection over a series visits its models one by one.
#include "common/catalogue/MyTable.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace selection {

namespace detail {

template <typename Visit>
void VisitBelow(const CMyFold& node, Visit& visit)
{
    // A node with children lists theirs only, depth first in creation order.
    if (node.ChildCount() > 0) {
        for (int i = 0; i < node.ChildCount(); ++i)
            VisitBelow(*node.ChildAt(i), visit);
        return;
    }
    for (int i = 0; i < node.RecordCount(); ++i)
        visit(*node.RecordAt(i));
}

} // namespace detail

// Calls visit(const CMyRecord&) for each record table.Select(&rows, keys...) would give; false
// where Select returns false (a key not found), having visited nothing.
template <typename Visit>
bool ForEachSelected(const CMyTable& table, std::initializer_list<std::string_view> keys, Visit visit)
{
    const CMyFold* node = table.SelectNode({}, std::span<const std::string_view>(keys.begin(), keys.size()));
    if (!node)
        return false;
    detail::VisitBelow(*node, visit);
    return true;
}

} // namespace selection
