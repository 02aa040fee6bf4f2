// The pairs of a drawing handed to dxflib one by one give the same reports, in the same order, as
// dxflib's own reader of the same pairs from a stream; and the numbers converted beside dxflib are
// the ones its own conversion gives, to the bit.
#include "platform/cad/DxfPairFeed.h"
#include "platform/cad/DxfScan.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <locale>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using dxftest::P;

namespace {

// Every report dxflib makes, with every value it hands over, numbers to the bit; the attributes and
// extrusion it sets for a record are written where each record ends. With a feed, a line and a
// spline's items are recorded as the reader of drawings takes them: with the values the feed kept.
class Recorder : public DL_CreationAdapter {
public:
    // With no feed, every report is written as dxflib makes it; with one, the line, control point,
    // fit point and knot reports first pass through the feed. The same Recorder then serves both
    // readers, so the two logs differ only where the values or the order of reports differ.
    explicit Recorder(cadimage::DxfPairFeed* feed = nullptr) : feed_(feed) {}
    // The whole log so far: one line per report, with its name first and then its values in the
    // order they were handed over.
    const std::string& Log() const { return log_; }

    // Every pair dxflib hands on is logged, so the order of pairs against the other reports is
    // compared too, not just the values.
    void processCodeValuePair(unsigned int code, const std::string& value) override { Put("pair", code, value); }
    // The attributes and extrusion are read only as they stand when dxflib ends a section, and
    // they are logged in the same "end" line.
    void endSection() override
    {
        const DL_Attributes a = getAttributes();
        // The direction is read as three values, indexed 0 to 2, beside the elevation from the
        // same extrusion.
        const double* d = getExtrusion()->getDirection();
        Put("end", a.getLayer(), a.getColor(), a.getColor24(), a.getWidth(), a.getLinetype(), a.getHandle(),
            a.isInPaperSpace(), a.getLinetypeScale(), d[0], d[1], d[2], getExtrusion()->getElevation());
    }
    void addLayer(const DL_LayerData& d) override { Put("layer", d.name, d.flags, d.off); }
    void addLinetype(const DL_LinetypeData& d) override
    {
        Put("linetype", d.name, d.description, d.flags, d.numberOfDashes, d.patternLength);
    }
    // Each dash is logged on its own line, right after its linetype, so a dash that went to the
    // wrong linetype shows up in the order of the log.
    void addLinetypeDash(double length) override { Put("dash", length); }
    void addBlock(const DL_BlockData& d) override { Put("block", d.name, d.flags, d.bpx, d.bpy, d.bpz); }
    void endBlock() override { Put("endblock"); }
    void addTextStyle(const DL_StyleData& d) override
    {
        Put("style", d.name, d.flags, d.fixedTextHeight, d.widthFactor, d.obliqueAngle, d.textGenerationFlags,
            d.lastHeightUsed, d.primaryFontFile, d.bigFontFile);
    }
    void addPoint(const DL_PointData& d) override { Put("point", d.x, d.y, d.z); }
    void addLine(const DL_LineData& reported) override
    {
        // The report's values give way to the ones the feed kept for this line. A log that differs
        // from dxflib's own here means the feed kept other numbers than dxflib read.
        const DL_LineData d = feed_ ? feed_->Line(reported) : reported;
        Put("line", d.x1, d.y1, d.z1, d.x2, d.y2, d.z2);
    }
    void addXLine(const DL_XLineData& d) override { Put("xline", d.bx, d.by, d.bz, d.dx, d.dy, d.dz); }
    void addRay(const DL_RayData& d) override { Put("ray", d.bx, d.by, d.bz, d.dx, d.dy, d.dz); }
    void addArc(const DL_ArcData& d) override { Put("arc", d.cx, d.cy, d.cz, d.radius, d.angle1, d.angle2); }
    void addCircle(const DL_CircleData& d) override { Put("circle", d.cx, d.cy, d.cz, d.radius); }
    void addEllipse(const DL_EllipseData& d) override
    {
        Put("ellipse", d.cx, d.cy, d.cz, d.mx, d.my, d.mz, d.ratio, d.angle1, d.angle2);
    }
    void addPolyline(const DL_PolylineData& d) override { Put("polyline", d.number, d.m, d.n, d.elevation, d.flags); }
    void addVertex(const DL_VertexData& d) override { Put("vertex", d.x, d.y, d.z, d.bulge); }
    void addSpline(const DL_SplineData& d) override
    {
        Put("spline", d.degree, d.nKnots, d.nControl, d.nFit, d.flags, d.tangentStartX, d.tangentStartY,
            d.tangentEndX, d.tangentEndY);
    }
    void addControlPoint(const DL_ControlPointData& reported) override
    {
        // As for a line: the feed's kept values take the place of the reported point before it is
        // logged.
        const DL_ControlPointData d = feed_ ? feed_->ControlPoint(reported) : reported;
        Put("control", d.x, d.y, d.z, d.w);
    }
    void addFitPoint(const DL_FitPointData& reported) override
    {
        const DL_FitPointData d = feed_ ? feed_->FitPoint(reported) : reported;
        Put("fit", d.x, d.y, d.z);
    }
    void addKnot(const DL_KnotData& reported) override
    {
        // A knot carries one value, taken from the feed when there is one.
        const DL_KnotData d = feed_ ? feed_->Knot(reported) : reported;
        Put("knot", d.k);
    }
    void addInsert(const DL_InsertData& d) override
    {
        Put("insert", d.name, d.ipx, d.ipy, d.ipz, d.sx, d.sy, d.sz, d.angle, d.cols, d.rows, d.colSp, d.rowSp);
    }
    // Trace, 3D face and solid share one form: a thickness and four corners.
    void addTrace(const DL_TraceData& d) override { Corners("trace", d.thickness, d.x, d.y, d.z); }
    void add3dFace(const DL_3dFaceData& d) override { Corners("3dface", d.thickness, d.x, d.y, d.z); }
    void addSolid(const DL_SolidData& d) override { Corners("solid", d.thickness, d.x, d.y, d.z); }
    void addMText(const DL_MTextData& d) override
    {
        Put("mtext", d.ipx, d.ipy, d.ipz, d.dirx, d.diry, d.dirz, d.height, d.width, d.attachmentPoint,
            d.drawingDirection, d.lineSpacingStyle, d.lineSpacingFactor, d.text, d.style, d.angle);
    }
    void addMTextChunk(const std::string& text) override { Put("chunk", text); }
    void addText(const DL_TextData& d) override { Text("text", d); }
    // An attribute logs all the text fields first and then a line of its own for the tag.
    void addAttribute(const DL_AttributeData& d) override
    {
        Text("attribute", d);
        Put("tag", d.tag);
    }
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData& e) override
    {
        Dimension("aligned", d, e.epx1, e.epy1, e.epx2, e.epy2);
    }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData& e) override
    {
        Dimension("linear", d, e.dpx1, e.dpy1, e.dpx2, e.dpy2, e.angle, e.oblique);
    }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData& e) override
    {
        Dimension("radial", d, e.dpx, e.dpy, e.leader);
    }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData& e) override
    {
        Dimension("diametric", d, e.dpx, e.dpy, e.leader);
    }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData& e) override
    {
        Dimension("angular", d, e.dpx1, e.dpy1, e.dpx2, e.dpy2, e.dpx3, e.dpy3, e.dpx4, e.dpy4);
    }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData& e) override
    {
        Dimension("angular3p", d, e.dpx1, e.dpy1, e.dpx2, e.dpy2, e.dpx3, e.dpy3);
    }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData& e) override
    {
        Dimension("ordinate", d, e.dpx1, e.dpy1, e.dpx2, e.dpy2, e.xtype);
    }
    void addLeader(const DL_LeaderData& d) override
    {
        Put("leader", d.arrowHeadFlag, d.leaderPathType, d.leaderCreationFlag, d.hooklineDirectionFlag,
            d.hooklineFlag, d.textAnnotationHeight, d.textAnnotationWidth, d.number);
    }
    void addLeaderVertex(const DL_LeaderVertexData& d) override { Put("leadervertex", d.x, d.y, d.z); }
    void addHatch(const DL_HatchData& d) override
    {
        Put("hatch", d.numLoops, d.solid, d.scale, d.angle, d.pattern, d.originX, d.originY);
    }
    // A loop logs only its count of edges; the edges follow as reports of their own.
    void addHatchLoop(const DL_HatchLoopData& d) override { Put("loop", d.numEdges); }
    // An edge holds the values of its own type only; the others are left as they were.
    void addHatchEdge(const DL_HatchEdgeData& d) override
    {
        // Types 1 to 4 each log the fields of their own kind. Any other type logs only its number,
        // so an edge of an unknown type still lines up in the log.
        switch (d.type) {
        case 1:
            Put("edgeline", d.x1, d.y1, d.x2, d.y2);
            break;
        case 2:
            Put("edgearc", d.cx, d.cy, d.radius, d.angle1, d.angle2, d.ccw);
            break;
        case 3:
            Put("edgeellipse", d.cx, d.cy, d.mx, d.my, d.ratio, d.angle1, d.angle2, d.ccw);
            break;
        case 4:
            Put("edgespline", d.degree, d.rational, d.periodic, d.nKnots, d.nControl, d.nFit);
            break;
        default:
            Put("edge", d.type);
            break;
        }
        // The vertices, control points and fit points go out in that order. Each point's values
        // are logged one by one, so a point with a different count of values also changes the log.
        for (const auto* points : {&d.vertices, &d.controlPoints, &d.fitPoints})
            for (const auto& p : *points)
                for (double v : p)
                    Put("edgepoint", v);
        // Knots and then weights are logged as single values after the points.
        for (const auto* values : {&d.knots, &d.weights})
            for (double v : *values)
                Put("edgevalue", v);
    }
    // The extended-record reports log their code beside the value, so a value handed over under
    // another code shows up as a difference.
    void addXRecord(const std::string& handle) override { Put("xrecord", handle); }
    void addXRecordString(int code, const std::string& value) override { Put("xrecordstring", code, value); }
    void addXRecordReal(int code, double value) override { Put("xrecordreal", code, value); }
    void addXRecordInt(int code, int value) override { Put("xrecordint", code, value); }
    void addXRecordBool(int code, bool value) override { Put("xrecordbool", code, value); }
    void addXDataApp(const std::string& app) override { Put("xdataapp", app); }
    void addXDataString(int code, const std::string& value) override { Put("xdatastring", code, value); }
    void addXDataReal(int code, double value) override { Put("xdatareal", code, value); }
    void addXDataInt(int code, int value) override { Put("xdataint", code, value); }
    void addDictionary(const DL_DictionaryData& d) override { Put("dictionary", d.handle); }
    void addDictionaryEntry(const DL_DictionaryEntryData& d) override { Put("entry", d.name, d.handle); }
    void endEntity() override { Put("endentity"); }
    void endSequence() override { Put("endsequence"); }
    void addComment(const std::string& comment) override { Put("comment", comment); }
    // Each header variable is logged with its key, its values and its group code.
    void setVariableVector(const std::string& key, double v1, double v2, double v3, int code) override
    {
        Put("vector", key, v1, v2, v3, code);
    }
    void setVariableString(const std::string& key, const std::string& value, int code) override
    {
        Put("string", key, value, code);
    }
    void setVariableInt(const std::string& key, int value, int code) override { Put("int", key, value, code); }
    void setVariableDouble(const std::string& key, double value, int code) override
    {
        Put("double", key, value, code);
    }

