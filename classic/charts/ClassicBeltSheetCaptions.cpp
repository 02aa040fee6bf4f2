// The frame, the logarithmic flow and pressure scales, the side scales of outlet velocity and
// dynamic pressure, the tip-speed axis and the captions of the characteristic sheet.
#include "classic/charts/ClassicBeltSheet.h"

#include "output/charts/ChartNumbers.h"
#include "output/charts/RotatedText.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace classic {

namespace {

const QColor kPowerColour(121, 121, 255);

// Dynamic-pressure values marked under the plot, in rising order.
constexpr std::array<std::string_view, 9> kDynamicMarks = {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50"};

constexpr int kMaxScaleSteps = 10000000;

int Px(double v)
{
    return charts::TruncPx(v);
}

// True when every digit of the text from position `from` (0-based) to `to` is '0'.
bool DigitsZero(const std::string& digits, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i <= to && i < digits.size(); ++i)
        if (digits[i] != '0')
            return false;
    return true;
}

} // namespace

bool FlowTickKept(double q)
{
    const std::string digits = platform::IntToStr(static_cast<long long>(q));
    if (q > 1000 && q < 10000 && !DigitsZero(digits, 1, 1))
        return false;
    if (q > 10000 && !DigitsZero(digits, 1, 2))
        return false;
    return true;
}

bool PressureTickKept(double p)
{
    const std::string digits = platform::IntToStr(static_cast<long long>(p));
    if (p > 100 && p < 1000 && !DigitsZero(digits, 1, 2))
        return false;
    if (p > 1000 && p < 10000 && !DigitsZero(digits, 1, 3))
        return false;
    if (p > 10000 && !DigitsZero(digits, 1, 4))
        return false;
    return true;
}

void CBeltDriveDraw::DrawCaptions(ChartCanvas& canvas)
{
    const double h = textHeight;
    const int W = sheetWidth;
    const double B = plotBottom;
    canvas.brush.style = BrushStyle::Clear;
    canvas.font.color = Qt::black;

    const int h0 = canvas.TextHeight("可");
    const int defaultSize = canvas.font.size;
    canvas.font.size = defaultSize + 4;
    const QSize title = canvas.TextExtent(caption);
    const int titleY = Twin() ? Px(topMargin - 3 * h0 - title.height()) : Px(topMargin / 2 - h0);
    canvas.TextOut(Px(leftMargin + (W - leftMargin - title.width()) / 2), titleY, caption);
    canvas.font.size = defaultSize;
    if (Twin()) {
        const std::string note =
            platform::Sprintf("(Curve of single fan,corresponding to the twin:%s)", caption.c_str());
        canvas.TextOut(Px(leftMargin + (W - leftMargin - canvas.TextWidth(note)) / 2), Px(topMargin - (5 * h) / 2),
                       note);
    }

    const double R = W - rightMargin;
    const std::pair<const char*, double> rightCaptions[] = {
        {"Volume", B + h / 2},           {"Q*1000(m^3/h)", B + (3 * h) / 2}, {"Dynamic Pressure", B + 3 * h + 2},
        {"Pd*10(Pa)", B + 4 * h + 2},    {"Outlet Velocity", B + 6 * h + 2}, {"C(m/s)", B + 7 * h + 2},
    };
    for (const auto& [text, y] : rightCaptions)
        canvas.TextOut(Px(R + (rightMargin - canvas.TextWidth(text)) / 2), Px(y), text);

    DrawRotatedText("pt(Pa)", Px(leftMargin / 3), Px(topMargin - 1), canvas, 900, 10);
    if (axesUsable) {
        const std::string eff = "Total Efficiency(%)";
        canvas.TextOut(firstEfficiencyTopX - 4 - canvas.TextWidth(eff), Px(topMargin - h), eff);

        const double angle = affinityDegrees * 10;
        canvas.font.color = kPowerColour;
        const int X = Px(leftMargin + 2 * h);
        const int Y = Px(std::tan(affinityAngle) * (firstSampleX - 3 * h - X) + firstSampleY);
        DrawRotatedText("Inner Power", X, Y, canvas, angle, 10);
        DrawRotatedText("Nino(kW)", Px(X - h), Y, canvas, angle, 10);

        canvas.font.color = Qt::red;
        const char* level = series && series->NoiseKind == 1 ? "Sound Power Level LwiA" : "Sound Pressure Level";
        DrawRotatedText(level, Px(lastLevelLowX + 2 * h), Px(lastLevelLowY), canvas, angle, 10);
        DrawRotatedText("[dB(A)]", Px(lastLevelLowX + 3 * h), Px(lastLevelLowY), canvas, angle, 10);
        canvas.font.color = Qt::black;
    }
    DrawRotatedText("Speed n(r/min)", Px(W - 3 * h - 1.2 * h), Px(B - 3), canvas, 900, 10);
    DrawRotatedText("Circular Speed U2(m/s)", Px(W - 1.2 * h), Px(B - 3), canvas, 900, 10);

    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    canvas.MoveTo(left, Px(B + 3 * h));
    canvas.LineTo(W, Px(B + 3 * h));
    canvas.MoveTo(left, Px(B + 6 * h));
    canvas.LineTo(W, Px(B + 6 * h));
    canvas.MoveTo(Px(W - 3 * h), top);
    canvas.LineTo(Px(W - 3 * h), Px(B));
}

