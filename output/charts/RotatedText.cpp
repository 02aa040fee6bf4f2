#include "output/charts/RotatedText.h"

#include <cmath>

void DrawRotatedText(const std::string& text, int x, int y, ChartCanvas& canvas, double angle, int size)
{
    const CanvasFont saved = canvas.font;
    canvas.brush.style = BrushStyle::Clear;
    canvas.font.size = size;
    canvas.font.name = "Arial";
    // The angle is taken whole, as a font's escapement is.
    const double whole = std::isfinite(angle) ? std::trunc(angle) : 0.0;
    canvas.TextOutRotated(x, y, text, static_cast<int>(std::fmod(whole, 3600.0)));
    canvas.font = saved;
}
