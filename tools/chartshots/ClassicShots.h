#pragma once
#include <string>

namespace chartshots {

// Renders Norvo's charts of every model of the classic catalogue in the program folder to PNG
// files in `folder`; returns the number of failed charts and counts the charts in `total`.
int RenderClassicCatalogue(const std::string& programFolder, const std::string& folder, int& total);

} // namespace chartshots
