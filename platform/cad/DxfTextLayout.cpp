#include "platform/cad/DxfTextLayout.h"

#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfTextCodes.h"

#include <QPolygonF>

#include <cmath>

namespace cadimage {

namespace {

// The box of a line in font pixels (y down): its advance, from the ascent to the descent.
QRectF LineBox(const QFont& font, const QString& line)
{
    const TextMetrics tm = Metrics(font);
    return QRectF(0, -tm.ascent, Advance(font, line), tm.ascent + tm.descent);
}

Primitive TextLine(const QString& line, const QFont& font, const QColor& color, const QTransform& toDrawing)
{
    Primitive p;
    p.type = Primitive::Type::Text;
    p.color = color;
    p.text = line;
    p.font = font;
    p.textToDrawing = toDrawing;
    p.textBox = LineBox(font, line);
    return p;
}

// Advances of single characters, remembered: a line's width is their sum (kerning is off), so
// wrapping a paragraph measures each character once instead of each line again at every step.
class CharAdvances {
public:
    explicit CharAdvances(const QFont& font) : font_(font) {}
    double operator()(QChar c)
    {
        auto it = cache_.find(c.unicode());
        if (it == cache_.end())
            it = cache_.emplace(c.unicode(), Advance(font_, QString(c))).first;
        return it->second;
    }
    double Sum(const QString& s)
    {
        double w = 0;
        for (QChar c : s)
            w += (*this)(c);
        return w;
    }

private:
    const QFont& font_;
    std::map<char16_t, double> cache_;
};

QString WithoutTrailingBlanks(QString s)
{
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    return s;
}

QString WithoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.mid(i);
}

} // namespace

QStringList TextLayout::Wrap(const QString& paragraph, double width, const QFont& font)
{
    if (!(width > 0) || Advance(font, paragraph) <= width)
        return {paragraph};
    auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    CharAdvances advance(font);
    QStringList out;
    QString line;
    double lineWidth = 0;
    qsizetype lastBreak = -1;  // position in `line` where it may break
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph[i];
        if (wide(c) && !line.isEmpty())
            lastBreak = line.size();
        line += c;
        lineWidth += advance(c);
        if (lineWidth > width && line.size() > 1) {
            const qsizetype cut = lastBreak > 0 ? lastBreak : line.size() - 1;
            // The blanks at the break go with it; those before a later word stay in the next line.
            out += WithoutTrailingBlanks(line.left(cut));
            line = WithoutLeadingBlanks(line.mid(cut));
            lineWidth = advance.Sum(line);
            lastBreak = -1;
        }
        if (c == ' ' || wide(c))
            lastBreak = line.size();
    }
    if (!line.isEmpty())
        out += line;
    return out;
}

const Style* TextLayout::FindStyle(const std::string& name) const
{
    auto it = m_.styles.find(Upper(name));
    if (it == m_.styles.end())
        it = m_.styles.find("STANDARD");
    return it == m_.styles.end() ? nullptr : &it->second;
}

const std::vector<Primitive>& TextLayout::Laid(const RawText& t)
{
    auto it = laid_.find(&t);
    if (it == laid_.end()) {
        it = laid_.emplace(&t, LayOnce(t)).first;
        for (const Primitive& line : it->second)
            laidCharacters_ += static_cast<std::size_t>(line.text.size()) + kLineCharacters;
    }
    return it->second;
}

std::vector<Primitive> TextLayout::Lay(const RawText& t, const QTransform& xf, const QColor& color)
{
    std::vector<Primitive> out = Laid(t);
    for (Primitive& p : out) {
        p.color = color;
        p.textToDrawing *= xf;
    }
    return out;
}

QRectF TextLayout::Box(const RawText& t)
{
    QRectF box;
    for (const Primitive& line : Laid(t)) {
        const QRectF r = line.textToDrawing.map(QPolygonF(line.textBox)).boundingRect();
        box = box.isNull() ? r : box.united(r);
    }
    return box;
}

std::vector<Primitive> TextLayout::LayOnce(const RawText& t)
{
    const QColor color;
    const QTransform xf;
    std::vector<Primitive> out;
    const Style* style = FindStyle(t.style);
    const QFont font = fonts_.ForStyle(style);
    const double height = t.height > 0 ? t.height : (style && style->fixedHeight > 0 ? style->fixedHeight : 2.5);
    if (!Finite(height) || height <= 0)
        return out;
    if (t.mtext)
        LayMText(t, font, height, xf, color, out);
    else
        LayText(t, font, height, xf, color, out);
    return out;
}

void TextLayout::LayMText(const RawText& t, const QFont& font, double height, const QTransform& xf,
                          const QColor& color, std::vector<Primitive>& out)
{
    const Style* style = FindStyle(t.style);
    const TextMetrics tm = Metrics(font);
    const QString text = DecodeDxfText(t.bytes, m_.acadVer, m_.codePage);
    const double wf = style ? style->widthFactor : 1.0;
    const double s = height / tm.capHeight;
    QStringList lines;
    for (const QString& paragraph : ConvertMTextCodes(text).split(QChar('\n')))
        lines += Wrap(paragraph, t.refWidth / (s * wf), font);
    const double spacing = 5.0 / 3.0 * height * t.lineSpacing;
    const int n = static_cast<int>(lines.size());
    const double total = height + (n - 1) * spacing;
    const int row = (t.attach - 1) / 3, col = (t.attach - 1) % 3;
    const double first = row == 0 ? -height : (row == 1 ? -height + total / 2 : (n - 1) * spacing);
    for (int i = 0; i < n; ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        const double w = Advance(font, line) * s * wf;
        const double dx = col == 0 ? 0 : (col == 1 ? -w / 2 : -w);
        QTransform local;
        local.translate(t.p1.x(), t.p1.y());
        local.rotateRadians(t.angle);
        local.translate(dx, first - i * spacing);
        out.push_back(TextLine(line, font, color, QTransform::fromScale(s * wf, -s) * local * xf));
    }
}

void TextLayout::LayText(const RawText& t, const QFont& font, double height, const QTransform& xf,
                         const QColor& color, std::vector<Primitive>& out)
{
    const TextMetrics tm = Metrics(font);
    const QString text = ConvertTextCodes(DecodeDxfText(t.bytes, m_.acadVer, m_.codePage));
    if (text.isEmpty())
        return;
    double wf = t.widthFactor;
    double s = height / tm.capHeight;
    double w = Advance(font, text) * s * wf;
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
    out.push_back(TextLine(text, font, color, QTransform::fromScale(s * wf, -s) * local * xf));
}

} // namespace cadimage
