#pragma once
// The bytes a test program holds through operator new and in the XML trees pugixml builds, and
// the most it held since the last ResetPeak(); and the blocks and bytes each thread has taken: the
// global allocation functions of the program and pugixml's are replaced to count them. What other C
// libraries take with malloc is not counted. Linked into the test programs that measure with it.
#include <cstddef>

namespace heap_tally {

std::size_t Held();
std::size_t Peak();
void ResetPeak();

// What the calling thread has taken since it started, however much of it was given back.
struct Taken {
    std::size_t blocks = 0;
    std::size_t bytes = 0;

    Taken operator-(const Taken& before) const { return {blocks - before.blocks, bytes - before.bytes}; }
};
Taken TakenByThisThread();

} // namespace heap_tally
