#pragma once
// What the library takes from one drawing file. A drawing comes from outside: these bounds keep a
// damaged or hostile file from taking the program's time or memory, yet let through what a CAD
// program writes, however large. What a drawing may cost grows with what its file holds: work with
// the bytes read, memory with the records, so a small file that expands without end (blocks
// inserted into blocks) is refused early while a large plain drawing opens. Each allowance stops
// at an absolute bound. bench/cad_open.cpp measures the largest drawings that open.
#include <cstddef>

namespace cadimage {

// The largest drawing file the library reads.
inline constexpr std::size_t kMaxDrawingFileBytes = 256u * 1024u * 1024u;
// The largest count of vertices, knots or control points one entity may announce.
inline constexpr long kMaxEntityCount = 1000000;
// Blocks inserted into blocks, counting the drawing's own level as none.
inline constexpr int kMaxBlockDepth = 16;

// Text lines a drawing lists for callers that look for a label, at most.
inline constexpr std::size_t kMaxListedTextLines = 1000000;

// A drawing is not expanded: each view draws what it shows of it. Yet a drawing whose blocks,
// placed at every insert, would make more than any view could tell apart is one built to multiply
// (blocks inserted into blocks), and is refused. Its expansion is counted, not made, when it opens.
// Entities its blocks would make, drawn or not, over the whole drawing:
inline constexpr long kFreeEntitiesVisited = 100000000;
inline constexpr long kEntitiesVisitedPerByte = 256;
inline constexpr long kMaxEntitiesVisited = 10000000000000L;
// Cells of inserts over all levels (a plain insert is one cell, an array rows x columns):
inline constexpr long kFreeInsertCells = 10000000;
inline constexpr long kInsertCellsPerByte = 64;
inline constexpr long kMaxInsertCells = 1000000000000L;
// Steps of work while a drawing is read and expanded: an item read (a vertex, a knot, a dash), a
// point computed on a curve or placed by an insert, a step along a linetype's pattern, a line of
// text placed. Memory bounds what is kept; this bounds what is done and not kept (gaps of a
// linetype, points that fall outside every bound, entities left out), so it follows the bytes read.
inline constexpr long long kFreeWorkSteps = 8000000;
inline constexpr long long kWorkStepsPerByte = 8;
inline constexpr long long kMaxWorkSteps = 2000000000;
// Memory of one drawing (its raw entities and the primitives it is drawn from): any drawing may
// take the first, and each record of its file (an entity, a table entry: what starts at a group
// code 0) adds more.
inline constexpr std::size_t kFreeDrawingMemory = 32u * 1024u * 1024u;
inline constexpr std::size_t kDrawingMemoryPerRecord = 4096;
inline constexpr std::size_t kMaxDrawingMemory = 512u * 1024u * 1024u;

// What the reader holds while it reads one record of items (a hatch's boundaries, a spline's
// control points), before the record is handed over: bytes per item, near enough to bound it.
inline constexpr std::size_t kReaderBytesPerHatchPair = 64;
inline constexpr std::size_t kReaderBytesPerItem = 32;

// The longest value line the DXF reader takes; longer values (texts, names) are handed to it
// aside (DxfScan.h).
inline constexpr std::size_t kReaderLineRoom = 1000;

// The largest coordinate a drawing may reach once its blocks are placed: its extents, and their
// width and height, stay within the range of a float, in which programs measure and paint it.
inline constexpr double kMaxDrawingCoordinate = 1e38;

// Angles of arcs and elliptic arcs: a thousand turns either way. Beyond that a number no longer
// says where an arc starts to within a degree, and the file is taken as damaged.
inline constexpr double kMaxArcDegrees = 360000.0;
inline constexpr double kMaxArcRadians = 2000.0 * 3.14159265358979323846;

} // namespace cadimage
