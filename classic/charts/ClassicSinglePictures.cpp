/*
 * Renders the curve pictures of one belt-driven or one direct-driven fan onto a canvas and saves
 * them as BMP files. Each render looks the fan up and then runs a fixed sequence on a state kept
 * for that kind of picture. LayOut fills the background, sizes the plot and its bands and draws
 * the grid. SetFlowScale sets pixels per model flow and the duty's x, then DrawFlowTicks draws the
 * flow ticks. The curves are then sampled into Samples, and DrawBand is called once for each
 * BandPlan. DrawCaptions adds the captions, the title and the duty line. DrawBandCurve reads
 * PlotLeft, FlowScale, DutyX and DutyIndex from the state, so the layout and the flow scale must
 * be set before any band is drawn. RenderToFile runs a render twice: once recorded for print and
 * once into the bitmap that is saved.
 */
#include "classic/charts/ClassicSinglePictures.h"

#include "classic/catalogue/ClassicConstants.h"
#include "classic/charts/ClassicAxisSteps.h"
#include "classic/selection/ClassicKernel.h"
#include "output/charts/ChartMath.h"
#include "output/charts/ChartNumbers.h"
#include "output/charts/PictureResolution.h"
#include "output/charts/RotatedText.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace classic {

namespace {

// Indexed by the colour indexes of a BandPlan; the label colours match the curve colours except at
// index 1.
const QColor kCurveColours[5] = {{47, 133, 22}, {160, 124, 31}, {240, 35, 30}, {96, 0, 191}, {64, 128, 128}};
const QColor kLabelColours[5] = {{47, 133, 22}, {51, 255, 51}, {240, 35, 30}, {96, 0, 191}, {64, 128, 128}};
const QColor kGridColour(80, 80, 80);
const QColor kSystemColour(115, 31, 160);

// Samples of a picture are taken every m3/h; a model wider than this many m3/h is sampled more
// coarsely so a picture never holds more points than that.
constexpr double kMaxSamples = 1000000;

int Trunc(double v)
{
    return charts::TruncPx(v);
}

// The samples of one picture: flows (model flows, m3/h) and up to five quantities.
struct Samples {
    std::vector<double> flow;
    // One row per quantity, indexed by BandPlan::quantities. Belt pictures fill rows 0 to 3 and
    // direct pictures rows 0 to 4. Every filled row grows together with flow, so each has Count()
    // entries.
    std::array<std::vector<double>, 5> value;
    int Count() const { return static_cast<int>(flow.size()); }
};

// min starts above max, so the first Take sets both ends; if nothing is taken the range stays with
// min above max.
struct Range {
    double min = 1e14, max = -1e13;
    void Take(double v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

// A span of 500 samples every 1.0; a span of 3,000,000 samples every 3.0, which keeps the count at
// 1,000,000.
double SampleStep(double minFlow, double maxFlow)
{
    const double span = maxFlow - minFlow;
    return span > kMaxSamples ? span / kMaxSamples : 1.0;
}

// A linear scan; on a tie the lower index wins because the comparison is strict. With no samples
// it returns 0, and both callers call it only when Count() > 0.
int NearestIndex(const Samples& s, double flow)
{
    int best = 0;
    for (int i = 1; i < s.Count(); ++i)
        if (std::abs(s.flow[i] - flow) < std::abs(s.flow[best] - flow))
            best = i;
    return best;
}

// Steps 1 to 5 of the layout: measures, plot rectangle, bands over the given rows, grid.
void LayOut(ChartCanvas& canvas, SinglePictureState& st, int width, int height, int heightChars,
            const std::vector<std::pair<int, int>>& bandRows)
{
    st.PictureWidth = width;
    st.PictureHeight = height;
    canvas.brush = {Qt::white, BrushStyle::Solid};
    canvas.FillRect(0, 0, width, height);
    canvas.font.color = Qt::black;
    st.CharWidth = canvas.TextWidth("X");
    st.CharHeight = canvas.TextHeight("X");
    // Leaves 14 character widths beside the plot, then rounds down to a multiple of 5: width 417
    // with CharWidth 7 gives 319, then 315, and PlotLeft becomes (417 - 315) / 2 = 51.
    st.PlotWidth = charts::TruncInt(width - 14.0 * st.CharWidth);
    st.PlotWidth -= st.PlotWidth % 5;
    st.PlotLeft = (width - st.PlotWidth) / 2;
    // heightChars text rows are kept off the height, then the rest is rounded down to a multiple
    // of 16 so that Row divides it exactly: 465 - 4 * 13 = 413 gives 400 and Row 25.
    st.PlotHeight = charts::TruncInt(height - static_cast<double>(heightChars) * st.CharHeight);
    st.PlotHeight -= st.PlotHeight % 16;
    st.Row = st.PlotHeight / 16;
    // Three text heights stay below the plot for the tick labels and the flow caption: 465 - 400 -
    // 39 leaves PlotTop at 26.
    st.PlotTop = height - st.PlotHeight - 3 * st.CharHeight;
    // Cleared first so that bands a picture does not use stay zero; the belt picture fills 3 of
    // the 4.
    st.BandRect = {};
    // Row numbers are inclusive: rows {6, 10} with Row 25 run from PlotTop + 150 to PlotTop + 275.
    for (std::size_t b = 0; b < bandRows.size(); ++b)
        st.BandRect[b] = {st.PlotLeft, st.PlotTop + bandRows[b].first * st.Row, st.PlotLeft + st.PlotWidth,
                          st.PlotTop + (bandRows[b].second + 1) * st.Row};
    canvas.pen = {kGridColour, 1, PenStyle::Solid};
    // Seventeen horizontal lines bound the 16 rows.
    for (int i = 0; i <= 16; ++i) {
        canvas.MoveTo(st.PlotLeft, st.PlotTop + i * st.Row);
        canvas.LineTo(st.PlotLeft + st.PlotWidth, st.PlotTop + i * st.Row);
    }
    canvas.MoveTo(st.PlotLeft, st.PlotTop);
    canvas.LineTo(st.PlotLeft, st.PlotTop + st.PlotHeight);
    canvas.MoveTo(st.PlotLeft + st.PlotWidth, st.PlotTop);
    canvas.LineTo(st.PlotLeft + st.PlotWidth, st.PlotTop + st.PlotHeight);
    canvas.pen.color = Qt::black;
}

// Step 6: the flow scale and the duty's x, for a model flow range and the duty at model speed.
bool SetFlowScale(SinglePictureState& st, double minFlow, double maxFlow, double dutyFlow)
{
    // An empty, reversed or non-finite range leaves the scale unset; callers then skip the ticks
    // and the sampling.
    const double span = maxFlow - minFlow;
    if (!(span > 0) || !std::isfinite(span))
        return false;
    st.FlowScale = st.PlotWidth / span;
    st.FlowScaleInverse = span / st.PlotWidth;
    // With PlotLeft 51, PlotWidth 315, a range of 0 to 1000 and a duty of 400, DutyX is 51 + 126 =
    // 177.
    st.DutyX = Trunc(st.PlotLeft + st.PlotWidth * (dutyFlow - minFlow) / span);
    return true;
}

// Step 7: flow ticks in the display unit; `toModel` turns a tick (m3/h at the picture's speed)
// into the model flow it stands at.
template <typename ToModel>
void DrawFlowTicks(ChartCanvas& canvas, const SinglePictureState& st, double minFlow, double maxFlow, int flowUnit,
                   double speedRatio, ToModel toModel)
{
    double outMax = 0, outMin = 0;
    std::vector<double> ticks;
    // Ticks are chosen in the display unit at the picture's speed, so the flow range is first
    // multiplied by speedRatio.
    FlowAxisTicks(FlowFromM3h(flowUnit, maxFlow * speedRatio), FlowFromM3h(flowUnit, minFlow * speedRatio), outMax,
                  outMin, ticks);
    const int plotBottom = st.PlotTop + st.PlotHeight, plotRight = st.PlotLeft + st.PlotWidth;
    canvas.pen = {Qt::black, 1, PenStyle::Solid};
    for (double tick : ticks) {
        // The tick is multiplied by the unit's FlowFactors entry and then mapped by toModel, so
        // the line sits at the model flow that the labelled flow stands for.
        const double model = toModel(tick * FlowFactors[static_cast<std::size_t>(flowUnit)]);
        const int x = Trunc(st.PlotLeft + (model - minFlow) * st.FlowScale);
        canvas.MoveTo(x, st.PlotTop);
        canvas.LineTo(x, plotBottom);
        const std::string label = FlowTickLabel(tick);
        const int w = canvas.TextWidth(label);
        // The label is centred on its line, kept from passing the plot's right edge, and then kept
        // from passing the left edge, which wins when a label is wider than the plot.
        const int labelX = std::max(st.PlotLeft, std::min(x - w / 2, plotRight - w));
        canvas.TextOut(labelX, plotBottom + 2, label);
    }
}

// Steps 9 to 11: flow caption, title and the blue duty line.
void DrawCaptions(ChartCanvas& canvas, const SinglePictureState& st, int width, int height, int flowUnit,
                  bool showCaptions, const std::string& title, bool dutyLine)
{
    canvas.font.bold = true;
    canvas.font.color = Qt::black;
    canvas.brush.style = BrushStyle::Clear;
    if (showCaptions) {
        const std::string caption =
            platform::Sprintf("Flow (%s)", std::string(FlowUnitNames[static_cast<std::size_t>(flowUnit)]).c_str());
        // The flow caption sits 1.7 text heights above the picture's bottom, inside the strip that
        // LayOut leaves below the plot.
        canvas.TextOut(st.PlotLeft + (st.PlotWidth - canvas.TextWidth(caption)) / 2,
                       Trunc(height - 3.0 * st.CharHeight + 1.3 * st.CharHeight), caption);
    }
    const int savedSize = canvas.font.size;
    // The title is drawn at size 12, and the saved size is restored so that band labels keep the
    // canvas size. Bold is set above for both captions and cleared after the title.
    canvas.font.size = 12;
    const QSize extent = canvas.TextExtent(title);
    // The title sits a third of the way down the free space above the plot, and never above the
    // picture's top.
    canvas.TextOut((width - extent.width()) / 2, std::max(0, (st.PlotTop - extent.height()) / 3), title);
    canvas.font.size = savedSize;
    canvas.font.bold = false;
    if (dutyLine) {
        canvas.pen = {Qt::blue, 1, PenStyle::Solid};
        canvas.MoveTo(st.DutyX, st.PlotTop);
        canvas.LineTo(st.DutyX, st.PlotTop + st.PlotHeight);
    }
}

// One band's plan. quantities and colours are parallel lists; count goes to NiceAxisRange;
// labelColour picks the scale's label colour.
struct BandPlan {
    int band;
    std::vector<int> quantities; // sample rows drawn in this band
    std::vector<int> colours;
    int count;                   // scale marks
    bool onLeft;
    int labelColour;
    std::string format;
    std::string caption;
    bool pressure = false;       // ranged in the display unit and drawn in Pa
    double labelFactor = 1;      // the labels show the range times this
};

// Draws the band's curves and scale.
void DrawBand(ChartCanvas& canvas, const SinglePictureState& st, const Samples& s, const BandPlan& plan,
              int pressureUnit, double minFlow, bool noDutyMark, bool showCaptions, double& lo, double& hi,
              double& yScale)
{
    // All of the band's quantities share one range, so both pressure curves use the same scale.
    Range range;
    for (int q : plan.quantities)
        for (double v : s.value[static_cast<std::size_t>(q)])
            range.Take(v);
    double labelMax = 0, labelMin = 0;
    // Pressures are made round in the display unit and converted back to Pa, so the curves, which
    // are in Pa, lie on a scale whose labels are round numbers in that unit.
    if (plan.pressure) {
        labelMax = PressureFromPa(pressureUnit, range.max);
        labelMin = PressureFromPa(pressureUnit, range.min);
        NiceAxisRange(labelMax, labelMin, plan.count);
        hi = PressureToPa(pressureUnit, labelMax);
        lo = PressureToPa(pressureUnit, labelMin);
    } else {
        hi = range.max;
        lo = range.min;
        NiceAxisRange(hi, lo, plan.count);
        // Other quantities are ranged in their own units and only the labels are scaled: with
        // labelFactor 100, a top of 0.8 is labelled 80.
        labelMax = hi * plan.labelFactor;
        labelMin = lo * plan.labelFactor;
    }
    const BandEdges& band = st.BandRect[static_cast<std::size_t>(plan.band)];
    // Every curve of the band gets the same lo and hi, so the yScale left by the last one holds
    // for all of them.
    for (std::size_t i = 0; i < plan.quantities.size(); ++i)
        DrawBandCurve(canvas, st, s.flow, s.value[static_cast<std::size_t>(plan.quantities[i])], s.Count(), lo, hi,
                      band, plan.colours[i], minFlow, noDutyMark, yScale);
    // Using Row as the label step puts each label on a grid line.
    DrawBandScale(canvas, st, st.Row, plan.onLeft, labelMin, labelMax, band, plan.labelColour, plan.caption,
                  plan.format, showCaptions);
}

std::string PressureCaption(int pressureUnit)
{
    return platform::Sprintf("Pres (%s)",
                             std::string(PressureUnitNames[static_cast<std::size_t>(pressureUnit)]).c_str());
}

std::string PressureFormat(int pressureUnit)
{
    return std::string(PressureFormats[static_cast<std::size_t>(pressureUnit)]);
}

// Both unit indexes must lie within 0 to 3 before they index the unit tables.
bool UnitsValid(int flowUnit, int pressureUnit)
{
    return flowUnit >= 0 && flowUnit < 4 && pressureUnit >= 0 && pressureUnit < 4;
}

// Takes the first series with the code and, within it, the first model with the name and the first
// motor with the name; later duplicates are ignored. Returns null when any of the three is
// missing.
CMotor_Direct* FindDirectVariant(CParaData& catalogue, const std::string& code, const std::string& model,
                                 const std::string& motor)
{
    CMotor_Direct* found = nullptr;
    bool seriesSeen = false;
    catalogue.GetDirectSeries().ForEach([&](CFanSeries_Direct* series) {
        if (seriesSeen || series->Code != code)
            return;
        seriesSeen = true;
        bool modelSeen = false;
        series->Models.ForEach([&](CFanModel_Direct* m) {
            if (modelSeen || m->ModelName != model)
                return;
            modelSeen = true;
            m->Motors.ForEach([&](CMotor_Direct* v) {
                if (!found && v->MotorName == motor)
                    found = v;
            });
        });
    });
    return found;
}

// Writes the bitmap as BMP and throws platform::Exception when the save fails.
void SaveOrRaise(const QImage& bitmap, const std::string& fileName)
{
    if (!bitmap.save(QString::fromUtf8(fileName.c_str()), "BMP"))
        throw platform::Exception("Cannot create file \"" + fileName + "\".");
}

// Scale labels never take more decimals than their format's and these.
constexpr int kMaxExtraDecimals = 6;

// "0.000" gives 3 and "0" gives 0.
int DecimalsOf(const std::string& format)
{
    const std::size_t point = format.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(format.size() - point - 1);
}

// The label of a scale line at `value`: the number format's text while that names the value to
// within `tolerance` (half a pixel of the scale), else the first text with more decimals that does.
// A scale whose lines lie on a finer grid than the format (0.0005, 0.0015, ... in "0.000", or 4.5,
// 9.5, ... in "0") would otherwise label every line with its neighbour's rounded value.
std::string LineLabel(const std::string& format, double value, double tolerance)
{
    // If value 4.5 in format "0" comes out as a whole number, that label is 0.5 away, beyond a
    // tolerance of 0.25, so the next try uses "0.0" and gets 4.5. After six extra decimals the
    // last label is kept even if it is still off.
    std::string label = FormatValueUnit(format, value, "");
    int decimals = DecimalsOf(format);
    for (int extra = 0; extra < kMaxExtraDecimals && !(std::abs(platform::CAtof(label) - value) <= tolerance);
         ++extra) {
        ++decimals;
        label = FormatValueUnit("0." + std::string(static_cast<std::size_t>(decimals), '0'), value, "");
    }
    return label;
}

// For print the drawing goes with the file (output::RecordForPrint).
template <typename Render>
void RenderToFile(int width, int height, const std::string& fileName, Render render)
{
    // The print recording is made first and is made even when the fan is not found; only the
    // bitmap pass decides whether a file is written.
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        ChartCanvas canvas(painter);
        render(canvas);
    });
    QImage bitmap = output::NewPicture(width, height);
    if (bitmap.isNull())
        return;
    bool drawn = false;
    {
        // The painter lives only in this block, so painting has ended before the bitmap is saved.
        QPainter painter(&bitmap);
        ChartCanvas canvas(painter, &bitmap);
        drawn = render(canvas);
    }
    if (!drawn)
        return;
    SaveOrRaise(bitmap, fileName);
    // Only reached after a successful save, because a failed save throws before this line.
    report::AttachPictureSource(fileName, drawing);
}

} // namespace