void CBeltDriveDraw::DrawSideScales(ChartCanvas& canvas)
{
    const double h = textHeight, B = plotBottom;
    const double area = model->OutletArea();
    double lastVelocity = -6;
    int lastMark = 0;
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    canvas.font.color = Qt::black;
    int budget = kMaxScaleSteps;
    for (double q = qmin; q < qmax && budget > 0; q += 20, --budget) {
        const double v = area > 0 ? 1e6 * q / 3600 / area : 0;
        double x = q, y = pmin;
        SheetTransform(x, y);
        const int px = Px(x);
        if (v > lastVelocity + 4) {
            const int y0 = Px(B + 6 * h);
            canvas.MoveTo(px, y0);
            canvas.LineTo(px, y0 + 5);
            const std::string label = platform::FormatFloat("0", v);
            canvas.TextOut(px - canvas.TextWidth(label) / 2, y0 + 5, label);
            lastVelocity = v;
        }
        const double d = v * v * 0.6 * 0.1;
        const std::string text = d >= 1 ? platform::FormatFloat("0", d) : platform::FormatFloat("0.0", d);
        for (int i = 0; i < static_cast<int>(kDynamicMarks.size()); ++i)
            if (kDynamicMarks[static_cast<std::size_t>(i)] == text && i > lastMark) {
                const int y0 = Px(B + 3 * h);
                canvas.MoveTo(px, y0);
                canvas.LineTo(px, y0 + 5);
                canvas.TextOut(px - canvas.TextWidth(text) / 2, y0 + 5, text);
                lastMark = i;
            }
    }
}

void CBeltDriveDraw::DrawFrame(ChartCanvas& canvas)
{
    canvas.brush.style = BrushStyle::Clear;
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    const int B = Px(plotBottom), R = Px(sheetWidth - rightMargin);
    canvas.MoveTo(left, B);
    canvas.LineTo(sheetWidth, B);
    canvas.MoveTo(left, sheetHeight);
    canvas.LineTo(left, 0);
    canvas.MoveTo(0, top);
    canvas.LineTo(sheetWidth, top);
    canvas.MoveTo(R, top);
    canvas.LineTo(R, sheetHeight);
}

void CBeltDriveDraw::DrawFlowScale(ChartCanvas& canvas)
{
    const int B = Px(plotBottom);
    bool labelNext = true; // below 1000 every other tick is labelled, the first one included
    int budget = kMaxScaleSteps;
    for (double q = std::trunc(qmin * 0.01) * 100 + 100; q < qmax && budget > 0; q += 100, --budget) {
        if (!FlowTickKept(q))
            continue;
        double x = q, y = pmin;
        SheetTransform(x, y);
        const int px = Px(x);
        canvas.MoveTo(px, B);
        canvas.LineTo(px, B + 5);
        std::string label;
        if (q >= 1000) {
            label = platform::FormatFloat("0", q / 1000);
        } else {
            if (labelNext)
                label = platform::FormatFloat("0.0", q / 1000);
            labelNext = !labelNext;
        }
        if (!label.empty())
            canvas.TextOut(px - canvas.TextWidth(label) / 2, B + 6, label);
    }
}

std::vector<ScaleMark> CBeltDriveDraw::PressureMarks() const
{
    std::vector<ScaleMark> marks;
    bool labelNext = true; // above 500 every other tick is labelled, the first one included
    int budget = kMaxScaleSteps;
    for (double p = std::trunc(pmin * 0.1) * 10 + 10; p < pmax && budget > 0; p += 10, --budget) {
        if (!PressureTickKept(p))
            continue;
        bool labelled = true;
        if (p > 500) {
            labelled = labelNext;
            labelNext = !labelNext;
        }
        marks.push_back({p, labelled ? platform::FormatFloat("0", p) : std::string()});
    }
    return marks;
}

void CBeltDriveDraw::FitLeftMargin(ChartCanvas& canvas)
{
    // A label ends 5 pixels left of the plot; two more keep it off the sheet's edge.
    int widest = 0;
    for (const ScaleMark& mark : PressureMarks())
        if (!mark.label.empty())
            widest = std::max(widest, canvas.TextWidth(mark.label));
    const double fitted = std::max(2.0 * textHeight, widest + 7.0);
    if (fitted == leftMargin || fitted >= sheetWidth - rightMargin)
        return; // the labels fit, or there is no room for a plot beside them
    leftMargin = fitted;
    left = charts::TruncInt(leftMargin);
    SetSheetScale();
}

void CBeltDriveDraw::DrawPressureScale(ChartCanvas& canvas)
{
    for (const ScaleMark& mark : PressureMarks()) {
        double x = qmin, y = mark.value;
        SheetTransform(x, y);
        const int py = Px(y);
        canvas.MoveTo(left - 5, py);
        canvas.LineTo(left, py);
        if (!mark.label.empty())
            canvas.TextOut(left - 5 - canvas.TextWidth(mark.label), py - textHeight / 2, mark.label);
    }
}

} // namespace classic
