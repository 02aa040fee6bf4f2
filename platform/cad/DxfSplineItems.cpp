/*
 * Keeps the items of SPLINE records in rooms of its own and converts them through the supplied
 * functions. Take places each count and item as its pair arrives. After StartReports, each item
 * dxflib reports is swapped for the kept value of the same position, counted from the first.
 */
#include "platform/cad/DxfSplineItems.h"

namespace cadimage {

bool DxfSplineItems::ItemGroup(int code)
{
    switch (code) {
    case 10: case 20: case 30:
    case 11: case 21: case 31:
    case 40: case 41:
        return true;
    default:
        return false;
    }
}

void DxfSplineItems::Count(Room& room, std::string_view read, int perItem, double fill)
{
    room.count = integer_(read);
    // A count of zero or less leaves the earlier values in place, but with the count at zero or
    // below, no later item is written into them.
    if (room.count > 0)
        room.values.assign(static_cast<std::size_t>(room.count) * static_cast<std::size_t>(perItem), fill);
    room.index = -1;
}

void DxfSplineItems::Coordinate(Room& room, int axis, std::string_view read)
{
    // A y or z before any x finds the index at -1 and is dropped.
    if (axis == 0 && room.index < room.count - 1)
        ++room.index;
    if (room.index >= 0 && room.index < room.count)
        room.values[static_cast<std::size_t>(3 * room.index + axis)] = real_(read);
}

void DxfSplineItems::Take(int code, std::string_view read)
{
    switch (code) {
    case 72:
        Count(knots_, read, 1, 0.0);
        break;
    case 73:
        // The weights' room is made with the control points' and filled on its own.
        Count(control_, read, 3, 0.0);
        if (control_.count > 0)
            weights_.assign(static_cast<std::size_t>(control_.count), 1.0);
        weightIndex_ = -1;
        break;
    case 74:
        Count(fit_, read, 3, 0.0);
        break;
    case 40:
        // Knots only advance while below the count, so a knot past the count is dropped.
        if (knots_.index < knots_.count - 1)
            knots_.values[static_cast<std::size_t>(++knots_.index)] = real_(read);
        break;
    case 41:
        if (weightIndex_ < control_.count - 1)
            ++weightIndex_;
        if (weightIndex_ >= 0 && weightIndex_ < control_.count)
            weights_[static_cast<std::size_t>(weightIndex_)] = real_(read);
        break;
    case 10: case 20: case 30:
        // Codes 10, 20, 30 give axes 0, 1, 2; for 11, 21, 31, (code - 1) / 10 - 1 gives the same
        // axes.
        Coordinate(control_, code / 10 - 1, read);
        break;
    case 11: case 21: case 31:
        Coordinate(fit_, (code - 1) / 10 - 1, read);
        break;
    default:
        break;
    }
}

DL_ControlPointData DxfSplineItems::ControlPoint(const DL_ControlPointData& reported)
{
    const std::size_t i = reportedControl_++;
    // An item past the kept room is given as dxflib reported it; the third point, for example,
    // needs at least nine values and three weights.
    if (3 * i + 2 >= control_.values.size() || i >= weights_.size())
        return reported;
    return DL_ControlPointData(control_.values[3 * i], control_.values[3 * i + 1], control_.values[3 * i + 2], weights_[i]);
}

DL_FitPointData DxfSplineItems::FitPoint(const DL_FitPointData& reported)
{
    const std::size_t i = reportedFit_++;
    if (3 * i + 2 >= fit_.values.size())
        return reported;
    return DL_FitPointData(fit_.values[3 * i], fit_.values[3 * i + 1], fit_.values[3 * i + 2]);
}

DL_KnotData DxfSplineItems::Knot(const DL_KnotData& reported)
{
    const std::size_t i = reportedKnots_++;
    if (i >= knots_.values.size())
        return reported;
    return DL_KnotData(knots_.values[i]);
}

} // namespace cadimage
