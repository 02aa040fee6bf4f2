#pragma once
// What the library takes from one drawing file. A drawing comes from outside: these bounds keep a
// damaged or hostile file from taking the program's time or memory. A drawing that passes them
// opens in a fraction of a second (bench/cad_open.cpp measures the largest ones); one that does not
// fails to open with the reason.
#include <cstddef>

namespace cadimage {

// The largest drawing file the library reads.
inline constexpr std::size_t kMaxDrawingFileBytes = 8u * 1024u * 1024u;
// The largest count of vertices, knots or control points one entity may announce.
inline constexpr long kMaxEntityCount = 1000000;
// Blocks inserted into blocks, counting the drawing's own level as none.
inline constexpr int kMaxBlockDepth = 16;
// Entities looked at while blocks are expanded, drawn or not, over the whole drawing.
inline constexpr long kMaxEntitiesVisited = 1000000;
// Cells of inserts expanded over all levels (a plain insert is one cell, an array rows x columns).
inline constexpr long kMaxInsertCells = 200000;
// Memory of one drawing: its raw entities and the primitives it is drawn from.
inline constexpr std::size_t kMaxDrawingMemory = 16u * 1024u * 1024u;
// Angles of arcs and elliptic arcs: a thousand turns either way. Beyond that a number no longer
// says where an arc starts to within a degree, and the file is taken as damaged.
inline constexpr double kMaxArcDegrees = 360000.0;
inline constexpr double kMaxArcRadians = 2000.0 * 3.14159265358979323846;

} // namespace cadimage
