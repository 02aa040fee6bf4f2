/*
 * Reads the scanned pairs of a DXF into the model. dxflib parses the pairs and calls back into
 * ModelReader, which hands each report to the reader of its section. The pair feed also shows the
 * reader every record's raw pairs, so the BLOCK_RECORD, LAYOUT and entity readers see codes dxflib
 * does not report. All section readers share one SectionReading, which holds the model, the scan,
 * the budget and the feed. After the feed, Finish closes what is still open, moves paper space
 * entities into their block and orders the layouts; ReadModel then trims the entity lists.
 */
#include "platform/cad/DxfModelReader.h"

#include "platform/cad/DxfBlockReader.h"
#include "platform/cad/DxfEntityReader.h"
#include "platform/cad/DxfHeaderReader.h"
#include "platform/cad/DxfObjectReader.h"
#include "platform/cad/DxfPairFeed.h"
#include "platform/cad/DxfSectionReading.h"
#include "platform/cad/DxfTableReader.h"

#include <dl_creationadapter.h>

#include <iterator>

namespace cadimage {

namespace {

// What dxflib reports, handed to the reader of the section it belongs to, with the pairs it reads
// them from for what it does not report.
class ModelReader : public DL_CreationAdapter, public DxfPairWatcher {
public:
    // Members are built in their declared order: reading_ first, since every reader takes it, and
    // blocks_ before entities_, which is handed it.
    ModelReader(Model& model, const ScannedDxf& scanned, DrawingBudget& budget, DxfPairFeed& feed)
        : reading_(model, scanned, budget, feed), header_(reading_), tables_(reading_), blocks_(reading_),
          entities_(reading_, blocks_, *this), objects_(reading_)
    {
    }

    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        header_.SetString(key, value);
    }
    void setVariableInt(const std::string& key, int value, int) override { header_.SetInt(key, value); }
    void setVariableDouble(const std::string& key, double value, int) override { header_.SetDouble(key, value); }

    // Only the table and entity readers are told of a section's end, tables first.
    void endSection() override
    {
        tables_.EndSection();
        entities_.EndSection();
    }

    void addLayer(const DL_LayerData& d) override { tables_.AddLayer(d, getAttributes()); }
    void addLinetypeDash(double length) override { tables_.AddLinetypeDash(length); }
    void addLinetype(const DL_LinetypeData& d) override { tables_.AddLinetype(d); }
    void addTextStyle(const DL_StyleData& d) override { tables_.AddTextStyle(d); }

    void addBlock(const DL_BlockData& d) override
    {
        // A block defined again replaces what it held, and what stood in for its dimensions.
        if (const std::int32_t block = blocks_.Begin(d); block >= 0)
            entities_.ForgetStandIns(block);
    }
    void endBlock() override { blocks_.End(); }

    void addPoint(const DL_PointData& d) override { entities_.AddPoint(d); }
    void addLine(const DL_LineData& d) override { entities_.AddLine(d); }
    void addArc(const DL_ArcData& d) override { entities_.AddArc(d); }
    void addCircle(const DL_CircleData& d) override { entities_.AddCircle(d); }
    void addEllipse(const DL_EllipseData& d) override { entities_.AddEllipse(d); }
    void addPolyline(const DL_PolylineData& d) override { entities_.AddPolyline(d); }
    void addVertex(const DL_VertexData& d) override { entities_.AddVertex(d); }
    void addSpline(const DL_SplineData& d) override { entities_.AddSpline(d); }
    void addControlPoint(const DL_ControlPointData& d) override { entities_.AddControlPoint(reading_.feed().ControlPoint(d)); }
    void addFitPoint(const DL_FitPointData& d) override { entities_.AddFitPoint(reading_.feed().FitPoint(d)); }
    void addKnot(const DL_KnotData& d) override { entities_.AddKnot(reading_.feed().Knot(d)); }
    void addLeader(const DL_LeaderData& d) override { entities_.AddLeader(d); }
    void addLeaderVertex(const DL_LeaderVertexData& d) override { entities_.AddLeaderVertex(d); }
    void addHatch(const DL_HatchData& d) override { entities_.AddHatch(d); }
    void addHatchLoop(const DL_HatchLoopData&) override { entities_.AddHatchLoop(); }
    void addHatchEdge(const DL_HatchEdgeData& d) override { entities_.AddHatchEdge(d); }
    // Both an entity's end and a sequence's end finish whatever entity is pending; Finish does the
    // same once more for the last one.
    void endEntity() override { entities_.FinishPending(); }
    void endSequence() override { entities_.FinishPending(); }
    void addSolid(const DL_SolidData& d) override { entities_.AddSolid(d); }
    void addTrace(const DL_TraceData& d) override { entities_.AddTrace(d); }
    void add3dFace(const DL_3dFaceData& d) override { entities_.Add3dFace(d); }
    void addText(const DL_TextData& d) override { entities_.AddText(d, false); }
    void addAttribute(const DL_AttributeData& d) override { entities_.AddText(d, true); }
    void addMTextChunk(const std::string& text) override { entities_.AddMTextChunk(text); }
    void addMText(const DL_MTextData& d) override { entities_.AddMText(d); }
    void addInsert(const DL_InsertData& d) override { entities_.AddInsert(d); }
    // Every kind of dimension is taken from its common data only; the data particular to each kind
    // is not used.
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override { entities_.AddDimension(d); }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override { entities_.AddDimension(d); }
    void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData&) override { entities_.AddDimension(d); }
    void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData&) override
    {
        entities_.AddDimension(d);
    }
    void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData&) override { entities_.AddDimension(d); }
    void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData&) override
    {
        entities_.AddDimension(d);
    }
    void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData&) override { entities_.AddDimension(d); }

    // Called as each record starts, with its type. The table and object records still open are
    // ended first, so a LAYOUT is kept only once the next record begins. Every record is offered
    // to the entity reader, but BLOCK_RECORD and LAYOUT are watched whatever it answers, and their
    // pairs go to their own readers instead.
    bool Record(std::string_view value) override
    {
        tables_.EndRecord();
        objects_.EndRecord();
        const std::string_view type = SectionReading::Trimmed(value);
        const bool entityWatched = entities_.StartRecord(type);
        watched_ = Watched::Entity;
        if (type == "BLOCK_RECORD") {
            watched_ = Watched::BlockRecord;
            tables_.StartBlockRecord();
            return true;
        }
        if (type == "LAYOUT") {
            watched_ = Watched::Layout;
            objects_.StartLayout();
            return true;
        }
        return entityWatched;
    }

    // Each pair goes to exactly one reader, the one Record chose for the current record.
    void Pair(int code, std::string_view value) override
    {
        switch (watched_) {
        case Watched::BlockRecord: tables_.WatchBlockRecord(code, value); break;
        case Watched::Layout: objects_.WatchLayout(code, value); break;
        case Watched::Entity: entities_.WatchPair(code, value); break;
        }
    }

    // Once the file is read: the entity read last, what stands in for dimensions without blocks,
    // and the paper space of the drawing's own entities, which is a block of a layout.
    void Finish()
    {
        // The order matters. The last entity is finished before dimension texts are placed. The
        // last table and LAYOUT records are ended so they count. Paper space is moved into its
        // block, interning the *PAPER_SPACE name, before OrderLayouts looks that name up.
        entities_.FinishPending();
        entities_.PlaceDimensionTexts();
        tables_.EndRecord();
        objects_.EndRecord();
        KeepPaperSpace();
        objects_.OrderLayouts(tables_, blocks_);
    }

