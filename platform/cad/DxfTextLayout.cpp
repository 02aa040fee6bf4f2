#include "platform/cad/DxfTextLayout.h"

#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfPainter.h"
#include "platform/cad/DxfShapeDigest.h"
#include "platform/cad/DxfTextCodes.h"
#include "platform/cad/DxfViewBox.h"
#include "platform/base/FontMap.h"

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
// most once, when it is carried into the next line. `advance(i, c)` measures the character c at i;
// `add` takes each line's range.
template <typename Advance, typename AddLine>
void WrapRange(const QString& s, qsizetype begin, qsizetype end, double width, Advance&& advance, AddLine&& add)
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
        lineWidth += advance(i, c);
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
                lineWidth += advance(k, CharAt(s, k, i + units, n));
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

namespace {

// A stacked fraction's parts are drawn this much smaller than its run; its bar lies halfway up the
// capitals, the numerator's baseline this far above it, the denominator's capitals as far below.
constexpr double kStackScale = 0.7;
constexpr double kStackBar = 0.5;
constexpr double kStackGap = 0.1;
// Under- and overlines lie this far below the baseline and above the capitals, in capitals.
constexpr double kUnderline = 0.15;
constexpr double kOverline = 0.2;

} // namespace

// The advances of a text's characters in its own face's font pixels, each in the face, size and
// width of its run; a stacked fraction is as wide as its wider part, its advance all at its start.
class TextLayout::Advances {
public:
    Advances(TextLayout& layout, const RawText& t) : layout_(layout), t_(t) {}

    double At(qsizetype i, char32_t c)
    {
        const TextRun* r = RunAt(i);
        if (!r)
            return AdvanceOf(Base().font, Base().advances, c);
        if (r->stack)
            return i == static_cast<qsizetype>(r->start) ? StackWidth(*r) : 0;
        Face& f = FaceOf(r);
        return AdvanceOf(f.font, f.advances, c) * r->scale * r->width;
    }
    double Width(qsizetype begin, qsizetype end)
    {
        double w = 0;
        for (qsizetype i = begin, units = 1; i < end; i += units)
            w += At(i, CharAt(t_.shown, i, end, units));
        return w;
    }
    // The run character i belongs to; null for none.
    const TextRun* RunAt(qsizetype i) const
    {
        const auto it = std::upper_bound(t_.runs.begin(), t_.runs.end(), i,
                                         [](qsizetype at, const TextRun& r) { return at < static_cast<qsizetype>(r.start); });
        return it == t_.runs.begin() ? nullptr : &*(it - 1);
    }
    qsizetype RunEnd(const TextRun& r) const
    {
        const auto next = static_cast<std::size_t>(&r - t_.runs.data()) + 1;
        return next < t_.runs.size() ? static_cast<qsizetype>(t_.runs[next].start) : t_.shown.size();
    }
    Face& Base() { return *layout_.faces_[static_cast<std::size_t>(t_.face)]; }
    Face& FaceOf(const TextRun* r)
    {
        return r && r->face >= 0 ? *layout_.faces_[static_cast<std::size_t>(r->face)] : Base();
    }
    // The widths of a stacked fraction's numerator and denominator in its run's face, unscaled.
    std::pair<double, double> StackParts(const TextRun& r)
    {
        Face& f = FaceOf(&r);
        return {::cadimage::Width(t_.shown, r.start, r.split, f.font, f.advances),
                ::cadimage::Width(t_.shown, r.split + 1, RunEnd(r), f.font, f.advances)};
    }
    double StackWidth(const TextRun& r)
    {
        const auto [numerator, denominator] = StackParts(r);
        const double scale = r.scale * r.width;
        if (r.stack != '#')
            return std::max(numerator, denominator) * kStackScale * scale;
        Face& f = FaceOf(&r);
        return (numerator + denominator) * kStackScale * scale + AdvanceOf(f.font, f.advances, U'/') * scale;
    }
    // How far a run's glyphs reach above and below the baseline, in the text's font pixels.
    std::pair<double, double> Reach(const TextRun* r)
    {
        const TextMetrics& base = Base().metrics;
        if (!r)
            return {base.ascent, base.descent};
        const TextMetrics& m = FaceOf(r).metrics;
        if (!r->stack)
            return {m.ascent * r->scale, m.descent * r->scale};
        const double caps = base.capHeight * r->scale;
        return {(kStackBar + kStackGap) * caps + kStackScale * m.ascent * r->scale,
                (kStackScale - kStackBar + kStackGap) * caps + kStackScale * m.descent * r->scale};
    }

private:
    TextLayout& layout_;
    const RawText& t_;
};

