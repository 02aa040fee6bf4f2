// The line families of the characteristic sheet: shading beyond the top speed, lines of equal
// power, noise and efficiency, and the pressure curves at the listed speeds with the tip-speed marks.
#include "classic/charts/ClassicBeltSheet.h"

#include "output/charts/ChartNumbers.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace classic {

namespace {

const QColor kShadeColour(255, 221, 221);
const QColor kPowerColour(121, 121, 255);
const QColor kEfficiencyColour(130, 130, 130);

constexpr double kPowerTable[] = {0.001, 0.0015, 0.002, 0.003, 0.004, 0.006, 0.008, 0.01, 0.015, 0.02,
                                  0.03,  0.04,   0.06,  0.08,  0.1,   0.15,  0.2,   0.3,  0.4,   0.6,
                                  0.8,   1,      1.5,   2,     3,     4,     6,     8,    10,    15,
                                  20,    30,     40,    60,    70,    80,    90};

// Noise levels are at most this many; a loop over flows at most this many steps.
constexpr int kMaxNoiseLevels = 1000;
constexpr int kMaxSteps = 10000000;

bool Finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

int Px(double v)
{
    return charts::TruncPx(v);
}

} // namespace

void CBeltDriveDraw::DrawTopSpeedShading(ChartCanvas& canvas)
{
    // By the affinity laws, flow scales with the speed ratio r and pressure with r². With r = 1.2,
    // the reference point (1000, 500) moves to (1200, 720), and a pale line runs from there to
    // where its affinity line meets the top.
    const double r = TopSpeed() / RatedSpeed();
    canvas.pen = {kShadeColour, 1, PenStyle::Solid};
    for (const SheetPoint& p : reference) {
        double x = p.flow * r, y = p.pressure * r * r;
        // The negated test also skips NaN values, which fail every comparison.
        if (!(x >= 0 && y >= 0))
            continue;
        SheetTransform(x, y);
        const QPoint end = AffinityTop(x, y);
        canvas.MoveTo(Px(x), Px(y));
        canvas.LineTo(end.x(), end.y());
    }
}

