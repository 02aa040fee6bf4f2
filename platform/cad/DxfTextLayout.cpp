#include "platform/cad/DxfTextLayout.h"

#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfShapeDigest.h"
#include "platform/cad/DxfTextCodes.h"
#include "platform/cad/DxfViewBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cadimage {

// A text has no more characters than its file's bytes: line ranges fit 32 bits.
static_assert(kMaxDrawingFileBytes <= std::numeric_limits<std::uint32_t>::max());

namespace {

// Work steps of laying out a text, besides reading it: decoding, turning codes into characters and
// wrapping, each a step a byte; placing and measuring each line.
constexpr std::size_t kLayoutStepsPerByte = 3;
constexpr std::size_t kLayoutStepsPerLine = 2;
// A line far longer than a view is marked every so many characters with the advance up to them,
// so that a view finds the characters it shows without measuring those before them.
constexpr std::size_t kMarkStep = 64;
// Lines of at most this many characters (UTF-16 units) are measured from their characters' advances
// whenever they are shown; a longer one once, then kept.
constexpr std::uint32_t kShortLine = 16;
// Characters (and marks) of lines shaped for the views, kept at most: some ten megabytes of glyphs.
constexpr std::size_t kMostCachedCharacters = 500000;

// Where a line may break before a character and after it, as well as after a blank.
bool Wide(char32_t c) { return c >= 0x2E80; }

// The character at `i` and how many UTF-16 units it takes (a surrogate pair is one character).
char32_t CharAt(const QString& s, qsizetype i, qsizetype end, qsizetype& units)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < end && s[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    units = 1;
    return c.unicode();
}

// The advance of one character in font pixels, measured once for its face.
double AdvanceOf(const QFont& font, std::unordered_map<char32_t, double>& advances, char32_t c)
{
    auto it = advances.find(c);
    if (it == advances.end()) {
        const char32_t one[1] = {c};
        it = advances.emplace(c, Advance(font, QString::fromUcs4(one, 1))).first;
    }
    return it->second;
}

// The width of shown[begin, end) in font pixels: the sum of its characters' advances.
double Width(const QString& s, qsizetype begin, qsizetype end, const QFont& font,
             std::unordered_map<char32_t, double>& advances)
{
    double w = 0;
    for (qsizetype i = begin, units = 1; i < end; i += units)
        w += AdvanceOf(font, advances, CharAt(s, i, end, units));
    return w;
}

// Breaks s[begin, end) into lines no wider than `width` font pixels in one pass: the line grows a
// character at a time; once it passes the width it breaks at the last blank or Chinese character,
// or before the character that passed it when there is none. Each character is measured again at
// most once, when it is carried into the next line. `add` takes each line's range.
template <typename AddLine>
void WrapRange(const QString& s, qsizetype begin, qsizetype end, double width, const QFont& font,
               std::unordered_map<char32_t, double>& advances, AddLine&& add)
{
    if (begin == end || !(width > 0)) {
        add(begin, end);
        return;
    }
    qsizetype lineStart = begin;
    qsizetype lastBreak = -1;   // where the line may break, if anywhere
    double lineWidth = 0;
    std::size_t characters = 0;   // in the line
    qsizetype units = 1;
    for (qsizetype i = begin; i < end; i += units) {
        const char32_t c = CharAt(s, i, end, units);
        if (Wide(c) && i > lineStart)
            lastBreak = i;
        lineWidth += AdvanceOf(font, advances, c);
        ++characters;
        if (lineWidth > width && characters > 1) {
            const qsizetype cut = lastBreak > lineStart ? lastBreak : i;
            // The blanks at the break go with it; those before a later word stay in the next line.
            qsizetype lineEnd = cut;
            while (lineEnd > lineStart && s[lineEnd - 1] == QChar(' '))
                --lineEnd;
            add(lineStart, lineEnd);
            lineStart = cut;
            while (lineStart < i + units && s[lineStart] == QChar(' '))
                ++lineStart;
            lineWidth = 0;
            characters = 0;
            for (qsizetype k = lineStart, n = 1; k < i + units; k += n) {
                lineWidth += AdvanceOf(font, advances, CharAt(s, k, i + units, n));
                ++characters;
            }
            lastBreak = -1;
        }
        if (c == U' ' || Wide(c))
            lastBreak = i + units;
    }
    if (end > lineStart)
        add(lineStart, end);
}

// The bounding box of `r` placed by `xf`.
QRectF Placed(const QTransform& xf, const QRectF& r)
{
    const QPointF corners[] = {xf.map(r.topLeft()), xf.map(r.topRight()), xf.map(r.bottomLeft()),
                               xf.map(r.bottomRight())};
    return PointsBox(corners, 4);
}

QRectF United(const QRectF& a, const QRectF& b) { return a.isNull() ? b : a.united(b); }

// Lines of a text as they are found, their list's memory charged as it grows.
class LineList {
public:
    LineList(std::vector<TextLine>& lines, DrawingBudget& budget) : lines_(lines), budget_(budget) {}
    bool Add(qsizetype start, qsizetype end)
    {
        if (!ok_)
            return false;
        if (lines_.size() == lines_.capacity()) {
            const std::size_t before = BufferBytes(lines_);
            const std::size_t grown = std::max<std::size_t>(8, 2 * lines_.capacity());
            if (!budget_.ChargeMemory(HeapBytes(grown * sizeof(TextLine))))
                return ok_ = false;
            lines_.reserve(grown);
            budget_.ReleaseMemory(before);
        }
        lines_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
        return true;
    }
    // Gives back the room the list grew into and did not fill.
    bool Fit()
    {
        if (!ok_)
            return false;
        if (lines_.size() == lines_.capacity())
            return true;
        const std::size_t before = BufferBytes(lines_);
        if (!budget_.ChargeMemory(HeapBytes(lines_.size() * sizeof(TextLine))))
            return ok_ = false;
        lines_.shrink_to_fit();
        budget_.ReleaseMemory(before);
        return true;
    }

private:
    std::vector<TextLine>& lines_;
    DrawingBudget& budget_;
    bool ok_ = true;
};

} // namespace