private:
    // A fold expression writes a blank and then each field in the order given, with each report on
    // a line of its own. For example, Put("dash", 0.5) gives "dash " followed by the hex form of
    // 0.5 and a line end.
    template <typename... Fields>
    void Put(const char* what, const Fields&... fields)
    {
        log_ += what;
        ((log_ += ' ', Append(fields)), ...);
        log_ += '\n';
    }
    void Append(double v)
    {
        // Forty characters leave room for the longest hex form of a double, which is some two
        // dozen characters.
        char text[40];
        // The hex form prints a finite double exactly, minus zero included. Two values therefore
        // log the same text only when their bits agree, which decimal printing with a set
        // precision would not ensure.
        std::snprintf(text, sizeof text, "%a", v);
        log_ += text;
    }
    void Append(int v) { log_ += std::to_string(v); }
    void Append(unsigned int v) { log_ += std::to_string(v); }
    void Append(bool v) { log_ += v ? "true" : "false"; }
    // The brackets keep blanks at either end, and an empty value, visible in the log. The case of
    // values with blanks at their ends depends on this.
    void Append(const std::string& v) { log_ += '[' + v + ']'; }

    // The four corners are logged x, y, z for each corner in turn, after the thickness.
    void Corners(const char* what, double thickness, const double* x, const double* y, const double* z)
    {
        Put(what, thickness, x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], x[3], y[3], z[3]);
    }
    // Shared by text and attribute reports: addAttribute hands its data here as a DL_TextData, so
    // both log the same fields in the same order.
    void Text(const char* what, const DL_TextData& d)
    {
        Put(what, d.ipx, d.ipy, d.ipz, d.apx, d.apy, d.apz, d.height, d.xScaleFactor, d.textGenerationFlags,
            d.hJustification, d.vJustification, d.text, d.style, d.angle);
    }
    // The fields every dimension shares come first, then the fields of the one kind, so the seven
    // dimension reports differ only in name and tail.
    template <typename... Fields>
    void Dimension(const char* what, const DL_DimensionData& d, const Fields&... fields)
    {
        Put(what, d.dpx, d.dpy, d.dpz, d.mpx, d.mpy, d.mpz, d.type, d.attachmentPoint, d.lineSpacingStyle,
            d.lineSpacingFactor, d.text, d.style, d.angle, d.linearFactor, d.dimScale, fields...);
    }

    // The feed is not owned here and may be null; it must outlive the Recorder while dxflib
    // reports.
    cadimage::DxfPairFeed* feed_;
    std::string log_;
};