std::string FlowTickLabel(double tick)
{
    // A tick of 2500 becomes FloatToStr(2.5) followed by "k"; a tick of 800 stays as it is.
    return tick >= 1000 ? platform::FloatToStr(tick * 0.001) + "k" : platform::FloatToStr(tick);
}

// Belt and direct pictures keep separate states, so drawing one kind does not overwrite the other
// kind's layout.
SinglePictureState& BeltPictureState()
{
    static SinglePictureState state;
    return state;
}

SinglePictureState& DirectPictureState()
{
    static SinglePictureState state;
    return state;
}

QColor SingleCurveColour(int index)
{
    // Indexes outside 0 to 4 are clamped to the nearest end.
    return kCurveColours[std::clamp(index, 0, 4)];
}

QColor SingleLabelColour(int index)
{
    return kLabelColours[std::clamp(index, 0, 4)];
}

void DrawBandCurve(ChartCanvas& canvas, const SinglePictureState& st, const std::vector<double>& xs,
                   const std::vector<double>& ys, int count, double yMin, double yMax, const BandEdges& band,
                   int colour, double xMin, bool noDutyMark, double& yScale)
{
    // Zeroed first, so a caller sees 0 whenever nothing is drawn.
    yScale = 0;
    const double span = yMax - yMin;
    if (!(span > 0) || !std::isfinite(span))
        return;
    yScale = (band.bottom - band.top) / span;
    // Limited to the shortest of count and both vectors, so every index stays inside xs and ys.
    count = std::min({count, static_cast<int>(xs.size()), static_cast<int>(ys.size())});
    if (count <= 0)
        return;
    canvas.pen = {SingleCurveColour(colour), 1, PenStyle::Solid};
    auto place = [&](int i) {
        return QPointF(st.PlotLeft + (xs[i] - xMin) * st.FlowScale, band.bottom - (ys[i] - yMin) * yScale);
    };
    canvas.MoveTo(place(0));
    for (int i = 1; i < count; ++i)
        canvas.LineTo(place(i));
    // The circle is placed at DutyX from SetFlowScale, not at the sample's own x, and at the
    // height of the sample nearest the duty.
    if (!noDutyMark && st.DutyIndex >= 0 && st.DutyIndex < count) {
        const int y = Trunc(place(st.DutyIndex).y());
        canvas.Ellipse(st.DutyX - 3, y - 3, st.DutyX + 3, y + 3);
    }
}