const Style* TextLayout::FindStyle(const Model& model, const std::string& name)
{
    auto it = model.styles.find(Upper(name));
    if (it == model.styles.end())
        it = model.styles.find("STANDARD");
    return it == model.styles.end() ? nullptr : &it->second;
}

std::int32_t TextLayout::FaceOf(const Style* style)
{
    const QFont font = fonts_.ForStyle(style);
    const auto [it, added] = faceOfFamily_.emplace(font.family(), static_cast<std::int32_t>(faces_.size()));
    if (added)
        faces_.push_back(std::make_unique<Face>(Face{font, Metrics(font), {}}));
    return it->second;
}

bool TextLayout::LayAll(Model& model, DrawingBudget& budget)
{
    const auto layAll = [&](std::vector<RawEntity>& entities) {
        for (RawEntity& e : entities)
            if (e.kind == RawEntity::Kind::Text && e.text && !Lay(*e.text, model, budget))
                return false;
        return true;
    };
    if (!layAll(model.entities))
        return false;
    for (Block& block : model.blocks)
        if (!layAll(block.entities))
            return false;
    return true;
}

bool TextLayout::Lay(RawText& t, const Model& model, DrawingBudget& budget)
{
    if (!budget.ChargeWork(1 + kLayoutStepsPerByte * t.bytes.size()))
        return false;
    const Style* style = FindStyle(model, t.style);
    t.face = FaceOf(style);
    Face& face = *faces_[static_cast<std::size_t>(t.face)];
    const double height = t.height > 0 ? t.height : (style && style->fixedHeight > 0 ? style->fixedHeight : 2.5);
    // The characters, decoded and with their codes turned into what they stand for: while the
    // codes are turned the text is held twice.
    const std::size_t decoding = 2 * HeapBytes(2 * t.bytes.size() + 32);
    if (!budget.ChargeMemory(decoding))
        return false;
    {
        const QString decoded = DecodeDxfText(t.bytes, model.acadVer, model.codePage);
        t.shown = t.mtext ? ConvertMTextCodes(decoded) : ConvertTextCodes(decoded);
    }
    t.shown.squeeze();
    budget.ReleaseMemory(decoding);
    if (!budget.ChargeMemory(BufferBytes(t.shown)))
        return false;
    // The file's bytes have been read for good.
    budget.ReleaseMemory(BufferBytes(t.bytes));
    std::string().swap(t.bytes);
    if (!Finite(height) || height <= 0 || t.shown.isEmpty())
        return true;
    const bool laid = t.mtext ? LayMText(t, face, style, height, budget) : LayText(t, face, height, budget);
    linesLaid_ += static_cast<long long>(t.lines.size());
    if (!laid || !budget.ChargeWork(kLayoutStepsPerLine * t.lines.size()))
        return false;
    Measure(t, face);
    return true;
}

