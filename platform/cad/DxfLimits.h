#pragma once
// What the library takes from one drawing file. A drawing comes from outside: these bounds keep a
// damaged or hostile file from taking the program's time or memory.
#include <cstddef>

namespace cadimage {

// The largest drawing file the library reads.
inline constexpr std::size_t kMaxDrawingFileBytes = 256u * 1024u * 1024u;
// The largest count of vertices, knots or control points one entity may announce.
inline constexpr long kMaxEntityCount = 1000000;
// Blocks inserted into blocks: deeper nesting is not drawn.
inline constexpr int kMaxBlockDepth = 16;
// Primitives of one drawing, and entities of one block or of the drawing itself.
inline constexpr std::size_t kMaxPrimitives = 2000000;
// Cells of one array insert.
inline constexpr int kMaxArrayCells = 10000;

} // namespace cadimage