void CBeltDriveDraw::DrawPowerLines(ChartCanvas& canvas)
{
    // SheetData[0] is the highest level and SheetData[1] the lowest. The strict v < highest keeps
    // the highest out of the table pass, so it is appended exactly once. With levels 0.5 to 5, the
    // list is 0.6, 0.8, 1, 1.5, 2, 3, 4, 5.
    const double lowest = model->SheetData[1], highest = model->SheetData[0];
    powerLevels.clear();
    for (double v : kPowerTable)
        if (v >= lowest && v < highest)
            powerLevels.push_back(v);
    powerLevels.push_back(highest);

    // DrawCaptions reads firstSampleX and firstSampleY to place the Inner Power caption, so this
    // method must run before it.
    double fx = reference.front().flow, fy = reference.front().pressure;
    SheetTransform(fx, fy);
    firstSampleX = fx;
    firstSampleY = fy;

    const LevelPoint& first = levelPoints.front();
    const double nr = RatedSpeed(), nmax = model->MaxSpeed(), nmin = model->MinSpeed();
    const double qLast = reference.back().flow;
    canvas.pen = {kPowerColour, 1, PenStyle::Solid};
    canvas.font.color = kPowerColour;
    canvas.brush.style = BrushStyle::Clear;
    for (std::size_t level = 0; level < powerLevels.size(); ++level) {
        const double P = powerLevels[level], W = P * 1000;
        const bool shaded = level + 1 == powerLevels.size();
        // Along the affinity line through the first level point, q = s·q0 and p = s²·p0, and the
        // power q·p/(3600·η) grows as s³. Solving for power W gives qs³ = 3600·q0²·W·η/p0, with η
        // = level·0.01. The speed needed to get there is nr·qs/q0.
        const double x3 = (first.flow / 3600) * (first.flow / 3600) * W * first.level * 0.01 / first.pressure;
        const double qs = 3600 * std::cbrt(x3);
        const bool limited = qs / first.flow * nr > nmax;
        // When reaching W needs more than the top speed, the line starts at the rated-speed flow
        // whose shaft power is W·(nr/nmax)³. That is the point that scales up to exactly W at
        // nmax.
        const double start =
            limited ? Curve(CFanModel::FlowByPower, std::pow(nr / nmax, 3) * W) : first.flow;
        bool started = false;
        int budget = kMaxSteps;
        for (double q = start; q < qLast && budget > 0; q += 10, --budget) {
            const double wr = Curve(CFanModel::ShaftPower, q);
            // s is the speed ratio that scales this flow's shaft power to W: W/wr = 8 gives s = 2,
            // so n = 2·nr. Once n leaves [nmin, nmax], or turns NaN, the line ends.
            const double s = std::cbrt(W / wr);
            const double n = s * nr;
            if (!(n >= nmin && n <= nmax))
                break;
            const double eta = q * Curve(CFanModel::TotalPressure, q) / (wr * 3600);
            // With η = q·p/(3600·wr), y works out to s²·p, the rated pressure moved along the
            // affinity line. x is s·q.
            double x = s * q, y = W * 3600 * eta / (s * q);
            SheetTransform(x, y);
            if (!Finite(x, y))
                continue;
            if (!started) {
                const std::string label = platform::FloatToStr(P);
                const QSize extent = canvas.TextExtent(label);
                // A line that starts at the speed limit is labelled above and to the left of its
                // first point. Any other line is labelled centred vertically and a further "--"
                // width to the left.
                if (limited)
                    canvas.TextOut(Px(x - extent.width()), Px(y - extent.height()), label);
                else
                    canvas.TextOut(Px(x - extent.width() - canvas.TextWidth("--")), Px(y - extent.height() / 2.0),
                                   label);
                canvas.MoveTo(QPointF(x, y));
                started = true;
            } else {
                canvas.LineTo(QPointF(x, y));
            }
            // Only the highest level is shaded. From each point a pale segment runs to the top,
            // and then the pen moves back so the power line continues from the same point.
            if (shaded) {
                const QPoint end = AffinityTop(x, y);
                if (x > 0 && y > 0 && end.x() > 0 && end.y() > 0) {
                    canvas.pen.color = kShadeColour;
                    canvas.LineTo(end.x(), end.y());
                    canvas.pen.color = kPowerColour;
                    canvas.MoveTo(QPointF(x, y));
                }
            }
        }
    }
}

void CBeltDriveDraw::DrawNoiseLines(ChartCanvas& canvas)
{
    const double lowest = model->SheetData[3], highest = model->SheetData[2];
    noiseLevels.clear();
    // Levels run from the lowest upward in 5 dB steps, capped at kMaxNoiseLevels. Levels 70 to 92
    // give 70, 75, 80, 85, 90, 92.
    for (double v = lowest; v <= highest && noiseLevels.size() < kMaxNoiseLevels; v += 5)
        noiseLevels.push_back(v);
    // The highest level closes the list once: on the 5 dB grid it is there already, and a second
    // pass would write its label over itself.
    if (noiseLevels.empty() || noiseLevels.back() != highest)
        noiseLevels.push_back(highest);

    const LevelPoint& first = levelPoints.front();
    const double q0 = first.flow, p0 = first.pressure;
    const double nr = RatedSpeed(), nmax = model->MaxSpeed(), nmin = model->MinSpeed();
    const double qLast = reference.back().flow;
    canvas.pen = {Qt::red, 1, PenStyle::Solid};
    canvas.font.color = Qt::red;
    canvas.brush.style = BrushStyle::Clear;
    for (double L : noiseLevels) {
        // qs is the flow on the affinity line through the first level point where the level
        // reaches L. It uses the same relation as the flow q in the loop below, evaluated at q0.
        const double g = std::pow(10.0, (L + 19.8 - Curve(CFanModel::SpecificSound, q0)) * 0.1);
        const double qs = std::pow(60 * g * std::pow(q0, 4) / (p0 * p0), 0.2);
        double start = q0;
        if (qs / q0 * nr > nmax) {
            // The target is the level at the top speed brought back to rated speed by the
            // fifth-power law. If nmax = 2·nr, the target is L − 15.05. A level with no flow
            // within 1 dB of it below 200000 gets no line.
            const double target = L + 10 * std::log10(std::pow(nr / nmax, 5));
            bool found = false;
            int budget = kMaxSteps;
            for (double v = qs; v < 200000 && budget > 0; v += 1, --budget)
                if (std::abs(Curve(CFanModel::SoundLevel, v) - target) < 1) {
                    start = v;
                    found = true;
                    break;
                }
            if (!found)
                continue;
        }
        bool started = false;
        double lastX = 0, lastY = 0;
        int budget = kMaxSteps;
        for (double w = start + 10; w < qLast && budget > 0; w += 5, --budget) {
            const double p = Curve(CFanModel::TotalPressure, w);
            // q is the flow on w's affinity line at which the level equals L. ps scales w's
            // pressure by (q/w)². The line ends once the speed this needs, nr·q/w, falls below
            // nmin.
            const double q = std::pow(60 * std::pow(10.0, (L + 19.8 - Curve(CFanModel::SpecificSound, w)) * 0.1) *
                                          std::pow(w, 4) / (p * p),
                                      0.2);
            const double ps = (q / w) * (q / w) * p;
            if (q / w * nr < nmin)
                break;
            double x = q, y = ps;
            SheetTransform(x, y);
            if (!Finite(x, y))
                continue;
            if (started)
                canvas.LineTo(QPointF(x, y));
            else
                canvas.MoveTo(QPointF(x, y));
            started = true;
            lastX = x;
            lastY = y;
        }
        // The level label goes at the line's last point, and only when that point lies strictly
        // inside the plot.
        if (started && lastX > left && lastX < right && lastY > top && lastY < bottom)
            canvas.TextOut(Px(lastX), Px(lastY), platform::FloatToStr(L));
    }
}