bool TextLayout::LayMText(RawText& t, Face& face, const Style* style, double height, DrawingBudget& budget)
{
    const double wf = style ? style->widthFactor : 1.0;
    const double s = height / face.metrics.capHeight;
    const double wrapWidth = t.refWidth / (s * wf);
    LineList lines(t.lines, budget);
    const QString& text = t.shown;
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype to = text.indexOf(QChar('\n'), from);
        if (to < 0)
            to = text.size();
        bool going = true;
        WrapRange(text, from, to, wrapWidth, face.font, face.advances,
                  [&](qsizetype start, qsizetype end) { going = going && lines.Add(start, end); });
        if (!going)
            return false;
        from = to + 1;
    }
    if (!lines.Fit())
        return false;
    const double spacing = 5.0 / 3.0 * height * t.lineSpacing;
    const auto n = static_cast<double>(t.lines.size());
    const double total = height + (n - 1) * spacing;
    const int row = (t.attach - 1) / 3, col = (t.attach - 1) % 3;
    const double first = row == 0 ? -height : (row == 1 ? -height + total / 2 : (n - 1) * spacing);
    QTransform local;
    local.translate(t.p1.x(), t.p1.y());
    local.rotateRadians(t.angle);
    t.toEntity = QTransform::fromTranslate(0, -first / s) * QTransform::fromScale(s * wf, -s) * local;
    t.lineStep = spacing / s;
    t.align = static_cast<std::uint8_t>(col);
    return true;
}

bool TextLayout::LayText(RawText& t, Face& face, double height, DrawingBudget& budget)
{
    LineList lines(t.lines, budget);
    if (!lines.Add(0, t.shown.size()) || !lines.Fit())
        return false;
    const TextMetrics& tm = face.metrics;
    double wf = t.widthFactor;
    double s = height / tm.capHeight;
    double w = Width(t.shown, 0, t.shown.size(), face.font, face.advances) * s * wf;
    QPointF anchor = (t.hJust == 0 && t.vJust == 0) || !t.hasP2 ? t.p1 : t.p2;
    double angle = t.angle;
    double dx = 0, dy = 0;
    if ((t.hJust == 3 || t.hJust == 5) && t.hasP2 && w > 0) {
        const QPointF d = t.p2 - t.p1;
        const double len = std::hypot(d.x(), d.y());
        if (len > 0) {
            anchor = t.p1;
            angle = std::atan2(d.y(), d.x());
            if (t.hJust == 5) {
                wf *= len / w;
            } else {
                s *= len / w;
                height *= len / w;
            }
            w = len;
        }
    } else {
        if (t.hJust == 1 || t.hJust == 4)
            dx = -w / 2;
        else if (t.hJust == 2)
            dx = -w;
    }
    if (t.hJust == 4)
        dy = -height / 2;
    else if (t.vJust == 1)
        dy = tm.descent * s;
    else if (t.vJust == 2)
        dy = -height / 2;
    else if (t.vJust == 3)
        dy = -height;
    QTransform local;
    local.translate(anchor.x(), anchor.y());
    local.rotateRadians(angle);
    local.scale((t.genFlags & 2) ? -1 : 1, (t.genFlags & 4) ? -1 : 1);
    local.translate(dx, dy);
    t.toEntity = QTransform::fromScale(s * wf, -s) * local;
    t.lineStep = 0;
    t.align = 0;
    return true;
}

void TextLayout::Measure(RawText& t, Face& face)
{
    const double ascent = face.metrics.ascent, lineHeight = face.metrics.ascent + face.metrics.descent;
    QRectF box, ink;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const TextLine& line = t.lines[i];
        if (line.start == line.end)
            continue;
        const double w = Width(t.shown, line.start, line.end, face.font, face.advances);
        const double x = t.align == 0 ? 0 : (t.align == 1 ? -w / 2 : -w);
        const QRectF advance(x, static_cast<double>(i) * t.lineStep - ascent, w, lineHeight);
        box = United(box, Placed(t.toEntity, advance));
        ink = United(ink, Placed(t.toEntity, InkBox(advance)));
    }
    t.box = box;
    t.ink = ink;
}

