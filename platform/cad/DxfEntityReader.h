#pragma once
// The entities of a drawing, in its ENTITIES section and in its blocks: each record dxflib reports
// becomes an entity of the raw model in its own geometric form (DxfModel.h). Records of many items
// (polylines, splines, leaders, hatches) are held while their items come and added once whole.
#include "platform/cad/DxfBlockReader.h"
#include "platform/cad/DxfSectionReading.h"

#include <dl_creationinterface.h>
#include <dl_entities.h>

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadimage {

// Gives `list` room for `capacity` entities (at least as many as it holds), the new room charged
// before it is taken and the old given back.
bool ResizeEntityList(std::vector<RawEntity>& list, std::size_t capacity, DrawingBudget& budget);

class EntityReader {
public:
    // `source` is the interface dxflib reports to, whose attributes are those of the record reported.
    EntityReader(SectionReading& reading, BlockReader& blocks, DL_CreationInterface& source)
        : reading_(reading), blocks_(blocks), source_(source)
    {
    }

    void AddPoint(const DL_PointData& d);
    void AddLine(const DL_LineData& d);
    void AddArc(const DL_ArcData& d);
    void AddCircle(const DL_CircleData& d);
    void AddEllipse(const DL_EllipseData& d);
    void AddPolyline(const DL_PolylineData& d);
    void AddVertex(const DL_VertexData& d);
    void AddSpline(const DL_SplineData& d);
    void AddControlPoint(const DL_ControlPointData& d);
    void AddFitPoint(const DL_FitPointData& d);
    void AddKnot(const DL_KnotData& d);
    void AddLeader(const DL_LeaderData& d);
    void AddLeaderVertex(const DL_LeaderVertexData& d);
    void AddHatch(const DL_HatchData& d);
    void AddHatchLoop();
    void AddHatchEdge(const DL_HatchEdgeData& d);
    void AddSolid(const DL_SolidData& d) { AddQuad(d.x, d.y); }
    void AddTrace(const DL_TraceData& d) { AddQuad(d.x, d.y); }
    void Add3dFace(const DL_3dFaceData& d);
    void AddText(const DL_TextData& d, bool attribute);
    void AddMTextChunk(const std::string& text);
    void AddMText(const DL_MTextData& d);
    void AddInsert(const DL_InsertData& d);
    void AddDimension(const DL_DimensionData& d);

    // The pairs of the record being read, as the feed hands them over (DxfPairFeed.h): what dxflib
    // does not report is taken from them. `type` starts a record; true when its pairs are to be
    // watched, false when none of them adds to what dxflib reports.
    bool StartRecord(std::string_view type);
    void WatchPair(int code, std::string_view value);

    // The entity read last, made whole; the items it was read from are given back.
    void FinishPending();
    // Text chunks come before the text they belong to is reported; whatever is left when a section
    // ends belongs to nothing.
    void EndSection() { DropMTextChunks(); }
    // A block defined again: the texts that would stand in for its dimensions' inserts go.
    void ForgetStandIns(std::int32_t block);
    // Once the file is read: puts the texts of dimensions whose block the file never defined where
    // their inserts are.
    void PlaceDimensionTexts();

private:
    enum class Pending { None, Polyline, Spline, Leader, Hatch };
    // A dimension's text, which stands in for its insert if its block is never defined.
    static constexpr std::int32_t kPaperSpaceList = -2;
    struct StandIn {
        std::int32_t list;     // the block whose entities hold the insert, -1 the drawing's own,
                               // kPaperSpaceList the paper space's
        std::size_t at;        // the insert's place in them
        std::int32_t block;
        RawEntity text;
    };

    // A segment's widths: from its start vertex to the next one.
    struct Widths {
        double start = 0, end = 0;
        bool operator==(const Widths&) const = default;
    };
    // What dxflib reads of a record but does not report.
    struct RecordGroups {
        enum class Type { Other, Solid, Polyline, Vertex, LwPolyline };
        Type type = Type::Other;
        bool x4 = false, y4 = false;       // SOLID, TRACE: the fourth corner's x (13) and y (23) given
        Widths widths;                      // POLYLINE: its vertices' widths unless they give theirs;
        bool startGiven = false, endGiven = false;   // VERTEX: its own (40, 41)
        double constantWidth = 0;           // LWPOLYLINE: every segment's (43)
        long count = 0, vertex = -1;        // LWPOLYLINE: vertices announced (90), the one being read
        std::vector<Widths> vertexWidths;   // LWPOLYLINE: by vertex, as far as any is given
        std::size_t heldBytes = 0;          // the memory vertexWidths holds, charged
    };

    RawEntity Begin(RawEntity::Kind kind);
    // The widths of the vertex dxflib reports now, `index` of its polyline.
    Widths VertexWidths(std::size_t index) const;
    void SetLwWidth(bool start, double width);
    void AddArc(QPointF centre, double radius, double start, double sweep, bool circle);
    void AddQuad(const double* x, const double* y);
    // Adds the entity to the list being read, or to the paper space's; false when it is not kept.
    bool Add(RawEntity e) { return Add(std::move(e), InPaperSpace()); }
    bool Add(RawEntity e, bool paperSpace);
    // Whether the entity read last lies in the paper space of the drawing's own entities.
    bool InPaperSpace() const { return !blocks_.InBlock() && paperSpace_; }
    void DropMTextChunks();
    void AddPending(Pending p);

    SectionReading& reading_;
    BlockReader& blocks_;
    DL_CreationInterface& source_;
    bool pendingPaper_ = false;   // the entity read in parts lies in paper space
    std::size_t dimIndex_ = 0;
    bool paperSpace_ = false;
    std::string mtextChunks_;
    std::vector<StandIn> standIns_;

    Pending pending_ = Pending::None;
    RawEntity pendingEntity_;
    bool skipPolyline_ = false;
    std::vector<std::pair<QPointF, double>> vertices_;
    Widths polylineWidths_;              // POLYLINE: what its vertices take unless they give their own
    bool pendingLight_ = false;          // the polyline read is a LWPOLYLINE
    std::vector<Widths> vertexWidths_;   // by vertex of vertices_, as far as any is given
    RecordGroups record_;
    int splineDegree_ = 3;
    QPointF fitStartTangent_, fitEndTangent_;
    std::vector<QPointF> cps_, fits_;
    std::vector<double> weights_, knots_;
    bool leaderArrow_ = false;
    std::vector<std::vector<QPointF>> loops_;
};

} // namespace cadimage
