#pragma once
// Hands the checked group pairs of an ASCII DXF (see DxfScan.h) to dxflib, which reads every record
// and reports it to a creation interface in file order.
//
// dxflib's own reader takes a pair from a stream a line at a time, and converts every number it
// stores through a string stream of its own. Both cost more than the rest of a read of a plain
// drawing, so most pairs are handed to it here as they stand in the checked copy, and only the
// pairs whose text dxflib keeps beside the record it builds go through a stream: the pair that
// starts a record, and every pair of a record whose items dxflib takes one at a time (linetype
// dashes, text chunks, polyline vertices, splines, leaders, hatches, extended data). The plain
// coordinates of a LINE are converted here, as dxflib would convert them, and kept for the report
// of that line rather than stored by dxflib; so are the items of a SPLINE (DxfSplineItems.h).
#include "platform/cad/DxfSplineItems.h"

#include <dl_entities.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DL_CreationInterface;
class DL_Dxf;

namespace cadimage {

// The number dxflib reads from a value, for a plain decimal number: an optional minus, digits with
// at most one point, an optional exponent, nothing before or after, within the range of a double.
// dxflib's stream reads such a text whole and strtod rounds it correctly, as from_chars does, so
// the two agree to the bit. Nothing for any other text, which is left to dxflib.
std::optional<double> PlainDxfReal(std::string_view value);

// Sees the pairs the feed hands over, once dxflib has taken them: what dxflib reads but does not
// report (a polyline's widths, whether a solid gives its fourth corner, the order of the layouts)
// is taken from the pairs themselves. A record is reported when the pair that starts the next one
// is taken, so while it is reported the watcher has seen all of the pairs it asked for and none of
// the next record's. Most records are of no interest to it, and their pairs are not shown.
class DxfPairWatcher {
public:
    // A record starts with the pair of group 0 and `value`: true when the watcher is to see the
    // record's other pairs.
    virtual bool Record(std::string_view value) = 0;
    // A pair of a record the watcher asked for.
    virtual void Pair(int code, std::string_view value) = 0;

protected:
    ~DxfPairWatcher() = default;
};

class DxfPairFeed {
public:
    DxfPairFeed();
    ~DxfPairFeed();
    DxfPairFeed(const DxfPairFeed&) = delete;
    DxfPairFeed& operator=(const DxfPairFeed&) = delete;

    // Hands over the pairs of `pairs` ("code\nvalue\n" each, as the scan writes them) in order,
    // until they end or Stop is called. False when dxflib refuses to start a read.
    bool Feed(std::string_view pairs, DL_CreationInterface& target);
    // No pair is handed over after the one dxflib is reading.
    void Stop() { stopped_ = true; }
    // `watcher` sees the whole pairs it asks for from now on (null: none).
    void Watch(DxfPairWatcher* watcher)
    {
        watcher_ = watcher;
        watchingRecord_ = true;
    }
    // The line dxflib reports (while it reports one), with the coordinates kept for it.
    DL_LineData Line(const DL_LineData& reported) const;
    // The items of the spline dxflib reports (while it reports one), in the order reported, with
    // the values kept for them.
    DL_ControlPointData ControlPoint(const DL_ControlPointData& reported) { return splineItems_.ControlPoint(reported); }
    DL_FitPointData FitPoint(const DL_FitPointData& reported) { return splineItems_.FitPoint(reported); }
    DL_KnotData Knot(const DL_KnotData& reported) { return splineItems_.Knot(reported); }

private:
    class ZeroedReader;
    class PairStream;

    // Hands over one pair through the stream, as dxflib's reader reads it from a file.
    void ReadThroughStream(std::string_view pair, int code, std::string_view value);
    // Hands over one pair as it stands.
    void HandOver(int code, std::string_view value);
    // A record starts with the pair of `code` and `value` that dxflib has taken.
    void StartRecord(int code, std::string_view value);
    // Keeps a plain coordinate of the LINE being read; false when it is no such coordinate.
    bool KeepLineCoordinate(int code, std::string_view value);
    void ForgetLineCoordinate(int code);
    // Keeps a count or an item of the SPLINE being read; false when the pair is no such group.
    bool KeepSplineGroup(std::string_view pair, std::string_view codeLine, int code, std::string_view value);

    std::unique_ptr<ZeroedReader> dxf_;
    std::unique_ptr<PairStream> stream_;
    DL_CreationInterface* target_ = nullptr;
    DxfPairWatcher* watcher_ = nullptr;
    bool watchingRecord_ = true;    // the watcher sees the pairs of the record being read
    std::string value_;
    bool stopped_ = false;
    bool numbersAsDxflib_ = false;  // whether dxflib's stream reads numbers as PlainDxfReal does
    bool storedRecord_ = false;     // dxflib only stores the pairs that follow, keeping no text
    bool lineRecord_ = false;       // the record being read is a LINE
    std::array<std::optional<double>, 4> line_;  // its kept 10, 20, 11 and 21
    bool splineRecord_ = false;     // the record being read is a SPLINE
    DxfSplineItems splineItems_;
    // The SPLINE's last z of a control point so far, which dxflib keeps as its elevation: shown to
    // it as the record ends.
    std::string_view elevation_;
};

} // namespace cadimage