void TextLayout::Show(const RawText& t, const QTransform& toDrawing, const QTransform& toDevice, const QRectF& view,
                      double pixel, const QColor& color, PrimitivePainter& out)
{
    if (t.lines.empty() || t.face < 0 || t.ink.isNull())
        return;
    // A view zoomed far into a drawing of much text keeps what it has shown of it, not all it ever
    // showed.
    if (cachedCharacters_ > kMostCachedCharacters) {
        paintLines_.clear();
        cache_.clear();
        cachedCharacters_ = 0;
    }
    Face& face = *faces_[static_cast<std::size_t>(t.face)];
    const QTransform lineToDrawing = t.toEntity * toDrawing;
    const QTransform fontToDevice = lineToDrawing * toDevice;
    const double glyph = GlyphSize(fontToDevice);
    if (!std::isfinite(glyph))
        return;
    // Glyphs too small to read still ink where their line lies.
    const bool readable = GlyphsReadable(glyph, pixel);
    bool invertible = false;
    const QTransform back = fontToDevice.inverted(&invertible);
    if (!invertible)
        return;
    // The view in the text's font pixels, and the lines whose ink reaches into it.
    const QRectF seen = Placed(back, view);
    if (!Finite(seen.topLeft()) || !Finite(seen.bottomRight()))
        return;
    const double ascent = face.metrics.ascent, descent = face.metrics.descent, lineHeight = ascent + descent;
    const double margin = InkMargin(lineHeight);
    const auto last = static_cast<double>(t.lines.size() - 1);
    double from = 0, to = last;
    if (t.lineStep > 0) {
        from = std::max(0.0, std::ceil((seen.top() - descent - margin) / t.lineStep));
        to = std::min(last, std::floor((seen.bottom() + ascent + margin) / t.lineStep));
    }
    if (!(from <= to))
        return;
    // Lines closer than the smallest detail: one in each such step shows for them all, the steps
    // no longer than the detail, so that every row of pixels the text covers keeps a line.
    const double stepPixels =
        QLineF(fontToDevice.map(QPointF(0, 0)), fontToDevice.map(QPointF(0, t.lineStep))).length();
    const auto stride = static_cast<std::size_t>(
        t.lineStep > 0 && stepPixels < pixel ? std::min(std::floor(pixel / stepPixels), last + 1) : 1.0);
    // Characters further than this outside the view are left out of a line.
    const double reach = std::max(lineHeight, seen.width());
    for (auto i = static_cast<std::size_t>(from); i <= static_cast<std::size_t>(to); i += stride) {
        const TextLine& line = t.lines[i];
        if (line.start == line.end)
            continue;
        const double w = LineWidth(t, i, face);
        const double x = t.align == 0 ? 0 : (t.align == 1 ? -w / 2 : -w);
        if (x + w + margin < seen.left() || x - margin > seen.right())
            continue;
        if (!readable) {
            // The line as the stroke through its middle: the painter makes it a dot when it is
            // under a pixel, as it does any shape.
            const double middle = static_cast<double>(i) * t.lineStep - ascent + lineHeight / 2;
            const QPointF ends[] = {lineToDrawing.map(QPointF(x, middle)), lineToDrawing.map(QPointF(x + w, middle))};
            out.PaintLine(ends, 2, color);
            continue;
        }
        Primitive p;
        p.type = Primitive::Type::Text;
        p.color = color;
        p.font = face.font;
        p.textBox = QRectF(0, -ascent, w, lineHeight);
        double shownFrom = x;
        if (x < seen.left() - reach || x + w > seen.right() + reach) {
            // A line far longer than the view keeps only the characters near it, shaped as it shows.
            qsizetype start = line.start, end = line.end;
            if (!NearTheView(t, i, face, x, seen.left() - reach, seen.right() + reach, start, end, shownFrom))
                continue;
            p.text = t.shown.mid(start, end - start);
            p.textBox.setWidth(Width(t.shown, start, end, face.font, face.advances));
        } else {
            const ShapedLine& shaped = Shaped(t, i, face);
            p.text = shaped.text;
            p.glyphs = Drawn(t, i, face);
            p.textKey = shaped.key;
        }
        p.textToDrawing = QTransform::fromTranslate(shownFrom, static_cast<double>(i) * t.lineStep) * lineToDrawing;
        out.Paint(std::move(p));
    }
}

double TextLayout::LineWidth(const RawText& t, std::size_t line, Face& face)
{
    const TextLine& range = t.lines[line];
    // A short line is summed from the advances its face keeps, with no room of its own.
    if (range.end - range.start <= kShortLine)
        return Width(t.shown, range.start, range.end, face.font, face.advances);
    LineCache& cache = Cached(t, line);
    if (cache.width < 0)
        cache.width = Width(t.shown, range.start, range.end, face.font, face.advances);
    return cache.width;
}

const TextLayout::ShapedLine& TextLayout::Shaped(const RawText& t, std::size_t line, Face& face)
{
    LineCache& cache = Cached(t, line);
    if (!cache.shaped) {
        const TextLine& range = t.lines[line];
        ShapedLine& shaped = cache.line;
        shaped.text = t.shown.mid(range.start, range.end - range.start);
        for (ShapedRun& run : Shape(face.font, shaped.text))
            shaped.runs.push_back({RunFont(run.font), std::move(run.glyphs), std::move(run.positions)});
        ShapeDigest d;
        d.Add(static_cast<std::uint64_t>(t.face));
        d.Add(static_cast<std::uint64_t>(qHash(shaped.text)));
        shaped.key = d.Value();
        cache.shaped = true;
        cachedCharacters_ += static_cast<std::size_t>(shaped.text.size());
    }
    return cache.line;
}