private:
    // The pairs of which record are watched.
    enum class Watched { Entity, BlockRecord, Layout };

    // Appends the paper space entities gathered from the ENTITIES section to the *PAPER_SPACE
    // block. Nothing moves when there are none, the budget is already passed, the name is not
    // interned or the block's list cannot grow; in those cases they stay in paperEntities.
    void KeepPaperSpace()
    {
        Model& m = reading_.model();
        std::vector<RawEntity>& paper = m.paperEntities;
        if (paper.empty() || reading_.budget().Exceeded())
            return;
        const std::int32_t index = reading_.InternedName("*PAPER_SPACE", &Model::BlockIndex);
        if (index < 0)
            return;
        Block& block = m.blocks[static_cast<std::size_t>(index)];
        if (!ResizeEntityList(block.entities, block.entities.size() + paper.size(), reading_.budget()))
            return;
        std::move(paper.begin(), paper.end(), std::back_inserter(block.entities));
        block.defined = true;
        // The budget gets back what paper's buffer held, and swapping with an empty vector frees
        // that buffer, which clear would leave allocated.
        reading_.budget().ReleaseMemory(BufferBytes(paper));
        std::vector<RawEntity>().swap(paper);
    }

    SectionReading reading_;
    HeaderReader header_;
    TableReader tables_;
    BlockReader blocks_;
    EntityReader entities_;
    ObjectReader objects_;
    Watched watched_ = Watched::Entity;
};

} // namespace

bool ReadModel(ScannedDxf& scanned, Model& model, DrawingBudget& budget, platform::UserText& error)
{
    // The drawing's own list is made as large as its shapes at once where that fits: grown by
    // doubling, a list of many small shapes is moved and its memory touched anew at every step,
    // which costs more than reading them.
    const std::size_t expected = scanned.modelShapeRecords;
    // Presizing is skipped when the whole list would not fit the memory bound; the list then grows
    // as entities are read.
    if (expected > 0 && budget.MemoryFits(HeapBytes(expected * sizeof(RawEntity))))
        ResizeEntityList(model.entities, expected, budget);
    DxfPairFeed feed;
    ModelReader reader(model, scanned, budget, feed);
    feed.Watch(&reader);
    const bool read = feed.Feed(scanned.pairs, reader);
    // Swapping with an empty string frees the pairs' memory on failure and success alike.
    std::string().swap(scanned.pairs);
    if (!read) {
        error = platform::UserText("DXF 读取器无法读取文件，文件已损坏。");
        return false;
    }
    reader.Finish();
    // The lists of entities keep no more room than they fill.
    bool fitted = ResizeEntityList(model.entities, 0, budget);
    // The loop stops at the first list that fails to trim. The result then rests on the budget
    // alone, so a failed trim with the budget not passed still returns true.
    for (std::size_t b = 0; b < model.blocks.size() && fitted; ++b)
        fitted = ResizeEntityList(model.blocks[b].entities, 0, budget);
    // A budget passed anywhere in reading fails the read with the budget's own reason, even when
    // the feed succeeded.
    if (budget.Exceeded()) {
        error = budget.Reason();
        return false;
    }
    return true;
}

} // namespace cadimage