// dxflib's reader in zeroed memory, as the reader of drawings makes it: the members its constructor
// leaves unset read as zero.
class ZeroedDxf {
public:
    // The reader is built in place in storage_, which must already exist. storage_ is declared
    // before dxf_, so its initializer runs first; reversing the two would build into a null
    // pointer.
    ZeroedDxf() : dxf_(new (storage_->data()) DL_Dxf) {}
    // The reader was built by placement new, so it is destroyed by hand here. unique_ptr then
    // frees the storage afterward without running any destructor.
    ~ZeroedDxf() { dxf_->~DL_Dxf(); }
    // A copy would share the storage and destroy the same reader twice.
    ZeroedDxf(const ZeroedDxf&) = delete;
    ZeroedDxf& operator=(const ZeroedDxf&) = delete;
    DL_Dxf& operator*() { return *dxf_; }

private:
    // make_unique value-initializes the array, so every byte of it is zero before the reader is
    // built.
    std::unique_ptr<std::array<unsigned char, sizeof(DL_Dxf)>> storage_ =
        std::make_unique<std::array<unsigned char, sizeof(DL_Dxf)>>();
    DL_Dxf* dxf_;
};

// The reference log: dxflib reads the pairs from a stream by itself into a Recorder with no feed.
std::string ReadByDxflib(const std::string& pairs)
{
    std::stringstream stream(pairs);
    Recorder recorder;
    ZeroedDxf dxf;
    (*dxf).in(stream, &recorder);
    return recorder.Log();
}

std::string ReadByFeed(const std::string& pairs)
{
    // The feed hands the pairs to dxflib in its own way; the Recorder asks it for the values it
    // kept.
    cadimage::DxfPairFeed feed;
    Recorder recorder(&feed);
    // A failed Feed is reported, but the log is still returned, so the comparison also shows where
    // the reports stopped.
    EXPECT_TRUE(feed.Feed(pairs, recorder));
    return recorder.Log();
}

// The first report where two logs part, with the one before it.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    // Both logs are read a line at a time in step; before holds the last line the two shared.
    std::istringstream a(expected), b(actual);
    std::string before, x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        // Both ran out together, so the logs are equal, and the empty text is what
        // ExpectSameReports expects.
        if (!moreA && !moreB)
            return {};
        // A log that ends early counts as a difference and is shown as "<nothing>". For example,
        // with "a\nb\n" against "a\nc\n" the result is: report 2 after "a": dxflib's reader made
        // "b", the feed "c".
        if (!moreA || !moreB || x != y)
            return "report " + std::to_string(line) + " after \"" + before + "\": dxflib's reader made \"" +
                   (moreA ? x : "<nothing>") + "\", the feed \"" + (moreB ? y : "<nothing>") + "\"";
        before = x;
    }
}