void CBeltDriveDraw::DrawEfficiencyLines(ChartCanvas& canvas)
{
    // Each efficiency level's affinity line runs from where it meets the top (or is clipped at the
    // right edge) down to its point at the low speed.
    const double r = LowSpeed() / RatedSpeed();
    canvas.pen = {kEfficiencyColour, 1, PenStyle::Solid};
    canvas.font.color = kEfficiencyColour;
    canvas.brush.style = BrushStyle::Clear;
    // Lines close together at the top (around the peak) would write their levels into each other:
    // a label that would run into one already written is left out.
    std::vector<QRect> written;
    const int gap = canvas.TextWidth(" ");
    for (std::size_t k = 0; k < levelPoints.size(); ++k) {
        const LevelPoint& lp = levelPoints[k];
        double x = lp.flow, y = lp.pressure, lx = lp.flow * r, ly = lp.pressure * r * r;
        SheetTransform(x, y);
        SheetTransform(lx, ly);
        double tx = x, ty = top;
        // tx is where the line through (x, y) with slope affinitySlope reaches the top edge. With
        // a zero slope the line stays vertical at x.
        if (affinitySlope != 0)
            tx = left + std::trunc((plotBottom - top - ((plotBottom - y) - (x - left) * affinitySlope)) / affinitySlope);
        const bool reachesTop = ClipToRightEdge(tx, ty);
        canvas.MoveTo(Px(tx), Px(ty));
        canvas.LineTo(Px(lx), Px(ly));
        const std::string label = platform::FormatFloat("0", lp.level);
        const int h = canvas.TextHeight(label);
        const QRect box = reachesTop ? QRect(Px(tx), top - h, canvas.TextWidth(label), h)
                                     : QRect(right + 2, Px(ty - 1.3 * h), canvas.TextWidth(label), h);
        // The box is widened by a space horizontally only, because vertical overlaps already show
        // up in intersects.
        const QRect apart = box.adjusted(-gap, 0, gap, 0);
        if (std::none_of(written.begin(), written.end(), [&](const QRect& other) { return other.intersects(apart); })) {
            canvas.TextOut(box.x(), box.y(), label);
            written.push_back(box);
        }
        // DrawCaptions places the efficiency caption left of firstEfficiencyTopX and the
        // sound-level caption at lastLevelLowX/Y, so these lines must be drawn first.
        if (k == 0)
            firstEfficiencyTopX = Px(tx);
        if (k + 1 == levelPoints.size()) {
            lastLevelLowX = lx;
            lastLevelLowY = ly;
        }
    }
}