std::size_t TextLayout::RunFont(const QFont& font)
{
    const auto [it, added] = runFontOf_.try_emplace({font.family(), font.styleName()}, runFonts_.size());
    if (added)
        runFonts_.push_back(font);
    return it->second;
}

const QList<QGlyphRun>& TextLayout::Drawn(const RawText& t, std::size_t line, Face& face)
{
    const ShapedLine& shaped = Shaped(t, line, face);
    LineCache& cache = Cached(t, line);
    if (cache.drawn.isEmpty() && !shaped.runs.empty()) {
        paintFaces_.resize(runFonts_.size());
        for (const KeptRun& run : shaped.runs) {
            std::optional<QRawFont>& face = paintFaces_[run.font];
            if (!face)
                face = QRawFont::fromFont(runFonts_[run.font]);
            QGlyphRun glyphs;
            glyphs.setRawFont(*face);
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            cache.drawn.push_back(std::move(glyphs));
        }
        paintLines_.push_back(&cache);
    }
    return cache.drawn;
}

void TextLayout::PaintEnded()
{
    for (LineCache* line : paintLines_)
        line->drawn.clear();
    paintLines_.clear();
    paintFaces_.clear();
}

const std::vector<TextLayout::Mark>& TextLayout::Marks(const RawText& t, std::size_t line, Face& face)
{
    LineCache& cache = Cached(t, line);
    if (cache.marks.empty()) {
        const TextLine& range = t.lines[line];
        double at = 0;
        std::size_t characters = 0;
        for (qsizetype k = range.start, units = 1; k < static_cast<qsizetype>(range.end); k += units) {
            const char32_t c = CharAt(t.shown, k, range.end, units);
            if (characters++ % kMarkStep == 0)
                cache.marks.push_back({static_cast<std::uint32_t>(k), static_cast<float>(at)});
            at += AdvanceOf(face.font, face.advances, c);
        }
        cachedCharacters_ += cache.marks.size();
    }
    return cache.marks;
}

TextLayout::LineCache& TextLayout::Cached(const RawText& t, std::size_t line) { return cache_[LineKey{&t, line}]; }

// The characters of a line that lie between `from` and `to` (font pixels along the line, whose
// origin is at `x`) or reach into that stretch: their range in `start` and `end`, and where the first
// begins in `at`. The walk starts at the last mark before `from`, so it costs what the stretch holds.
bool TextLayout::NearTheView(const RawText& t, std::size_t line, Face& face, double x, double from, double to,
                             qsizetype& start, qsizetype& end, double& at)
{
    const TextLine& range = t.lines[line];
    const std::vector<Mark>& marks = Marks(t, line, face);
    auto mark = std::upper_bound(marks.begin(), marks.end(), from - x,
                                 [](double along, const Mark& m) { return along < m.advance; });
    mark = mark == marks.begin() ? mark : std::prev(mark);
    double along = x + (mark == marks.end() ? 0.0 : mark->advance);
    qsizetype first = range.end, last = range.start;
    double firstAt = along;
    for (qsizetype k = mark == marks.end() ? range.start : mark->unit, units = 1; k < static_cast<qsizetype>(range.end);
         k += units) {
        const double advance = AdvanceOf(face.font, face.advances, CharAt(t.shown, k, range.end, units));
        if (along + advance >= from && along <= to) {
            if (first == range.end) {
                first = k;
                firstAt = along;
            }
            last = k + units;
        }
        along += advance;
        if (along > to)
            break;
    }
    if (first >= last)
        return false;
    start = first;
    end = last;
    at = firstAt;
    return true;
}

void TextLayout::AppendLines(const RawText& t, std::vector<std::string>& out, std::size_t maxLines)
{
    for (const TextLine& line : t.lines) {
        if (out.size() >= maxLines)
            return;
        if (line.start != line.end)
            out.push_back(t.shown.mid(line.start, line.end - line.start).toStdString());
    }
}

QStringList TextLayout::Wrap(const QString& paragraph, double width, const QFont& font)
{
    std::unordered_map<char32_t, double> advances;
    QStringList out;
    WrapRange(paragraph, 0, paragraph.size(), width, font, advances,
              [&](qsizetype start, qsizetype end) { out += paragraph.mid(start, end - start); });
    return out;
}

} // namespace cadimage