void ExpectSameReports(const std::string& pairs)
{
    const std::string expected = ReadByDxflib(pairs);
    // An empty reference would match a feed that reported nothing, so a drawing dxflib makes no
    // report for stops the check here.
    ASSERT_FALSE(expected.empty());
    // Comparing against "" puts the first differing report, with the one before it, into the
    // failure message instead of two whole logs.
    EXPECT_EQ(FirstDifference(expected, ReadByFeed(pairs)), "");
}

// The checked pairs of a drawing file, as the reader of drawings hands them on.
std::string Scanned(const std::string& text)
{
    // The text is checked and split into pairs by the scanner, and any error is shown in the
    // failure.
    cadimage::ScannedDxf scanned;
    platform::UserText error;
    EXPECT_TRUE(cadimage::ScanAsciiDxf(text, scanned, error)) << error.Shown();
    return scanned.pairs;
}

// The records given are wrapped in an ENTITIES section, with EOF after it.
std::string Entities(const std::string& records) { return P(0, "SECTION") + P(2, "ENTITIES") + records + P(0, "ENDSEC") + P(0, "EOF"); }

// Groups most records carry besides their own.
const std::string kCommon = P(5, "2A") + P(330, "1F") + P(100, "AcDbEntity") + P(8, "Walls") + P(6, "DASHED") +
                            P(62, "3") + P(370, "25") + P(48, "0.5") + P(420, "16711680") + P(60, "0");