void DrawBandScale(ChartCanvas& canvas, const SinglePictureState& st, int step, bool onLeft, double min, double max,
                   const BandEdges& band, int colour, const std::string& caption, const std::string& numberFormat,
                   bool showCaption)
{
    const int height = band.bottom - band.top;
    if (step <= 0 || height <= 0)
        return;
    const double perPixel = (max - min) / height;
    canvas.font.color = SingleLabelColour(colour);
    int widest = 0;
    // Labels go from the bottom up while y stays at or below the top. The top line gets a label
    // only when the band height is a multiple of step, as it is for bands built from whole rows.
    for (int y = band.bottom; y >= band.top; y -= step) {
        const std::string label = LineLabel(numberFormat, (band.bottom - y) * perPixel + min, std::abs(perPixel) / 2);
        const int w = canvas.TextWidth(label);
        widest = std::max(widest, w);
        canvas.TextOut(onLeft ? band.left - w - 2 : band.right + 2, y - st.CharHeight / 2, label);
    }
    canvas.font.color = Qt::black;
    if (!showCaption)
        return;
    canvas.font.bold = true;
    const int x = onLeft ? Trunc(band.left - st.CharHeight / 3.0 - widest)
                         : Trunc(band.right + widest + 1.6 * st.CharHeight);
    DrawRotatedText(caption, x, band.top, canvas, -900, 10);
    canvas.font.bold = false;
}

