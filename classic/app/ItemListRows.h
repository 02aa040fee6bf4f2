#pragma once
// The content of a row of Norvo's item list and the order of two rows when the list is sorted by
// a column. Kept apart from the window so it is tested without one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace classic {

class FanSelItem;

// 18 visible columns ("序号" ... "备注") and the row's identity after them.
inline constexpr int ItemListColumnCount = 18;
inline constexpr int ItemListIdentityColumn = ItemListColumnCount;
using ItemRowTexts = std::array<std::string, ItemListColumnCount + 1>;

// The texts of the item's row, filled through its presenter; the identity is the item's stable id
// in decimal.
ItemRowTexts RowTexts(FanSelItem& item);

// A value of the presenter as a cell: empty for exactly -1 (and for a value that is no finite
// number), else the engine's value text for the pattern without a unit ("0": whole number rounded
// up only from a first decimal of 6; other patterns without trailing zeros).
std::string ValueCell(double value, std::string_view pattern);

// Whether the column compares as numbers (the leading decimal number of the text, 0 when none);
// the others compare the texts' code-page bytes.
bool IsNumberColumn(int column);

// -1, 0 or 1: the order of two cell texts of the column, ascending. Equal texts and equal numbers
// compare equal, so a stable sort keeps their previous order.
int CompareCells(std::string_view a, std::string_view b, int column);

// The identity text of a row as the item's id; 0 when it is none.
std::uint64_t IdentityOfText(std::string_view text);

} // namespace classic