const Style* TextLayout::FindStyle(const Model& model, const std::string& name)
{
    auto it = model.styles.find(Upper(name));
    if (it == model.styles.end())
        it = model.styles.find("STANDARD");
    return it == model.styles.end() ? nullptr : &it->second;
}

std::int32_t TextLayout::FaceOf(const Style* style) { return FaceOfFont(fonts_.ForStyle(style)); }

std::int32_t TextLayout::FaceOf(const Style* style, const MTextFormat& format)
{
    QFont font;
    if (format.font.isEmpty()) {
        font = fonts_.ForStyle(style);
    } else if (format.fontFile) {
        Style file;
        file.font = format.font.toStdString();
        font = fonts_.ForStyle(&file);
    } else {
        font = QFont(QString::fromStdString(platform::MapFontFamily(format.font.toStdString())));
        font.setPixelSize(kMeasurePixels);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
    }
    font.setBold(format.bold);
    font.setItalic(format.italic);
    return FaceOfFont(font);
}

std::int32_t TextLayout::FaceOfFont(QFont font)
{
    // A face is its family drawn plain, bold, italic or both.
    const QString key = font.family() + (font.bold() ? "|b" : "") + (font.italic() ? "|i" : "");
    const auto [it, added] = faceOfFamily_.emplace(key, static_cast<std::int32_t>(faces_.size()));
    if (added)
        faces_.push_back(std::make_unique<Face>(Face{font, Metrics(font), {}}));
    return it->second;
}

bool TextLayout::ReadMText(RawText& t, const QString& decoded, const Style* style, double height, DrawingBudget& budget)
{
    const std::vector<MTextPiece> pieces = MTextPieces(decoded, height);
    const bool plain = pieces.empty() || (pieces.size() == 1 && pieces[0].stack.isNull() && pieces[0].format == MTextFormat());
    for (const MTextPiece& piece : pieces)
        t.shown += piece.text;
    if (plain)
        return true;
    if (!budget.ChargeWork(pieces.size()) || !budget.ChargeMemory(HeapBytes(pieces.size() * sizeof(TextRun))))
        return false;
    t.runs.reserve(pieces.size());
    const double caps = faces_[static_cast<std::size_t>(t.face)]->metrics.capHeight;
    std::uint32_t at = 0;
    for (const MTextPiece& piece : pieces) {
        const MTextFormat& f = piece.format;
        TextRun r;
        r.start = at;
        r.split = at + static_cast<std::uint32_t>(piece.split);
        r.face = f.font.isEmpty() && !f.bold && !f.italic ? -1 : FaceOf(style, f);
        const double faceCaps = r.face >= 0 ? faces_[static_cast<std::size_t>(r.face)]->metrics.capHeight : caps;
        r.scale = static_cast<float>(f.height * (faceCaps > 0 && caps > 0 ? caps / faceCaps : 1.0));
        r.width = static_cast<float>(f.width);
        r.lean = static_cast<float>(std::tan(f.oblique * kPi / 180));
        r.colour = f.colour;
        r.underline = f.underline;
        r.overline = f.overline;
        r.stack = static_cast<char>(piece.stack.unicode());
        t.runs.push_back(r);
        at += static_cast<std::uint32_t>(piece.text.size());
    }
    return true;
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
        if (!t.mtext)
            t.shown = ConvertTextCodes(decoded);
        else if (!ReadMText(t, decoded, style, height, budget))
            return false;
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
        Advances advances(*this, t);
        WrapRange(
            text, from, to, wrapWidth, [&](qsizetype i, char32_t c) { return advances.At(i, c); },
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
    Advances advances(*this, t);
    const double faceHeight = face.metrics.ascent + face.metrics.descent;
    double tallest = faceHeight;
    QRectF box, ink;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const TextLine& line = t.lines[i];
        if (line.start == line.end)
            continue;
        const double w = advances.Width(line.start, line.end);
        const double x = t.align == 0 ? 0 : (t.align == 1 ? -w / 2 : -w);
        // The line reaches as high and low as its tallest run.
        const TextRun* first = advances.RunAt(line.start);
        auto [ascent, descent] = advances.Reach(first);
        for (const TextRun* r = first ? first + 1 : t.runs.data(); r < t.runs.data() + t.runs.size() && r->start < line.end;
             ++r) {
            const auto [up, down] = advances.Reach(r);
            ascent = std::max(ascent, up);
            descent = std::max(descent, down);
        }
        const double lineHeight = ascent + descent;
        tallest = std::max(tallest, lineHeight);
        const QRectF advance(x, static_cast<double>(i) * t.lineStep - ascent, w, lineHeight);
        box = United(box, Placed(t.toEntity, advance));
        ink = United(ink, Placed(t.toEntity, InkBox(advance)));
    }
    t.box = box;
    t.ink = ink;
    t.tallest = static_cast<float>(tallest / faceHeight);
}

