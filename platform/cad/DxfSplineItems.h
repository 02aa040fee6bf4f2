#pragma once
// The numbers of the items of SPLINE records (knots, control points and their weights, fit points),
// placed and converted beside dxflib rather than by it.
//
// dxflib reads each item's number through a string stream of its own, which costs far more than
// the rest of a spline's read. Its rules for where an item goes are kept here instead, for every
// SPLINE record of a read: a count makes room for that many items of its kind, zeroed (weights one)
// and filled from the first; a point starts at its x; items past the count, or before any, are left
// out; the room stays for a later record that gives no count of its own. dxflib is shown the counts
// but none of the items, so it reports as many items as it would, each of its zeroed room, and each
// is given the value kept for it here.
#include <dl_entities.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace cadimage {

class DxfSplineItems {
public:
    // How dxflib turns the text it reads into a number, and into an integer.
    using RealOf = std::function<double(std::string_view)>;
    using IntegerOf = std::function<int(std::string_view)>;
    DxfSplineItems(RealOf real, IntegerOf integer) : real_(std::move(real)), integer_(std::move(integer)) {}

    // Whether a group of a SPLINE record is an item's or a count's.
    static bool ItemGroup(int code);
    static bool CountGroup(int code) { return code == 72 || code == 73 || code == 74; }

    // Places a count or an item of a SPLINE record; `read` is the text dxflib would read as its
    // value.
    void Take(int code, std::string_view read);

    // dxflib reports a spline from now on: its items are given their values from the first on.
    void StartReports() { reportedControl_ = reportedFit_ = reportedKnots_ = 0; }
    DL_ControlPointData ControlPoint(const DL_ControlPointData& reported);
    DL_FitPointData FitPoint(const DL_FitPointData& reported);
    DL_KnotData Knot(const DL_KnotData& reported);

private:
    // A kind's room: its count, the item being filled (-1 before the first) and the values, x, y
    // and z of each point or one for each knot. dxflib starts with no room and the index at 0.
    struct Room {
        int count = 0;
        int index = 0;
        std::vector<double> values;
    };
    void Count(Room& room, std::string_view read, int perItem, double fill);
    // A point's coordinate `axis` (0 for x): an x starts the next point while there is room.
    void Coordinate(Room& room, int axis, std::string_view read);

    RealOf real_;
    IntegerOf integer_;
    Room knots_, control_, fit_;
    std::vector<double> weights_;   // one for each control point of the room
    int weightIndex_ = 0;
    std::size_t reportedControl_ = 0, reportedFit_ = 0, reportedKnots_ = 0;
};

} // namespace cadimage