void CBeltDriveDraw::DrawSpeedCurves(ChartCanvas& canvas)
{
    // DrawTipSpeedTicks interpolates between consecutive curves, so its state is reset here.
    // Because previousY starts at −1, the first curve only records its position.
    lastTipLabelled = 0;
    tipLabelTop = sheetHeight;
    std::vector<int> speedLabelTops; // tops of the speed labels written
    previousSpeed = LowSpeed();
    previousY = -1;
    const double nr = RatedSpeed();
    canvas.pen = {Qt::black, 2, PenStyle::Solid};
    canvas.font.color = Qt::black;
    canvas.brush.style = BrushStyle::Clear;
    for (double n : model->SameSpeedLines) {
        const double r = n / nr;
        bool started = false;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            double x = reference[i].flow * r, y = reference[i].pressure * r * r;
            SheetTransform(x, y);
            const int px = Px(x), py = Px(y);
            // A point off the sheet is skipped without ending the line, so the next point joins
            // the previous one.
            if (!(px > 0 && py > 0))
                continue;
            if (started)
                canvas.LineTo(QPointF(x, y));
            else
                canvas.MoveTo(QPointF(x, y));
            started = true;
            if (i + 1 == reference.size()) {
                canvas.pen.width = 1;
                canvas.LineTo(QPointF(right + 5, y));
                // Where curve ends come within a text height of each other, a label moves up clear
                // of the labels written before it.
                const std::string label = platform::FormatFloat("0", n);
                const int th = canvas.TextHeight(label);
                int labelTop = py - th / 2;
                // Each move places the label just above the one it overlaps: with th = 12, a label
                // at 95 against one at 100 moves to 88. There are at most as many moves as earlier
                // labels plus one.
                for (std::size_t moves = 0; moves <= speedLabelTops.size(); ++moves) {
                    const auto below = std::find_if(speedLabelTops.begin(), speedLabelTops.end(),
                                                    [&](int other) { return labelTop < other + th && other < labelTop + th; });
                    if (below == speedLabelTops.end())
                        break;
                    labelTop = *below - th;
                }
                canvas.TextOut(right + 5, labelTop, label);
                speedLabelTops.push_back(labelTop);
                DrawTipSpeedTicks(canvas, py, n);
                canvas.pen.width = 2;
            }
        }
    }
    canvas.pen.width = 1;
}

void CBeltDriveDraw::DrawTipSpeedTicks(ChartCanvas& canvas, int y, double speed)
{
    // π·D·n/60000 gives m/s for a diameter in millimetres and a speed in r/min.
    const double u = M_PI * impellerDiameter * speed / 60000;
    const double uPrevious = M_PI * impellerDiameter * previousSpeed / 60000;
    if (previousY > 0 && u != uPrevious && std::isfinite(u) && std::isfinite(uPrevious)) {
        const int xa = TipSpeedAxisX();
        const int from = charts::TruncInt(uPrevious);
        // A mark goes at each multiple of 4 between the previous curve's tip speed and this one's.
        // Its height is interpolated between the two curves' y values: uPrevious 18.3 at y 400 and
        // u 25.1 at y 300 put 20 at y 375 and 24 at y 316. lastTipLabelled stops a mark from being
        // drawn twice.
        for (int c = from; c <= u && c - from < 100000; ++c) {
            if (c % 4 != 0 || c <= lastTipLabelled)
                continue;
            const int yc = charts::TruncInt((y - previousY) * (c - uPrevious) / (u - uPrevious) + previousY);
            canvas.MoveTo(xa, yc);
            canvas.LineTo(xa + 8, yc);
            // The speeds rise up the axis; where the marks crowd, a label that would reach into the
            // one below it is left out.
            const std::string label = platform::IntToStr(c);
            const int labelTop = yc - canvas.TextHeight(label) / 2;
            // A label is written only if it ends at or above the top of the last label written.
            if (labelTop + canvas.TextHeight(label) <= tipLabelTop) {
                canvas.TextOut(xa + 8, labelTop, label);
                tipLabelTop = labelTop;
            }
            lastTipLabelled = c;
        }
    }
    previousY = y;
    previousSpeed = speed;
}

} // namespace classic
