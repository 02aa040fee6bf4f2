/*
 * Builds the texts of an item-list row from a FanSelItem and its SelectCal presenter, and orders
 * two cell texts when the list sorts by a column. RowTexts fills the visible cells, formats the
 * operating values through ValueCell, and ends with the item's id in decimal, which IdentityOfText
 * reads back. CompareCells uses NumberColumns to choose between comparing parsed numbers and
 * comparing code-page text.
 */
#include "classic/app/ItemListRows.h"

#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"

#include <charconv>
#include <cmath>

namespace classic {

namespace {

// Columns 0 to 15: index, number, types, model, the six operating values, the recommended texts,
// the motor texts and the count; use and remark compare as text.
constexpr std::array<bool, ItemListColumnCount> NumberColumns = {
    true, false, false, false, false, true, true, true, true, true, false, false, false, false, false, true, false, false};

} // namespace

std::string ValueCell(double value, std::string_view pattern)
{
    // Exactly -1, NaN and the infinities all give an empty cell; -1.0 gives "", while -1.0000001
    // is formatted.
    if (value == -1 || !std::isfinite(value))
        return {};
    return FormatValueUnit(pattern, value, "");
}

ItemRowTexts RowTexts(FanSelItem& item)
{
    ItemRowTexts row;
    row[0] = platform::IntToStr(item.Index);
    row[1] = item.EquipmentNo;
    row[2] = item.RecommendedType;
    row[3] = item.GetCategoryCaption();
    row[4] = GetSelectCal(&item)->GetModelName(-1);

    double flow, totalPressure, staticPressure, speed, motorPower, noise;
    int spare;
    // One call fills every operating value; spare receives an int that the row does not show.
    GetSelectCal(&item)->GetOperatingValues(flow, totalPressure, staticPressure, speed, motorPower, spare, noise);
    row[5] = ValueCell(flow, "0");
    row[6] = ValueCell(totalPressure, "0");
    row[7] = ValueCell(staticPressure, "0");
    row[8] = ValueCell(speed, "0");
    row[9] = ValueCell(motorPower, "0.000");
    row[10] = ValueCell(noise, "0");

    row[11] = item.RecommendedPower;
    row[12] = item.RecommendedNoise;
    row[13] = item.MotorBrand;
    row[14] = item.MotorSpec;
    row[15] = platform::IntToStr(item.Count);
    row[16] = LgText("TNorvoMainForm *", item.FanUse);
    row[17] = item.Remark;
    // The identity goes after the 18 visible cells, at index 18; IdentityOfText turns it back into
    // the id.
    row[ItemListIdentityColumn] = std::to_string(item.Id());
    return row;
}

bool IsNumberColumn(int column)
{
    return column >= 0 && column < ItemListColumnCount && NumberColumns[static_cast<std::size_t>(column)];
}

int CompareCells(std::string_view a, std::string_view b, int column)
{
    // Identical texts return 0 before any parsing, so equal cells compare equal in every column.
    if (a == b)
        return 0;
    if (IsNumberColumn(column)) {
        // For example, "12" against "9" gives 1 here, where a byte comparison would put "12"
        // first.
        const double x = platform::CStrtod(a);
        const double y = platform::CStrtod(b);
        // A text that is no finite number counts as 0, so the order stays a strict weak one.
        const double left = std::isfinite(x) ? x : 0;
        const double right = std::isfinite(y) ? y : 0;
        return left < right ? -1 : (right < left ? 1 : 0);
    }
    // Cp936Compare's result is reduced to -1, 0 or 1.
    const int order = platform::Cp936Compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::uint64_t IdentityOfText(std::string_view text)
{
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Only a text that is wholly an unsigned decimal number within range is accepted; "12a", "",
    // "-3" and an overflowing number all give 0.
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

} // namespace classic
