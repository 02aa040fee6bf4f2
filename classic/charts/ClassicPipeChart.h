#pragma once
// Norvo's pipe fan chart: pressure over flow for one pipe (in-line) fan model, the curve of each
// voltage variant labelled with its voltage text (or only the selected one), up to two marked
// points and the operating point with guide lines and the system curve through it.
#include "classic/catalogue/ParaData.h"
#include "output/charts/Canvas.h"
#include "output/charts/LinearChart.h"

#include <optional>
#include <string>

namespace classic {

class CPipeDrawBuf : public LinearChartLayout {
public:
    CPipeDrawBuf() = default;
    CPipeDrawBuf(const CPipeDrawBuf&) = delete;
    CPipeDrawBuf& operator=(const CPipeDrawBuf&) = delete;

    CFanSeries_Pipe* series = nullptr;
    CFanModel_Pipe* model = nullptr;
    CVoltage_Pipe* variant = nullptr;
    bool onlySelected = false;
};

// The process-wide layout of the last pipe chart.
CPipeDrawBuf& PipeDrawBuf();

// Draws the chart on the canvas; a flow of -1 marks a point as absent. With reload the fan is
// looked up and the layout recomputed (false when it is not found: nothing drawn); without it the
// stored layout is painted again. A null caption gives "series-model".
bool DrawPipeFanChart(const std::string& seriesCode, const std::string& modelName, const std::string& voltageText,
                      const std::optional<std::string>& caption, ChartCanvas& canvas, int width, int height,
                      double point1Flow, double point1Pressure, double point2Flow, double point2Pressure,
                      double opFlow, double opPressure, bool reload, bool onlySelected,
                      CParaData& catalogue = TheParaData());

} // namespace classic