// A record of every type the feed hands over pair by pair, each with groups of its own and the
// common ones, among records of the types that go through the stream.
std::string EveryRecordType()
{
    // The tables define the DASHED linetype with two dashes, the layer Walls and the style Notes.
    // These are the names that kCommon and the records below refer to.
    std::string tables = P(0, "SECTION") + P(2, "TABLES") + P(0, "TABLE") + P(2, "LTYPE") + P(70, "1") +
                         P(0, "LTYPE") + P(2, "DASHED") + P(70, "0") + P(3, "__ __") + P(72, "65") + P(73, "2") +
                         P(40, "0.75") + P(49, "0.5") + P(74, "0") + P(49, "-0.25") + P(74, "0") + P(0, "ENDTAB") +
                         P(0, "TABLE") + P(2, "LAYER") + P(0, "LAYER") + P(2, "Walls") + P(70, "0") + P(62, "-5") +
                         P(6, "DASHED") + P(370, "-3") + P(0, "ENDTAB") + P(0, "TABLE") + P(2, "STYLE") +
                         P(0, "STYLE") + P(2, "Notes") + P(70, "0") + P(40, "2.5") + P(41, "0.8") + P(50, "15") +
                         P(71, "0") + P(42, "2.5") + P(3, "txt.shx") + P(4, "gbcbig.shx") + P(0, "ENDTAB") +
                         P(0, "ENDSEC");
    // The block Door holds a line with the common groups, so the INSERT below names a defined
    // block and an endblock report is made.
    std::string blocks = P(0, "SECTION") + P(2, "BLOCKS") + P(0, "BLOCK") + P(8, "0") + P(2, "Door") + P(70, "2") +
                         P(10, "1.5") + P(20, "-2.5") + P(30, "0") + P(3, "Door") + P(0, "LINE") + kCommon +
                         P(10, "0") + P(20, "0") + P(11, "0.9") + P(21, "0") + P(0, "ENDBLK") + P(8, "0") +
                         P(0, "ENDSEC");
    std::string e;
    e += P(0, "POINT") + kCommon + P(10, "1.25") + P(20, "2.5") + P(30, "-1") + P(39, "2");
    // Besides plain numbers, the line has an exponent, a minus zero and an extrusion, whose values
    // the section's end report logs.
    e += P(0, "LINE") + kCommon + P(10, "1.5") + P(20, "-2.25") + P(30, "3") + P(11, "1e3") + P(21, "-0") +
         P(31, "7") + P(210, "0") + P(220, "0") + P(230, "-1");
    e += P(0, "ARC") + kCommon + P(10, "5") + P(20, "6") + P(30, "0") + P(40, "2.5") + P(50, "30") + P(51, "300.5");
    // A circle with no z and an extrusion with no y, so values left out are compared too.
    e += P(0, "CIRCLE") + kCommon + P(10, "-5") + P(20, "6.125") + P(40, "0.3") + P(210, "0") + P(230, "-1");
    e += P(0, "ELLIPSE") + kCommon + P(10, "1") + P(20, "2") + P(11, "3") + P(21, "0.5") + P(40, "0.4") +
         P(41, "0.1") + P(42, "6");
    // Group 66 set to 1 makes the ATTRIB and the SEQEND after it belong to this insert.
    e += P(0, "INSERT") + kCommon + P(66, "1") + P(2, "Door") + P(10, "10") + P(20, "20") + P(41, "2") + P(42, "-1") +
         P(50, "45") + P(70, "3") + P(71, "2") + P(44, "5") + P(45, "7");
    e += P(0, "ATTRIB") + kCommon + P(10, "11") + P(20, "21") + P(40, "2") + P(1, "D-1") + P(2, "TAG") + P(70, "0") +
         P(72, "1") + P(11, "12") + P(21, "22") + P(74, "2");
    e += P(0, "SEQEND") + P(8, "0");
    e += P(0, "TEXT") + kCommon + P(10, "1") + P(20, "2") + P(40, "3.5") + P(1, "Hello, world") + P(50, "12.5") +
         P(41, "0.7") + P(7, "Notes") + P(72, "2") + P(11, "9") + P(21, "8") + P(73, "3");
    e += P(0, "SOLID") + kCommon + P(10, "0") + P(20, "0") + P(11, "1") + P(21, "0") + P(12, "0") + P(22, "1") +
         P(13, "1") + P(23, "1");
    e += P(0, "TRACE") + kCommon + P(10, "0") + P(20, "0") + P(11, "2") + P(21, "0") + P(12, "0") + P(22, "2") +
         P(13, "2") + P(23, "2");
    e += P(0, "3DFACE") + kCommon + P(10, "0") + P(20, "0") + P(30, "1") + P(11, "3") + P(21, "0") + P(12, "3") +
         P(22, "3") + P(13, "0") + P(23, "3") + P(33, "2");
    // Group 70 carries the types 0 to 6, each with 32 added, so each of dxflib's dimension reports
    // is met; every dimension gives all the point groups any kind reads.
    for (int type = 0; type <= 6; ++type)
        e += P(0, "DIMENSION") + kCommon + P(2, "*D" + std::to_string(type)) + P(10, "1") + P(20, "2") +
             P(11, "3") + P(21, "4") + P(70, std::to_string(type + 32)) + P(71, "5") + P(1, "<> mm") +
             P(3, "ISO-25") + P(13, "5") + P(23, "6") + P(14, "7") + P(24, "8") + P(15, "9") + P(25, "10") +
             P(16, "11") + P(26, "12") + P(40, "3") + P(50, "30") + P(52, "5") + P(53, "10");
    // Group 66 set to 1 makes the three vertices and the SEQEND belong to the polyline; one vertex
    // has a bulge and one has flag 128.
    e += P(0, "POLYLINE") + kCommon + P(66, "1") + P(10, "0") + P(20, "0") + P(30, "2") + P(70, "1");
    e += P(0, "VERTEX") + P(8, "Walls") + P(10, "1") + P(20, "1") + P(42, "0.5");
    e += P(0, "VERTEX") + P(8, "Walls") + P(10, "2") + P(20, "3") + P(70, "128");
    e += P(0, "VERTEX") + P(8, "Walls") + P(10, "4") + P(20, "1");
    e += P(0, "SEQEND") + P(8, "Walls");
    // An XLINE and a RAY give a base point and a direction.
    e += P(0, "XLINE") + kCommon + P(10, "1") + P(20, "2") + P(11, "0.6") + P(21, "0.8");
    e += P(0, "RAY") + kCommon + P(10, "3") + P(20, "4") + P(11, "0") + P(21, "1");
    // Records of which dxflib reads items one at a time, between them.
    e += P(0, "LWPOLYLINE") + kCommon + P(90, "3") + P(70, "1") + P(10, "0") + P(20, "0") + P(42, "1") +
         P(10, "5") + P(20, "0") + P(10, "5") + P(20, "5");
    // A line with the layer alone among its common groups, right after the polyline, so the feed
    // takes records up again after one dxflib reads itself.
    e += P(0, "LINE") + P(8, "0") + P(10, "7") + P(20, "8") + P(11, "9") + P(21, "10");
    // The two group 3 parts come as chunk reports before the text of group 1.
    e += P(0, "MTEXT") + kCommon + P(10, "1") + P(20, "2") + P(40, "2.5") + P(41, "50") + P(71, "5") +
         P(3, "first part, ") + P(3, "second part, ") + P(1, "last part") + P(7, "Notes") + P(50, "30");
    // A degree 3 spline with eight knots and four control points given by their counts, and no fit
    // points.
    e += P(0, "SPLINE") + kCommon + P(70, "8") + P(71, "3") + P(72, "8") + P(73, "4") + P(74, "0") + P(40, "0") +
         P(40, "0") + P(40, "0") + P(40, "0") + P(40, "1") + P(40, "1") + P(40, "1") + P(40, "1") + P(10, "0") +
         P(20, "0") + P(10, "1") + P(20, "2") + P(10, "3") + P(20, "2") + P(10, "4") + P(20, "0");
    // A hatch of two boundary paths: the first given as three vertices, one with a bulge, and the
    // second as a line edge and an arc edge. A pattern line follows them.
    e += P(0, "HATCH") + kCommon + P(2, "ANSI31") + P(70, "0") + P(71, "0") + P(91, "2") + P(92, "2") + P(72, "1") +
         P(73, "1") + P(93, "3") + P(10, "0") + P(20, "0") + P(42, "0.5") + P(10, "4") + P(20, "0") + P(10, "4") +
         P(20, "4") + P(97, "0") + P(92, "1") + P(93, "2") + P(72, "1") + P(10, "0") + P(20, "0") + P(11, "1") +
         P(21, "1") + P(72, "2") + P(10, "0") + P(20, "0") + P(40, "1") + P(50, "0") + P(51, "90") + P(73, "1") +
         P(97, "0") + P(75, "0") + P(76, "1") + P(52, "15") + P(41, "2") + P(77, "0") + P(78, "1") + P(53, "45") +
         P(43, "0") + P(44, "0") + P(45, "-0.1") + P(46, "0.1") + P(79, "0") + P(98, "0");
    // A leader with two vertices, and a circle after it, so the leader ends where a plain record
    // starts.
    e += P(0, "LEADER") + kCommon + P(3, "Standard") + P(71, "1") + P(72, "0") + P(73, "3") + P(74, "0") +
         P(75, "0") + P(40, "2.5") + P(41, "10") + P(76, "2") + P(10, "0") + P(20, "0") + P(10, "5") + P(20, "5");
    e += P(0, "CIRCLE") + kCommon + P(10, "1") + P(20, "1") + P(40, "1");
    // A dictionary with one entry, and an extended record with a string, a real, an int and a bool
    // value.
    std::string objects = P(0, "SECTION") + P(2, "OBJECTS") + P(0, "DICTIONARY") + P(5, "C") + P(3, "ACAD_GROUP") +
                          P(350, "D") + P(0, "XRECORD") + P(5, "E") + P(102, "{ACAD_REACTORS") + P(1, "text") +
                          P(40, "2.5") + P(70, "3") + P(290, "1") + P(0, "ENDSEC");
    // The header gives a string, an int, a double and a vector variable, one of each setVariable
    // report.
    return P(0, "SECTION") + P(2, "HEADER") + P(9, "$ACADVER") + P(1, "AC1015") + P(9, "$INSUNITS") + P(70, "4") +
           P(9, "$LTSCALE") + P(40, "2.5") + P(9, "$EXTMIN") + P(10, "-1") + P(20, "-2") + P(30, "0") +
           P(0, "ENDSEC") + tables + blocks + P(0, "SECTION") + P(2, "ENTITIES") + e + P(0, "ENDSEC") + objects +
           P(0, "EOF");
}