bool RenderBeltSingleCurves(ChartCanvas& canvas, const std::string& seriesCode, const std::string& subTypeName,
                            const std::string& modelName, double fanSpeed, double dutyFlow, double density, int width,
                            int height, int flowUnit, int pressureUnit, bool showCaptions, const std::string& title,
                            CParaData& catalogue)
{
    CFanSeries* series = nullptr;
    CFanSubType* sub = nullptr;
    CFanModel* model = nullptr;
    // The unit check is made together with the lookup, so a bad unit returns false before anything
    // is drawn.
    if (!catalogue.FindBeltFan(seriesCode, subTypeName, modelName, &series, &sub, &model) || !model ||
        !UnitsValid(flowUnit, pressureUnit))
        return false;
    CurveFaultNoticeScope oneNotice;
    SinglePictureState& st = BeltPictureState();
    // For a double-inlet subtype the duty flow is halved. twin also suppresses the duty circles
    // (as noDutyMark) and the duty line.
    const bool twin = sub && sub->DoubleInlet;
    if (twin)
        dutyFlow /= 2;
    // The speed ratio to the rated speed; a rated speed of 0 gives 0, which leaves the picture
    // unscaled.
    const double k = model->RatedSpeed() != 0 ? fanSpeed / model->RatedSpeed() : 0;
    LayOut(canvas, st, width, height, 4, {{0, 5}, {6, 10}, {11, 15}});
    const double minFlow = model->MinFlow(), maxFlow = model->MaxFlow();
    // The duty is taken to model speed: 3000 at k 1.5 is model flow 2000.
    const double dutyModelFlow = k != 0 ? dutyFlow / k : 0;
    // Sampling and ticks also need a positive, finite speed ratio.
    const bool scaled = SetFlowScale(st, minFlow, maxFlow, dutyModelFlow) && k > 0 && std::isfinite(k);
    if (scaled)
        DrawFlowTicks(canvas, st, minFlow, maxFlow, flowUnit, k, [k](double q) { return q / k; });

    Samples s;
    const int n = model->CoefficientCount > 0 ? 6 : 0;
    const double x0 = model->CurveOffset;
    auto curve = [&](int c, double q) { return charts::CurveValue(q, x0, model->Curve(c), n); };
    const double densityRatio = density / 1.2;
    // Pressure scales with k squared and with density over 1.2: at k 2 and density 1.2 a model
    // pressure of 300 becomes 1200. Power below scales with k cubed.
    const double dutyPressure = curve(CFanModel::TotalPressure, dutyModelFlow) * k * k * densityRatio;
    const double area = model->OutletArea() * 3600e-6;
    std::vector<double> system;
    if (scaled) {
        const double step = SampleStep(minFlow, maxFlow);
        for (double q = minFlow; q < maxFlow; q += step) {
            const double pt = curve(CFanModel::TotalPressure, q) * k * k * densityRatio;
            const double v = area > 0 ? q * k / area : 0;
            const double w = curve(CFanModel::ShaftPower, q) * k * k * k * densityRatio * 0.001;
            const double eta = curve(CFanModel::TotalEfficiency, q);
            // A flow where any value is not finite is skipped in every row and in the system
            // curve, so all of them stay aligned with s.flow.
            if (!std::isfinite(pt) || !std::isfinite(w) || !std::isfinite(eta) || !std::isfinite(v))
                continue;
            s.flow.push_back(q);
            s.value[0].push_back(pt);
            // Static pressure is total pressure less 0.5 * density * v squared, with v = q * k /
            // area.
            s.value[1].push_back(pt - 0.5 * density * v * v);
            s.value[2].push_back(w);
            s.value[3].push_back(eta);
            // Passes through the duty pressure at the duty's model flow and scales with the square
            // of the flow ratio: at half that flow it gives a quarter of dutyPressure.
            system.push_back(dutyPressure * (q / dutyModelFlow) * (q / dutyModelFlow));
        }
    }
    if (s.Count() > 0) {
        st.DutyIndex = NearestIndex(s, dutyModelFlow);
        // The pressure band draws rows 0 and 1 on one scale. Power is labelled on the left and
        // efficiency on the right, with efficiency labels multiplied by 100.
        const BandPlan plans[] = {
            {0, {0, 1}, {0, 1}, 7, false, 0, PressureFormat(pressureUnit), PressureCaption(pressureUnit), true},
            {1, {2}, {2}, 6, true, 2, "0.00", "Pow (kw)"},
            {2, {3}, {3}, 6, false, 3, "0", "T.Eff. (%)", false, 100},
        };
        double pLo = 0, pHi = 0, pScale = 0;
        for (const BandPlan& plan : plans) {
            double lo = 0, hi = 0, yScale = 0;
            DrawBand(canvas, st, s, plan, pressureUnit, minFlow, twin, showCaptions, lo, hi, yScale);
            // The pressure band's range and scale are kept so that the system curve below uses the
            // same scale.
            if (plan.band == 0) {
                pLo = lo;
                pHi = hi;
                pScale = yScale;
            }
        }
        // The system curve on the pressure band's scale, only where it lies inside the band.
        const BandEdges& band = st.BandRect[0];
        canvas.pen = {kSystemColour, 1, PenStyle::Solid};
        bool started = false;
        // Only points strictly inside the band are used. After an outside stretch, the next inside
        // point is joined to the last inside point.
        for (int i = 0; i < s.Count() && pScale > 0 && pHi > pLo; ++i) {
            const QPointF place(st.PlotLeft + (s.flow[i] - minFlow) * st.FlowScale,
                                band.bottom - (system[static_cast<std::size_t>(i)] - pLo) * pScale);
            const int x = Trunc(place.x()), y = Trunc(place.y());
            if (!(x > band.left && x < band.right && y > band.top && y < band.bottom))
                continue;
            if (started)
                canvas.LineTo(place);
            else
                canvas.MoveTo(place);
            started = true;
        }
    }
    // The duty line is drawn only for a scaled picture of a single-inlet fan.
    DrawCaptions(canvas, st, width, height, flowUnit, showCaptions, title, !twin && scaled);
    return true;
}

