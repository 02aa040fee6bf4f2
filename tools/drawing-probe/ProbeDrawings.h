#pragma once
// The drawings the probe measures: those that crashed the library, those whose picture came out
// short, those whose paint cost seconds, and ordinary ones, each with what shows it whole.
#include <functional>
#include <string>
#include <vector>

namespace probe {

// How a picture is checked whole: every red line of the grid after the curves, the red diagonal
// after the short lines, every one of the small inserts inked; otherwise only its ink is counted.
enum class Whole { Ink, Grid, Diagonal, Inserts };

struct ProbeDrawing {
    std::string stem;  // the file's name without ".dxf"
    std::string name;
    std::function<std::string()> text;
    Whole whole = Whole::Ink;
};

std::vector<ProbeDrawing> ProbeDrawings();

} // namespace probe