// The pairs of a LINE and a CIRCLE after it, the line's groups as given.
std::string LineThenCircle(const std::string& lineGroups)
{
    // The circle after the line ends it, so the line's report is made only when the next record
    // starts, and that moment is compared too.
    return Entities(P(0, "LINE") + P(8, "0") + lineGroups + P(0, "CIRCLE") + P(8, "0") + P(10, "1") + P(20, "1") +
                    P(40, "1"));
}

// SPLINE records of the groups given, one after another, and a CIRCLE after them.
std::string Splines(std::initializer_list<std::string> groups)
{
    // Each spline gets a layer and degree 3 before the groups given. The circle after them ends
    // the last one.
    std::string records;
    for (const std::string& g : groups)
        records += P(0, "SPLINE") + P(8, "0") + P(71, "3") + g;
    return Entities(records + P(0, "CIRCLE") + P(8, "0") + P(10, "1") + P(20, "1") + P(40, "1"));
}

// The groups of four control points, their z and weights given, and eight knots.
const std::string kSplineItems = P(72, "8") + P(73, "4") + P(40, "0") + P(40, "0") + P(40, "0") + P(40, "0") +
                                 P(40, "1") + P(40, "1") + P(40, "1") + P(40, "1") + P(10, "0") + P(20, "0") +
                                 P(30, "1.5") + P(41, "1") + P(10, "1") + P(20, "2") + P(30, "2.5") + P(41, "0.5") +
                                 P(10, "3") + P(20, "2") + P(30, "3.5") + P(41, "2") + P(10, "4") + P(20, "0") + P(30, "0");

} // namespace

TEST(DxfPairFeed, TakesPlainNumbersAsDxflibConvertsThemAndLeavesTheRestToIt)
{
    // Whether the feed takes a text itself; every text it takes must come out as dxflib's own
    // conversion gives it, to the bit (a minus zero stays one).
    struct Case {
        std::string text;
        bool taken;
    };
    // Four hundred and two significant digits, far more than a double holds, so the conversion has
    // to round over a long tail.
    const std::string longDigits = "0." + std::string(400, '3') + "7";
    const std::string longInteger = std::string(330, '9');  // past the largest double
    const Case cases[] = {
        {"1.5", true},
        {"-0", true},
        {"0", true},
        {"-0.0", true},
        {"1e308", true},
        {"1.7976931348623157e308", true},
        {"1E+2", true},
        {"2.5e-3", true},
        {"1.", true},
        {".5", true},
        {"-.5", true},
        {"00012.50", true},
        {"0.1", true},
        {"9007199254740993", true},         // halfway between two doubles: ties to even
        {"2.2250738585072011e-308", true},  // a subnormal by a hair
        {"4.9e-324", true},
        {"123456789012345678901234567890", true},
        {longDigits, true},
        {"1e309", false},  // dxflib gives the largest double
        {"-1e309", false},
        {longInteger, false},
        {"1,5", false},    // dxflib reads the comma as a point
        {"+2", false},
        {" 3", false},
        {"3 ", false},
        {"abc", false},
        {"0x10", false},
        {"inf", false},
        {"nan", false},
        {"1.5abc", false},
        {"1e", false},
        {"1e+", false},
        {"e5", false},
        {".", false},
        {"-", false},
        {"--1", false},
        {"1.2.3", false},
    };
    // dxflib's own toReal is the measure every text the feed takes is held to.
    DL_Dxf dxf;
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // An empty optional means the feed leaves the text to dxflib. The test checks that it does
        // so exactly for the cases marked false.
        const std::optional<double> taken = cadimage::PlainDxfReal(c.text);
        EXPECT_EQ(taken.has_value(), c.taken);
        if (taken) {
            const double dxflib = dxf.toReal(c.text);
            // Bits are compared rather than values, so minus zero against zero, or a last-bit
            // rounding difference, fails.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*taken), std::bit_cast<std::uint64_t>(dxflib))
                << "feed " << *taken << ", dxflib " << dxflib;
        }
    }
    // dxflib's own conversion leaves its number unset for a text of no characters at all, which the
    // feed never takes.
    for (const char* nothing : {"", " ", "\t"})
        EXPECT_FALSE(cadimage::PlainDxfReal(nothing).has_value()) << "\"" << nothing << "\"";
    // Underflow: whatever the feed takes agrees with dxflib.
    for (const char* tiny : {"1e-400", "-1e-400", "2e-324"}) {
        // These may be taken or left, but any value the feed does take must match dxflib bit for
        // bit.
        if (const auto taken = cadimage::PlainDxfReal(tiny)) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*taken), std::bit_cast<std::uint64_t>(dxf.toReal(tiny))) << tiny;
        }
    }
}