void TextLayout::Show(const RawText& t, const QTransform& toDrawing, const QTransform& toDevice, const QRectF& view,
                      double pixel, const Colours& colours, PrimitivePainter& out)
{
    const QColor& color = colours.text;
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
    // Lines reach as high and low as their tallest runs.
    const double ascent = face.metrics.ascent, descent = face.metrics.descent;
    const double lineHeight = (ascent + descent) * t.tallest;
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
        const double w = t.runs.empty() ? LineWidth(t, i, face) : Advances(*this, t).Width(line.start, line.end);
        const double x = t.align == 0 ? 0 : (t.align == 1 ? -w / 2 : -w);
        if (x + w + margin < seen.left() || x - margin > seen.right())
            continue;
        if (!readable) {
            // The line as the stroke through its middle: the painter makes it a dot when it is
            // under a pixel, as it does any shape.
            const double middle = static_cast<double>(i) * t.lineStep - ascent + (ascent + descent) / 2;
            const QPointF ends[] = {lineToDrawing.map(QPointF(x, middle)), lineToDrawing.map(QPointF(x + w, middle))};
            out.PaintLine(ends, 2, color);
            continue;
        }
        if (!t.runs.empty()) {
            ShowRuns(t, i, x, lineToDrawing, colours, out);
            continue;
        }
        Primitive p;
        p.type = Primitive::Type::Text;
        p.color = color;
        p.font = face.font;
        p.textBox = QRectF(0, -ascent, w, ascent + descent);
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

namespace {

QColor RunColour(const TextRun* r, const TextLayout::Colours& colours)
{
    if (!r || r->colour < 0)
        return colours.text;
    if (r->colour & MTextFormat::kTrueColour)
        return QColor::fromRgb(static_cast<QRgb>(r->colour & 0xFFFFFF) | 0xFF000000u);
    if (r->colour == 0)
        return colours.byBlock;
    if (r->colour == 256)
        return colours.byLayer;
    return AciColor(r->colour);
}

// A text primitive of `text` drawn with `font` from (x, y) on the line (font pixels), its glyphs
// `scale` times their face's size, `width` times as wide and leaning by `lean`.
Primitive RunText(const QString& text, const QFont& font, const TextMetrics& metrics, double advance, double x,
                  double y, double scale, double width, double lean, const QTransform& lineToDrawing, const QColor& colour)
{
    Primitive p;
    p.type = Primitive::Type::Text;
    p.color = colour;
    p.text = text;
    p.font = font;
    p.textToDrawing = QTransform(1, 0, -lean, 1, 0, 0) * QTransform::fromScale(scale * width, scale) *
                      QTransform::fromTranslate(x, y) * lineToDrawing;
    p.textBox = QRectF(0, -metrics.ascent, advance, metrics.ascent + metrics.descent);
    return p;
}

} // namespace

void TextLayout::ShowRuns(const RawText& t, std::size_t lineIndex, double x, const QTransform& lineToDrawing,
                          const Colours& colours, PrimitivePainter& out)
{
    Advances advances(*this, t);
    const TextLine& line = t.lines[lineIndex];
    const double y = static_cast<double>(lineIndex) * t.lineStep;
    const double caps = advances.Base().metrics.capHeight;
    const auto rule = [&](double from, double to, double at, const QColor& colour) {
        const QPointF ends[] = {lineToDrawing.map(QPointF(from, at)), lineToDrawing.map(QPointF(to, at))};
        out.PaintLine(ends, 2, colour);
    };
    for (qsizetype k = line.start; k < static_cast<qsizetype>(line.end);) {
        const TextRun* r = advances.RunAt(k);
        const qsizetype runEnd = r ? advances.RunEnd(*r) : (t.runs.empty() ? t.shown.size() : t.runs.front().start);
        const qsizetype end = std::min<qsizetype>(runEnd, line.end);
        const QColor colour = RunColour(r, colours);
        const double scale = r ? r->scale : 1, width = r ? r->width : 1;
        double advance = 0;
        // A stacked fraction whole on the line is drawn stacked; one a wrap has broken, as it reads.
        if (r && r->stack && k == static_cast<qsizetype>(r->start) && runEnd <= static_cast<qsizetype>(line.end)) {
            ShowStack(t, *r, runEnd, x, y, lineToDrawing, colour, out);
            advance = advances.StackWidth(*r);
        } else {
            Face& f = advances.FaceOf(r);
            const double faceAdvance = Width(t.shown, k, end, f.font, f.advances);
            out.Paint(RunText(t.shown.mid(k, end - k), f.font, f.metrics, faceAdvance, x, y, scale, width,
                              r ? r->lean : 0, lineToDrawing, colour));
            advance = faceAdvance * scale * width;
        }
        if (r && r->underline)
            rule(x, x + advance, y + kUnderline * caps * scale, colour);
        if (r && r->overline)
            rule(x, x + advance, y - (1 + kOverline) * caps * scale, colour);
        x += advance;
        k = end;
    }
}

// A stacked fraction from x on the baseline y: its numerator above its denominator, both smaller,
// a bar between them ('/'), none ('^'), or side by side across a slash ('#').
void TextLayout::ShowStack(const RawText& t, const TextRun& r, qsizetype end, double x, double y,
                           const QTransform& lineToDrawing, const QColor& colour, PrimitivePainter& out)
{
    Advances advances(*this, t);
    Face& f = advances.FaceOf(&r);
    const QString numerator = t.shown.mid(r.start, r.split - r.start);
    const QString denominator = t.shown.mid(r.split + 1, end - r.split - 1);
    const auto [numeratorWidth, denominatorWidth] = advances.StackParts(r);
    const double caps = advances.Base().metrics.capHeight * r.scale;
    const double scale = r.scale * kStackScale, width = r.width;
    if (r.stack == '#') {
        const double slash = AdvanceOf(f.font, f.advances, U'/') * r.scale * width;
        const double numeratorAdvance = numeratorWidth * scale * width;
        out.Paint(RunText(numerator, f.font, f.metrics, numeratorWidth, x, y - (1 - kStackScale) * caps, scale, width,
                          r.lean, lineToDrawing, colour));
        out.Paint(RunText("/", f.font, f.metrics, slash / (r.scale * width), x + numeratorAdvance, y, r.scale, width,
                          r.lean, lineToDrawing, colour));
        out.Paint(RunText(denominator, f.font, f.metrics, denominatorWidth, x + numeratorAdvance + slash, y, scale,
                          width, r.lean, lineToDrawing, colour));
        return;
    }
    const double stackWidth = std::max(numeratorWidth, denominatorWidth) * scale * width;
    const double bar = y - kStackBar * caps;
    // Each part centred over the other.
    out.Paint(RunText(numerator, f.font, f.metrics, numeratorWidth, x + (stackWidth - numeratorWidth * scale * width) / 2,
                      bar - kStackGap * caps, scale, width, r.lean, lineToDrawing, colour));
    out.Paint(RunText(denominator, f.font, f.metrics, denominatorWidth,
                      x + (stackWidth - denominatorWidth * scale * width) / 2,
                      bar + kStackGap * caps + kStackScale * caps, scale, width, r.lean, lineToDrawing, colour));
    if (r.stack == '/') {
        const QPointF ends[] = {lineToDrawing.map(QPointF(x, bar)), lineToDrawing.map(QPointF(x + stackWidth, bar))};
        out.PaintLine(ends, 2, colour);
    }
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
    WrapRange(
        paragraph, 0, paragraph.size(), width, [&](qsizetype, char32_t c) { return AdvanceOf(font, advances, c); },
        [&](qsizetype start, qsizetype end) { out += paragraph.mid(start, end - start); });
    return out;
}

} // namespace cadimage
