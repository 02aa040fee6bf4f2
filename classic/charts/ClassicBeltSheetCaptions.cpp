// The frame, the logarithmic flow and pressure scales, the side scales of outlet velocity and
// dynamic pressure, the tip-speed axis and the captions of the characteristic sheet.
#include "classic/charts/ClassicBeltSheet.h"

#include "output/charts/ChartNumbers.h"
#include "output/charts/RotatedText.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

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

// The captions of the three bands under the plot, centred in the right margin: the text and its
// distance below the plot in text heights, plus two pixels where the band's rule lies above it.
struct BandCaption {
    const char* text;
    double heights;
    int pixels;
};
constexpr std::array<BandCaption, 6> kBandCaptions = {{
    {"Volume", 0.5, 0},
    {"Q*1000(m^3/h)", 1.5, 0},
    {"Dynamic Pressure", 3, 2},
    {"Pd*10(Pa)", 4, 2},
    {"Outlet Velocity", 6, 2},
    {"C(m/s)", 7, 2},
}};
// The last band's captions: they move up together when the lower one would leave the sheet.
constexpr std::size_t kLastBandFirstCaption = 4;

// A scale label: its value, its text, where it runs along its axis (pixels) and whether it is drawn.
struct AxisLabel {
    double value = 0;
    std::string text;
    int from = 0, to = 0;
    bool drawn = false;
};

bool PowerOfTen(double v)
{
    if (!(v > 0))
        return false;
    const double exponent = std::round(std::log10(v));
    return std::abs(v - std::pow(10.0, exponent)) < 1e-9 * v;
}

// Keeps the labels that lie strictly between `low` and `high` and stand at least `gap` pixels apart
// from every label kept before: the powers of ten first, then the others in their order.
void KeepApart(std::vector<AxisLabel>& labels, int low, int high, int gap)
{
    std::vector<const AxisLabel*> kept;
    auto place = [&](AxisLabel& label) {
        if (label.from <= low || label.to >= high)
            return;
        for (const AxisLabel* other : kept)
            if (label.from < other->to + gap && other->from < label.to + gap)
                return;
        label.drawn = true;
        kept.push_back(&label);
    };
    for (AxisLabel& label : labels)
        if (PowerOfTen(label.value))
            place(label);
    for (AxisLabel& label : labels)
        if (!PowerOfTen(label.value))
            place(label);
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
    const BandCaption& lowest = kBandCaptions.back();
    const int overflow =
        std::max(0, Px(B + lowest.heights * h + lowest.pixels) + canvas.TextHeight(lowest.text) - sheetHeight);
    for (std::size_t i = 0; i < kBandCaptions.size(); ++i) {
        const BandCaption& band = kBandCaptions[i];
        const int y = Px(B + band.heights * h + band.pixels) - (i >= kLastBandFirstCaption ? overflow : 0);
        canvas.TextOut(Px(R + (rightMargin - canvas.TextWidth(band.text)) / 2), y, band.text);
    }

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
    canvas.MoveTo(TipSpeedAxisX(), top);
    canvas.LineTo(TipSpeedAxisX(), Px(B));
}

int CBeltDriveDraw::TipSpeedAxisX() const
{
    return Px(sheetWidth - 3.0 * textHeight);
}

void CBeltDriveDraw::FitRightMargin(ChartCanvas& canvas)
{
    // Two pixels either side of the widest caption keep it off the frame and the sheet's edge.
    int widest = 0;
    for (const BandCaption& band : kBandCaptions)
        widest = std::max(widest, canvas.TextWidth(band.text));
    const double fitted = std::max(6.0 * textHeight, widest + 4.0);
    if (fitted < sheetWidth - leftMargin)
        rightMargin = fitted;
}

void CBeltDriveDraw::DrawSideScales(ChartCanvas& canvas)
{
    const double h = textHeight, B = plotBottom;
    const double area = model->OutletArea();
    const int R = Px(sheetWidth - rightMargin);
    const int gap = canvas.TextWidth(" ");
    double lastVelocity = -6;
    int lastMark = 0;
    // The last label drawn on each scale; a label reaching into it or across the frame is left
    // out, and its tick with it.
    int velocityEnd = INT_MIN, dynamicEnd = INT_MIN;
    auto mark = [&](int px, int y0, const std::string& label, int& lastEnd) {
        const int w = canvas.TextWidth(label);
        const int from = px - w / 2;
        if (from <= left || from + w >= R || from < lastEnd + gap)
            return;
        canvas.MoveTo(px, y0);
        canvas.LineTo(px, y0 + 5);
        canvas.TextOut(from, y0 + 5, label);
        lastEnd = from + w;
    };
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    canvas.font.color = Qt::black;
    int budget = kMaxScaleSteps;
    for (double q = qmin; q < qmax && budget > 0; q += 20, --budget) {
        const double v = area > 0 ? 1e6 * q / 3600 / area : 0;
        double x = q, y = pmin;
        SheetTransform(x, y);
        const int px = Px(x);
        if (v > lastVelocity + 4) {
            mark(px, Px(B + 6 * h), platform::FormatFloat("0", v), velocityEnd);
            lastVelocity = v;
        }
        const double d = v * v * 0.6 * 0.1;
        const std::string text = d >= 1 ? platform::FormatFloat("0", d) : platform::FormatFloat("0.0", d);
        for (int i = 0; i < static_cast<int>(kDynamicMarks.size()); ++i)
            if (kDynamicMarks[static_cast<std::size_t>(i)] == text && i > lastMark) {
                mark(px, Px(B + 3 * h), text, dynamicEnd);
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
    std::vector<AxisLabel> labels;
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
        if (label.empty())
            continue;
        const int w = canvas.TextWidth(label);
        labels.push_back({q, label, px - w / 2, px - w / 2 + w});
    }
    // A label stays off the frame's lines at both ends of the plot and apart from its neighbours.
    KeepApart(labels, left, Px(sheetWidth - rightMargin), canvas.TextWidth(" "));
    for (const AxisLabel& label : labels)
        if (label.drawn)
            canvas.TextOut(label.from, B + 6, label.text);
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
    std::vector<AxisLabel> labels;
    for (const ScaleMark& mark : PressureMarks()) {
        double x = qmin, y = mark.value;
        SheetTransform(x, y);
        const int py = Px(y);
        canvas.MoveTo(left - 5, py);
        canvas.LineTo(left, py);
        if (!mark.label.empty()) {
            const int from = py - textHeight / 2;
            labels.push_back({mark.value, mark.label, from, from + canvas.TextHeight(mark.label)});
        }
    }
    // Where the scale crowds (around 1000 Pa on a short sheet), labels that would overlap are left
    // out.
    KeepApart(labels, -1, sheetHeight + 1, 0);
    for (const AxisLabel& label : labels)
        if (label.drawn)
            canvas.TextOut(left - 5 - canvas.TextWidth(label.text), label.from, label.text);
}

} // namespace classic