// Decimal numbers of every length and range a writer gives, where rounding is hardest: from_chars
// and dxflib's stream must agree on every one the feed takes.
TEST(DxfPairFeed, TakesRandomDecimalNumbersAsDxflibConvertsThem)
{
    // A fixed seed gives the same twenty thousand texts on every run, so a failure can be
    // repeated.
    std::mt19937 random(86);
    // below(n) gives a number from 0 to n - 1.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    DL_Dxf dxf;
    int taken = 0;
    constexpr int kNumbers = 20000;
    for (int i = 0; i < kNumbers; ++i) {
        std::string text = below(2) ? "-" : "";
        // From 1 to 24 digits, past the seventeen a double needs, so some texts must be rounded.
        const int digits = 1 + below(24);
        // For example, with 3 digits a point of 0 gives ".ddd", a point of 2 gives "dd.d", and 3
        // or 4 gives "ddd".
        const int point = below(digits + 2);  // past the digits: none
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + below(10));
        }
        // A third of the texts get an exponent from 0 to 329, in either letter case and half of
        // them negative. Some overflow or underflow, and those the feed may leave to dxflib.
        if (below(3) == 0)
            text += (below(2) ? "e" : "E") + std::string(below(2) ? "-" : "") + std::to_string(below(330));
        const std::optional<double> feed = cadimage::PlainDxfReal(text);
        if (!feed)
            continue;
        ++taken;
        // The test stops at the first text the two readers convert differently, and names that
        // text.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*feed), std::bit_cast<std::uint64_t>(dxf.toReal(text))) << text;
    }
    // More than nine in ten must be taken, so the check is not met merely by the feed leaving most
    // numbers to dxflib.
    EXPECT_GT(taken, kNumbers * 9 / 10);
}

TEST(DxfPairFeed, ReportsWhatDxflibsReaderReportsForTheDrawingsOfTheTests)
{
    // The drawings are built only when their turn comes. Each goes through the scanner first, as
    // the reader of drawings hands pairs on.
    const std::vector<dxftest::GeneratedDrawing> drawings = {
        {"every record type", [] { return EveryRecordType(); }},
        {"metric floor plan", [] { return dxftest::MetricFloorPlan(); }},
        {"mixed drawing", [] { return dxftest::MixedDrawing(3000); }},
        {"plant drawing", [] { return dxftest::PlantDrawing(2000, 40); }},
        {"written lines", [] { return dxftest::Lines(1500); }},
        {"splines", [] { return dxftest::Splines(20, 12); }},
        {"drawing notes", [] { return dxftest::DrawingNotes(); }},
        {"polylines announcing items", [] { return dxftest::PolylinesAnnouncingItems(); }},
        {"hatch of many loops", [] { return dxftest::HatchOfManyLoops(50); }},
    };
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        // A fatal failure, such as a failed scan or an empty reference log, ends the whole test at
        // that drawing.
        ASSERT_NO_FATAL_FAILURE(ExpectSameReports(Scanned(drawing.text())));
    }
}