bool RenderDirectSingleCurves(ChartCanvas& canvas, const std::string& seriesCode, const std::string& modelName,
                              const std::string& motorName, double dutyFlow, int width, int height, int flowUnit,
                              int pressureUnit, bool showCaptions, const std::string& title, CParaData& catalogue)
{
    CMotor_Direct* v = FindDirectVariant(catalogue, seriesCode, modelName, motorName);
    if (!v || !UnitsValid(flowUnit, pressureUnit))
        return false;
    CurveFaultNoticeScope oneNotice;
    SinglePictureState& st = DirectPictureState();
    // Four bands of four rows each, with five text heights kept off the height.
    LayOut(canvas, st, width, height, 5, {{0, 3}, {4, 7}, {8, 11}, {12, 15}});
    const double minFlow = v->MinFlow, maxFlow = v->MaxFlow;
    // No speed ratio here: the duty flow and the ticks are used as model flows directly.
    const bool scaled = SetFlowScale(st, minFlow, maxFlow, dutyFlow);
    if (scaled)
        DrawFlowTicks(canvas, st, minFlow, maxFlow, flowUnit, 1.0, [](double q) { return q; });
    Samples s;
    if (scaled) {
        const double step = SampleStep(minFlow, maxFlow);
        for (double q = minFlow; q < maxFlow; q += step) {
            std::array<double, 5> values{};
            bool finite = true;
            // Curve indexes 0 to 4 fill rows 0 to 4, in the order that the plans below caption
            // them.
            for (int c = 0; c < 5; ++c) {
                values[static_cast<std::size_t>(c)] =
                    charts::CurveValue(q, v->A_Averge, v->Curves.Curve(c), v->CoefficientCount);
                finite = finite && std::isfinite(values[static_cast<std::size_t>(c)]);
            }
            if (!finite)
                continue;
            s.flow.push_back(q);
            for (std::size_t c = 0; c < 5; ++c)
                s.value[c].push_back(values[c]);
        }
    }
    if (s.Count() > 0) {
        st.DutyIndex = NearestIndex(s, dutyFlow);
        // Rows 0 and 1 share the pressure band; the other rows have one band each, with 5 scale
        // marks and labels alternating right and left.
        const BandPlan plans[] = {
            {0, {0, 1}, {0, 1}, 5, false, 0, PressureFormat(pressureUnit), PressureCaption(pressureUnit), true},
            {1, {2}, {2}, 5, true, 2, "0.00", "Current (A)"},
            {2, {3}, {3}, 5, false, 3, "0.0", "Noise [dB(A)]"},
            {3, {4}, {4}, 5, true, 4, "0", "Speed (n)"},
        };
        for (const BandPlan& plan : plans) {
            double lo = 0, hi = 0, yScale = 0;
            DrawBand(canvas, st, s, plan, pressureUnit, minFlow, false, showCaptions, lo, hi, yScale);
        }
    }
    DrawCaptions(canvas, st, width, height, flowUnit, showCaptions, title, scaled);
    return true;
}

