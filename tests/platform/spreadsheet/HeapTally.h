#pragma once
// The bytes this test program holds through operator new and in the XML trees pugixml builds, and
// the most it held since the last ResetPeak(): the global allocation functions of the program and
// pugixml's are replaced to count them. What other C libraries take with malloc is not counted.
#include <cstddef>

namespace heap_tally {

std::size_t Held();
std::size_t Peak();
void ResetPeak();

} // namespace heap_tally