TEST(DxfPairFeed, ReportsWhatDxflibsReaderReportsForUnusualPairs)
{
    struct Case {
        const char* name;
        std::string pairs;
    };
    // These pairs go to both readers exactly as written, without the scanner, so odd codes, blanks
    // and unfinished endings reach dxflib as they stand.
    const Case cases[] = {
        // A group given twice: dxflib keeps the last, whichever of the two converts it.
        {"a coordinate given twice", LineThenCircle(P(10, "1") + P(10, "2") + P(20, "3") + P(11, "4") + P(21, "5"))},
        {"a plain coordinate, then one dxflib converts",
         LineThenCircle(P(10, "1") + P(20, "2") + P(10, "1,5") + P(11, "+4") + P(21, " 5"))},
        {"a coordinate dxflib converts, then a plain one",
         LineThenCircle(P(10, "1,5") + P(10, "7") + P(20, " 2") + P(20, "8") + P(11, "1e309") + P(21, "1.5abc"))},
        {"coordinates missing", LineThenCircle(P(20, "2"))},
        {"no groups at all", LineThenCircle("")},
        // Extended data is reported as it is read; the record's later groups follow it.
        {"extended data amid coordinates",
         LineThenCircle(P(10, "1") + P(1001, "APP") + P(1000, "note") + P(1040, "2.5") + P(1070, "3") + P(20, "2") +
                        P(11, "3") + P(21, "4"))},
        {"a code written with blanks and zeros",
         LineThenCircle(P(10, "5") + " 10\n7\n" + "020\n8\n" + P(11, "9") + P(21, "10"))},
        {"values with blanks at their ends", Entities(P(0, "LINE") + P(8, "Walls ") + P(6, "\tDASHED\r") +
                                                      P(10, "1 ") + P(20, "2\r") + P(11, "3") + P(21, "4") +
                                                      P(0, "POINT") + P(8, " 0") + P(10, "1") + P(20, "1"))},
        {"record types of another spelling",
         Entities(P(0, "LINE ") + P(10, "1") + P(20, "2") + P(11, "3") + P(21, "4") + P(0, "line") + P(10, "5") +
                  P(20, "6") + P(0, " LINE") + P(10, "7") + P(20, "8") + P(0, "CIRCLE\r") + P(10, "1") +
                  P(40, "2"))},
        {"a LINE started by a 9", P(0, "SECTION") + P(2, "HEADER") + P(9, "LINE") + P(10, "1") + P(20, "2") +
                                      P(11, "3") + P(21, "4") + P(9, "$LTSCALE") + P(40, "2") + P(0, "ENDSEC") +
                                      P(0, "EOF")},
        // A record read pair by pair ends where the next starts: records of every kind, the ones
        // dxflib reads through its stream too, each right after such a record.
        {"records of every kind right after plain ones",
         Entities(P(0, "LINE") + P(10, "1") + P(20, "2") + P(0, "MTEXT") + P(10, "1") + P(20, "1") + P(40, "2") +
                  P(1, "x") + P(0, "POINT") + P(10, "3") + P(20, "3") + P(0, "SPLINE") + P(73, "1") + P(10, "1") +
                  P(20, "2") + P(0, "CIRCLE") + P(10, "1") + P(20, "1") + P(40, "1") + P(0, "LWPOLYLINE") +
                  P(90, "2") + P(10, "0") + P(20, "0") + P(10, "1") + P(20, "1") + P(0, "ARC") + P(10, "0") +
                  P(20, "0") + P(40, "1") + P(50, "0") + P(51, "90") + P(0, "HATCH") + P(2, "SOLID") + P(70, "1") +
                  P(91, "0") + P(0, "LINE") + P(1001, "APP") + P(1000, "note") + P(10, "5") + P(0, "TEXT") +
                  P(10, "0") + P(20, "0") + P(40, "1") + P(1, "t") + P(0, "LINE ") + P(10, "1") + P(0, "XLINE") +
                  P(10, "0") + P(20, "0") + P(11, "1") + P(21, "0"))},
        {"a comment inside a record", LineThenCircle(P(10, "1") + P(999, "dxflib 2.0.2.0") + P(20, "2"))},
        {"an MTEXT angle after a comment naming an old dxflib",
         Entities(P(0, "MTEXT") + P(999, "dxflib 2.0.2.0") + P(10, "1") + P(20, "1") + P(40, "2") + P(1, "x") +
                  P(50, "1.5"))},
        {"pairs ending without a last line end", P(0, "SECTION") + P(2, "ENTITIES") + P(0, "LINE") + P(10, "1") +
                                                      P(20, "2") + "0\nEOF"},
        {"pairs ending after a code", P(0, "SECTION") + P(2, "ENTITIES") + P(0, "LINE") + P(10, "1") + "0\n"},
        {"pairs ending inside a code", P(0, "SECTION") + P(2, "ENTITIES") + P(0, "LINE") + P(10, "1") + "0"},
        // A spline's items go where dxflib puts them, whatever their order and number, and its
        // last z is the record's elevation.
        {"a spline of every kind of item", Splines({kSplineItems + P(74, "2") + P(11, "0") + P(21, "0") + P(31, "7") +
                                                    P(11, "4") + P(21, "0") + P(12, "1") + P(22, "0") + P(13, "0") +
                                                    P(23, "1")})},
        {"more items than counted, and fewer", Splines({P(72, "3") + P(73, "2") + P(40, "1") + P(40, "2") + P(40, "3") +
                                                        P(40, "4") + P(10, "1") + P(20, "1") + P(10, "2") + P(20, "2") +
                                                        P(10, "3") + P(20, "3") + P(30, "9") + P(41, "5") + P(41, "6") +
                                                        P(41, "7") + P(74, "3") + P(11, "1")})},
        {"coordinates before a point's x, and before any count",
         Splines({P(20, "5") + P(30, "6") + P(41, "2") + P(40, "1") + P(73, "2") + P(20, "7") + P(10, "1") + P(20, "1") +
                  P(30, "2") + P(10, "3")})},
        {"counts given twice, the second after items", Splines({P(73, "2") + P(10, "1") + P(20, "1") + P(73, "3") +
                                                                P(10, "2") + P(20, "2") + P(72, "2") + P(40, "1") +
                                                                P(72, "1") + P(40, "2")})},
        {"counts of none, and below none", Splines({P(72, "0") + P(73, "-2") + P(74, "0") + P(10, "1") + P(20, "1") +
                                                   P(40, "1") + P(11, "1")})},
        {"a spline without counts after one with them",
         Splines({kSplineItems, P(10, "8") + P(20, "9") + P(40, "5") + P(41, "3"), P(30, "4")})},
        {"values dxflib alone converts", Splines({P(72, "2") + P(73, "2") + P(40, "1,5") + P(40, " 2 ") + P(10, "+1") +
                                                  P(20, "1e309") + P(30, "abc") + P(10, "\t2\r") + P(20, "") +
                                                  P(41, "-0") + P(73, " 1") + P(10, "7")})},
        {"a spline with extended data among its items",
         Splines({P(73, "2") + P(10, "1") + P(1001, "APP") + P(1040, "2.5") + P(20, "2") + P(10, "3") + P(20, "4")})},
        {"a spline the pairs end in", P(0, "SECTION") + P(2, "ENTITIES") + P(0, "SPLINE") + P(73, "1") + P(10, "1") +
                                          P(20, "2") + P(30, "3") + "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is named in the trace, and the first fatal failure ends the test.
        ASSERT_NO_FATAL_FAILURE(ExpectSameReports(c.pairs));
    }
}

// dxflib converts numbers in the standard library's global locale; where that reads them otherwise
// than the feed would, the feed leaves every number to dxflib.
TEST(DxfPairFeed, LeavesNumbersToDxflibUnderAGlobalLocaleOfItsOwn)
{
    // Until replaced, this holds a copy of the current global locale.
    std::locale german;
    try {
        // Building a locale that is not installed throws runtime_error, and the test is then
        // skipped rather than failed.
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    }
    // The previous global locale is put back when the scope ends, even when an assertion returns
    // early, so the tests after this one run under the locale they began with.
    struct GlobalLocale {
        std::locale before;
        // std::locale::global returns the locale it replaces, and that is what the destructor puts
        // back.
        explicit GlobalLocale(const std::locale& l) : before(std::locale::global(l)) {}
        ~GlobalLocale() { std::locale::global(before); }
    } scoped(german);
    // Under this locale, numbers with a point and an exponent must still give the same reports as
    // dxflib, whichever of the two converts them.
    ASSERT_NO_FATAL_FAILURE(ExpectSameReports(LineThenCircle(P(10, "1.5") + P(20, "1234.5") + P(11, "2") + P(21, "1e3"))));
}