// Writes no file when the render returns false, that is, when the fan is not found or a unit is
// out of range.
void DrawBeltSingleCurves(const std::string& seriesCode, const std::string& subTypeName, const std::string& modelName,
                          const std::string& fileName, double fanSpeed, double dutyFlow, double density, int width,
                          int height, int flowUnit, int pressureUnit, bool showCaptions, const std::string& title,
                          CParaData& catalogue)
{
    RenderToFile(width, height, fileName, [&](ChartCanvas& canvas) {
        return RenderBeltSingleCurves(canvas, seriesCode, subTypeName, modelName, fanSpeed, dutyFlow, density, width,
                                      height, flowUnit, pressureUnit, showCaptions, title, catalogue);
    });
}

void DrawDirectSingleCurves(const std::string& seriesCode, const std::string& modelName, const std::string& motorName,
                            const std::string& fileName, double dutyFlow, int width, int height, int flowUnit,
                            int pressureUnit, bool showCaptions, const std::string& title, CParaData& catalogue)
{
    RenderToFile(width, height, fileName, [&](ChartCanvas& canvas) {
        return RenderDirectSingleCurves(canvas, seriesCode, modelName, motorName, dutyFlow, width, height, flowUnit,
                                        pressureUnit, showCaptions, title, catalogue);
    });
}

} // namespace classic
