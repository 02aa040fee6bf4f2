// The annotation layer of the belt-driven fan sheet: title, twin remark, captions of the axes, the
// bands and the fan-law lines, and the outlet dynamic-pressure and velocity scales under the chart.
// Positions here are taken to the nearest pixel (the sheet's line work cuts toward zero instead).
#include "output/charts/BeltSheet.h"

#include "output/charts/ChartNumbers.h"
#include "output/charts/RotatedText.h"
#include "selection/Cal_kernel.h"
#include "platform/base/Numbers.h"

#include <cmath>

namespace {

using charts::RoundPx;

// Outlet velocities (m/s) that may be labelled on the C scale. Each value is labelled at most once
// and in table order, because a match must have a higher index than the last label placed.
constexpr double kVelocities[] = {1, 2, 5, 10, 20, 30, 40, 50, 60, 80, 90, 100, 120, 150, 160, 180, 200};
constexpr double kDynamicPressures[] = {0.1, 0.2, 0.5, 1,   2,   5,   10,  20,  50,  60,  80,  100, 110, 120, 150,
                                        160, 180, 200, 220, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700};
constexpr int kVelocityCount = sizeof(kVelocities) / sizeof(kVelocities[0]);
constexpr int kDynamicPressureCount = sizeof(kDynamicPressures) / sizeof(kDynamicPressures[0]);
// Bounds the whole-flow loop below, so a very wide flow range still ends after a fixed number of
// steps.
constexpr long kMaxScaleSteps = 5000000;

const QColor kPowerCaption(18, 158, 56);
const QColor kNoiseCaption(83, 79, 82);

} // namespace

// The title is drawn 4 points larger, centred over the width right of the left margin. A twin fan
// lifts it above the top margin to leave room for the remark at 2.5 text heights. The font size is
// restored before the remark is drawn.
void CBeltDriveDraw::DrawTitle(ChartCanvas& canvas)
{
    const int tA = canvas.TextHeight("A");
    canvas.pen.color = Qt::black;
    canvas.font.size += 4;
    const QSize size = canvas.TextExtent(title);
    const double x = leftMargin + (sheetWidth - leftMargin - size.width()) / 2;
    const double y = doubleFan ? topMargin - 3 * tA - size.height() : topMargin / 2 - tA;
    canvas.TextOut(RoundPx(x), RoundPx(y), title);
    canvas.font.size -= 4;
    if (doubleFan) {
        const std::string remark =
            platform::Sprintf("(Curve of single fan,corresponding to the twin:%s)", title.c_str());
        const int w = canvas.TextWidth(remark);
        canvas.TextOut(RoundPx(leftMargin + (sheetWidth - leftMargin - w) / 2), RoundPx(topMargin - (5 * textHeight / 2)),
                       remark);
    }
}

