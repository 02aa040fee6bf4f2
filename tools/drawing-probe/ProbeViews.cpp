/*
 * Loads a CAD library's entry points by name at run time, paints a drawing through its extended
 * draw call onto a QImage, and measures the result. ProbeView holds the mapping from drawing units
 * to picture pixels. Its Target feeds CadLibrary::Paint, and its Pixel lets Check find where the
 * generated drawings' red grid, diagonal and inserts should appear. Check counts inked pixels and,
 * for the chosen Whole, samples those places. Compare reports per-pixel channel differences
 * between two pictures of one view.
 */
#include "tools/drawing-probe/ProbeViews.h"

#include <QPainter>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace probe {

namespace {

// The record of the extended draw call, as the library takes it.
struct DrawRecord {
    // The record's own byte size leads it. Paint fills right and bottom with one past the target's
    // last pixel, and leaves drawMode at 0.
    std::uint32_t size;
    void* dc;
    std::int32_t left, top, right, bottom;
    std::uint8_t drawMode;
};
// LastPaintSimplified treats this value from the library's last-error call as a simplified paint.
constexpr std::int32_t kPaintSimplified = 6;

template <typename F>
F Bind(void* library, const char* name)
{
    // A null library yields a null pointer for every entry, which Loaded() then reports.
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

} // namespace

CadLibrary::CadLibrary(const std::string& path)
{
    // RTLD_NOW resolves every undefined symbol at load, so an unresolvable dependency fails here
    // instead of during a paint. RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A missing name leaves its pointer null. Only the three entries that Loaded() checks are
    // called without a null check.
    createCad_ = Bind<CreateCad>(library, "CreateCAD");
    closeCad_ = Bind<CloseCad>(library, "CloseCAD");
    getBoxCad_ = Bind<GetBoxCad>(library, "GetBoxCAD");
    lastError_ = Bind<LastError>(library, "GetLastErrorCAD");
    drawCadEx_ = Bind<DrawCadEx>(library, "DrawCADEx");
}

// PaintOnce, Wheel and Fit treat a returned handle of 0 as a refused file.
std::uint32_t CadLibrary::Open(const std::string& path) const { return createCad_(nullptr, path.c_str()); }

QPointF CadLibrary::Box(std::uint32_t handle) const
{
    // Zeroed so that a failed call yields a 0 x 0 box, which ProbeView handles through its 1e300
    // fallback.
    float width = 0, height = 0;
    getBoxCad_(handle, &width, &height);
    return {width, height};
}

bool CadLibrary::Paint(std::uint32_t handle, QImage& picture, const QRect& target) const
{
    // The painter lives until Paint returns, and its address goes out as the record's device
    // context.
    QPainter painter(&picture);
    // QRect's right() and bottom() are the last pixels inside it, so one is added. A target
    // spanning x 325 to 1274 goes out as left 325, right 1275.
    const DrawRecord record{sizeof(DrawRecord), &painter, target.left(), target.top(), target.right() + 1,
                            target.bottom() + 1, 0};
    // Any result other than 1 counts as a failed paint.
    return drawCadEx_(handle, &record) == 1;
}

bool CadLibrary::LastPaintSimplified() const { return lastError_ && lastError_(nullptr, 0) == kPaintSimplified; }

void CadLibrary::Close(std::uint32_t handle) const
{
    if (closeCad_)
        closeCad_(handle);
}

ProbeView::ProbeView(QPointF box_, QSize picture_, double zoom, QPointF focus) : box(box_), picture(picture_)
{
    // Fits the box with a 5% margin on the tighter axis, then multiplies by zoom. A zero dimension
    // gets 1e300 so that only the other axis limits. Example: a 1000 x 1000 box in 1600 x 1000
    // gives min(1.6, 1.0) x 0.95 = 0.95 at zoom 1.
    scale = 0.95 * std::min(box.x() > 0 ? picture.width() / box.x() : 1e300,
                            box.y() > 0 ? picture.height() / box.y() : 1e300) * zoom;
    // Puts the focus point at the picture's centre, with y counted from the drawing's bottom,
    // hence 1 - focus.y. With the example above and focus (0.5, 0.5), topLeft = (800 - 475, 500 -
    // 475) = (325, 25).
    topLeft = QPointF(picture.width() / 2.0 - focus.x() * box.x() * scale,
                      picture.height() / 2.0 - (1 - focus.y()) * box.y() * scale);
}

QRect ProbeView::Target() const
{
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    // Rounds both corners and keeps the extent at least one pixel. The bottom-right corner is
    // inclusive, hence the - 1, so a 950-pixel extent from 325 ends at 1274.
    return QRect(QPoint(round(topLeft.x()), round(topLeft.y())),
                 QPoint(round(topLeft.x() + std::max(box.x() * scale, 1.0)) - 1,
                        round(topLeft.y() + std::max(box.y() * scale, 1.0)) - 1));
}

QPointF ProbeView::Pixel(QPointF p) const
{
    // Drawing y grows upward and picture y downward, so y is measured down from the box's top
    // edge.
    return QPointF(topLeft.x() + p.x() * scale, topLeft.y() + (box.y() - p.y()) * scale);
}

namespace {

// Grid, diagonal and symbols of the generated drawings (tests/platform/cad/fixtures/PaintDrawings.h).
constexpr double kGridStep = 10, kGridSize = 1000;
constexpr double kSymbolSize = 1.6, kSymbolSpacing = 8;
constexpr int kSymbolColumns = 200, kSymbolRows = 100;

bool Inside(const QImage& picture, int x, int y) { return x >= 0 && y >= 0 && x < picture.width() && y < picture.height(); }

// Whether a pixel within one of `at` is red.
bool RedNear(const QImage& picture, QPointF at)
{
    // Checks the 3 x 3 block around the pixel holding `at`, skipping pixels outside the picture. A
    // pixel counts as red when its red exceeds its green by 60 or more, so black ink and grey
    // antialiasing do not count.
    const int x0 = static_cast<int>(std::floor(at.x())), y0 = static_cast<int>(std::floor(at.y()));
    for (int y = y0 - 1; y <= y0 + 1; ++y)
        for (int x = x0 - 1; x <= x0 + 1; ++x)
            if (Inside(picture, x, y) && qRed(picture.pixel(x, y)) - qGreen(picture.pixel(x, y)) >= 60)
                return true;
    return false;
}

// Looks at a red line from a to b every three pixels where it shows.
void CheckRedLine(const QImage& picture, const ProbeView& view, QPointF a, QPointF b, Wholeness& w)
{
    // Only the stretch inside the picture, so that a line 10^6 pixels long costs what shows.
    const QPointF from = view.Pixel(a), to = view.Pixel(b);
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // A line whose ends land on the same position adds nothing to looked.
    if (length <= 0)
        return;
    const QPointF along = (to - from) / length;
    double start = 0, end = length;
    // Clips the parameter t along the line to the band 2 .. size - 3 on each axis, so that every
    // sampled 3 x 3 block lies inside the picture. A line parallel to an axis and outside that
    // axis' band is skipped entirely.
    for (const auto& [p, d, low, high] : {std::tuple{from.x(), along.x(), 2.0, picture.width() - 3.0},
                                          std::tuple{from.y(), along.y(), 2.0, picture.height() - 3.0}}) {
        if (std::abs(d) < 1e-12) {
            if (p < low || p > high)
                return;
            continue;
        }
        // These are the entry and exit t for this axis' band. Narrowing start and end intersects
        // both axes. When start ends above end, the loop below looks at nothing.
        const double t1 = (low - p) / d, t2 = (high - p) / d;
        start = std::max(start, std::min(t1, t2));
        end = std::min(end, std::max(t1, t2));
    }
    // Samples every 3 pixels along the clipped stretch. Each sample counts as looked, and also as
    // missing when no red is near it.
    for (double t = start; t <= end; t += 3) {
        ++w.looked;
        w.missing += !RedNear(picture, from + along * t);
    }
}

// Each insert whose box lies in the picture must ink a pixel of its box (widened by one).
void CheckInserts(const QImage& picture, const ProbeView& view, Wholeness& w)
{
    // Inserts sit 8 units apart in a 200 x 100 grid from the origin, each 1.6 units square.
    for (int row = 0; row < kSymbolRows; ++row)
        for (int column = 0; column < kSymbolColumns; ++column) {
            const QPointF low = view.Pixel({column * kSymbolSpacing, row * kSymbolSpacing});
            const QPointF high = view.Pixel({column * kSymbolSpacing + kSymbolSize, row * kSymbolSpacing + kSymbolSize});
            const int x0 = static_cast<int>(std::floor(low.x())) - 1, x1 = static_cast<int>(std::ceil(high.x())) + 1;
            // Pixel flips y, so the insert's top corner gives the smaller picture row.
            const int y0 = static_cast<int>(std::floor(high.y())) - 1, y1 = static_cast<int>(std::ceil(low.y())) + 1;
            // An insert whose widened box touches or crosses the picture's edge is not looked at,
            // so zoomed views judge only inserts fully shown.
            if (x0 < 0 || y0 < 0 || x1 >= picture.width() || y1 >= picture.height())
                continue;
            ++w.looked;
            bool inked = false;
            for (int y = y0; y <= y1 && !inked; ++y)
                for (int x = x0; x <= x1 && !inked; ++x)
                    inked = qGray(picture.pixel(x, y)) < 224;
            w.missing += !inked;
        }
}

} // namespace

Wholeness Check(const QImage& picture, const ProbeView& view, Whole whole)
{
    Wholeness w;
    // Counts inked pixels over the whole picture, whatever `whole` is.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            w.inked += qGray(picture.pixel(x, y)) < 224;
    switch (whole) {
    case Whole::Grid:
        // v runs 0, 10, ..., 1000, giving 101 vertical and 101 horizontal lines.
        for (double v = 0; v <= kGridSize; v += kGridStep) {
            CheckRedLine(picture, view, {v, 0}, {v, kGridSize}, w);
            CheckRedLine(picture, view, {0, v}, {kGridSize, v}, w);
        }
        break;
    case Whole::Diagonal:
        CheckRedLine(picture, view, {0, 0}, {1000, 1000}, w);
        break;
    case Whole::Inserts:
        CheckInserts(picture, view, w);
        break;
    case Whole::Ink:
        break;
    }
    return w;
}

PictureDifference Compare(const QImage& a, const QImage& b)
{
    PictureDifference d;
    // Pictures of different sizes count as wholly different. Every pixel of the larger one counts
    // as differing and past the limit, and largest is the full 255.
    if (a.size() != b.size()) {
        d.largest = 255;
        d.pixels = d.pastLimit = static_cast<long>(std::max(a.width() * a.height(), b.width() * b.height()));
        return d;
    }
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel's difference is its largest channel difference; alpha is not compared.
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, most);
            d.pixels += most > 0;
            d.pastLimit += most > 32;
        }
    return d;
}

} // namespace probe