void CBeltDriveDraw::DrawCaptionsAndScales(ChartCanvas& canvas)
{
    const int t = textHeight;
    const int y0 = RoundPx(yOrigin);
    DrawTitle(canvas);

    // Axis captions are centred in the right margin: the flow axis at the origin, then the
    // dynamic-pressure and velocity bands that begin 2 and 4 text heights below it.
    for (auto [text, dy] : {std::pair<const char*, int>{"V*1k(m3/h)", 2}, {"Pd*10(Pa)", 2 * t + 2}, {"C(m/s)", 4 * t + 2}}) {
        const int w = canvas.TextWidth(text);
        canvas.TextOut(RoundPx((rightMargin - w) / 2 + sheetWidth - rightMargin), y0 + dy, text);
    }
    DrawRotatedText("Pt(Pa)", RoundPx(leftMargin / 3), RoundPx(topMargin - 1), canvas, 900);
    // The caption ends 4 pixels left of the first efficiency line's top. It is drawn only when
    // rendering recorded that position.
    if (firstEfficiencyTopSet_) {
        const std::string caption = "Total Efficiency(%)";
        canvas.TextOut(firstEfficiencyTop - canvas.TextWidth(caption) - 4, RoundPx(topMargin - t - 2), caption);
    }
    if (slopeUsable) {
        canvas.font.color = kPowerCaption;
        const int x1 = RoundPx(2 * t + leftMargin);
        // The power caption's height follows the fan-law direction (slopeAngle) from the first
        // reference point. Both power and noise captions are turned by captionAngle, given in
        // tenths of a degree.
        const int y1 = RoundPx(std::tan(slopeAngle) * (firstReferenceX - 3 * t - x1) + firstReferenceY);
        DrawRotatedText("SPower(kW)", x1 - t / 2, y1 - t / 2, canvas, captionAngle * 10);
        if (lastEfficiencyImageSet_) {
            canvas.font.color = kNoiseCaption;
            DrawRotatedText(noiseIsSoundPower == 1 ? "LwiA[dB(A)]" : "[dB(A)]", RoundPx(2 * t + lastEfficiencyImageX),
                            RoundPx(lastEfficiencyImageY), canvas, captionAngle * 10);
        }
    }
    canvas.font.color = Qt::black;
    DrawRotatedText("Speed n(r/min)", RoundPx(sheetWidth - rightMargin / 2 + t / 2), RoundPx(yOrigin - 3), canvas, 900);

    // The default pen is used for the band separators and ticks; the captions above only changed
    // the font colour.
    canvas.pen = CanvasPen{};
    const int left = RoundPx(leftMargin);
    canvas.MoveTo(left, y0 + 2 * t);
    canvas.LineTo(sheetWidth, y0 + 2 * t);
    canvas.MoveTo(left, y0 + 4 * t);
    canvas.LineTo(sheetWidth, y0 + 4 * t);

    // The scales: every whole flow across the axis; each table value is labelled once, in order, at
    // the first flow past the previous label where it matches.
    struct Scale {
        int nextX;
        int lastIndex;
    } velocity{left, -1}, dynamic{left, -1};
    // The factor takes the outlet area from mm2 to m2 and folds in 3600, so a flow in m3/h divided
    // by it gives m/s. For example, 500000 mm2 gives 1800, and 18000 m3/h gives 10 m/s.
    const double area = model.outletArea * 3600 * 1e-6;
    // Draws the tick and label only when the whole label lies strictly inside the plot. Even when
    // it is skipped, the scale's next free x and last index move on, so that value is not tried
    // again.
    auto place = [&](Scale& scale, int index, const std::string& label, double x, int band) {
        const int w = canvas.TextWidth(label);
        if (plotLeft < RoundPx(x - w / 2.0) && RoundPx(x + w / 2.0) < plotRight) {
            canvas.MoveTo(RoundPx(x), y0 + band);
            canvas.LineTo(RoundPx(x), y0 + band + 5);
            canvas.TextOut(RoundPx(x - w / 2.0), y0 + band + 5, label);
        }
        scale.nextX = RoundPx(x + w + 4);
        scale.lastIndex = index;
    };
    long n = 0;
    // Flow steps by one unit. ToPixel gets a placeholder pressure of 1 because only the mapped x
    // is used.
    for (double q = flowMin; q < flowMax && n < kMaxScaleSteps; q += 1, ++n) {
        double x = q, unused = 1;
        ToPixel(x, unused);
        // Skips the table lookups while neither scale has room for another label.
        if (x <= velocity.nextX && x <= dynamic.nextX)
            continue;
        const double v = q / area;
        if (x > velocity.nextX) {
            const int i = FindTableIndex(kVelocities, kVelocityCount, v, 0.1);
            if (i >= 0 && i > velocity.lastIndex)
                place(velocity, i, FormatValueTemplate(kVelocities[i], "", 1), x, 4 * t);
        }
        if (x > dynamic.nextX) {
            // Dynamic pressure uses the density of the call: 10 m/s at 1.2 kg/m3 gives 60 Pa. With
            // a 0.01 tolerance it matches the table's 60.
            const double pd = 0.5 * density * v * v;
            const int i = FindTableIndex(kDynamicPressures, kDynamicPressureCount, pd, 0.01);
            if (i >= 0 && i > dynamic.lastIndex)
                place(dynamic, i, FormatValueTemplate(kDynamicPressures[i] * 0.1, "", 1), x, 2 * t);
        }
    }
}
