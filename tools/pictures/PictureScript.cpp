/*
 * Paints named images from a text of one instruction per line. PaintDescription splits each line
 * into words, skips blank lines and those starting with '#', starts a new white RGB32 image at
 * each "picture name width height" line and hands every other line to Step, which draws it on the
 * most recent picture through one shared painter. Any error found in a line is raised as a
 * LineError and turned into a runtime error carrying that line's number. PictureFormat chooses the
 * Qt format name for saving a picture by the file's extension.
 */
#include "tools/pictures/PictureScript.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace pictures {

namespace {

// A separate type so that PaintDescription prefixes line numbers only to errors about the text
// itself; other exceptions pass through unchanged.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splitting on any whitespace collapses runs of blanks, so "a   b" in a text step is drawn as "a
// b" once Rest joins it.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

int Number(const std::string& word)
{
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must parse: "12px" fails because parsing stops at 'p', "+5" fails because
    // from_chars takes no plus sign, and a value beyond int also fails; "-3" is accepted.
    if (ec != std::errc() || ptr != word.data() + word.size())
        throw LineError("not a whole number: \"" + word + "\"");
    return value;
}

QColor Colour(const std::string& word)
{
    const QColor c(QString::fromStdString(word));
    // Only the seven-character "#rrggbb" form passes, so names such as "red" or "#fff" are refused
    // even though QColor would read them.
    if (word.size() != 7 || word[0] != '#' || !c.isValid())
        throw LineError("not a colour #rrggbb: \"" + word + "\"");
    return c;
}

// A paint over the shape's bounds: nothing, a colour, or a vertical gradient.
std::optional<QBrush> Paint(const std::string& word, const QRect& bounds)
{
    if (word == "none")
        return std::nullopt;
    const auto dots = word.find("..");
    if (dots == std::string::npos)
        return QBrush(Colour(word));
    // "#ffffff..#000000" over a rect at y 10 with height 20 runs from white at y 10 to black at y
    // 29, the rect's bottom row.
    QLinearGradient gradient(bounds.left(), bounds.top(), bounds.left(), bounds.bottom());
    gradient.setColorAt(0, Colour(word.substr(0, dots)));
    gradient.setColorAt(1, Colour(word.substr(dots + 2)));
    return QBrush(gradient);
}

// The words from `first` on, joined by single blanks.
std::string Rest(const std::vector<std::string>& w, std::size_t first)
{
    std::string text;
    for (std::size_t i = first; i < w.size(); ++i)
        text += (i > first ? " " : "") + w[i];
    return text;
}

void Need(const std::vector<std::string>& w, std::size_t least, std::size_t most)
{
    // Both bounds count the step word, hence the minus one: rect's Need(w, 6, 7) reports "takes 5
    // to 6 values", and a most of 1000 or more means no limit, "takes 5 or more values".
    if (w.size() < least || w.size() > most)
        throw LineError("\"" + w[0] + "\" takes " + std::to_string(least - 1) +
                        (most > least ? (most >= 1000 ? " or more" : " to " + std::to_string(most - 1))
                                      : std::string()) +
                        " values");
}

void Step(QPainter& p, const std::vector<std::string>& w, const QSize& size)
{
    const std::string& op = w[0];
    // The paint fills the path unless it is "none"; a pen word other than "none" then outlines it
    // 1 pixel wide, with the brush cleared so drawPath does not fill it a second time.
    auto shape = [&](const QPainterPath& path, const QRect& bounds, const std::string& paint, const std::string* pen) {
        if (auto brush = Paint(paint, bounds))
            p.fillPath(path, *brush);
        if (pen && *pen != "none") {
            p.setPen(QPen(Colour(*pen), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    };
    if (op == "fill") {
        Need(w, 2, 2);
        const QRect all(QPoint(0, 0), size);
        if (auto brush = Paint(w[1], all))
            p.fillRect(all, *brush);
    } else if (op == "rect" || op == "ellipse") {
        Need(w, 6, 7);
        const QRect r(Number(w[1]), Number(w[2]), Number(w[3]), Number(w[4]));
        QPainterPath path;
        if (op == "rect") {
            // A framed rectangle keeps its frame inside the given size.
            path.addRect(w.size() == 7 ? QRectF(r).adjusted(0, 0, -1, -1) : QRectF(r));
        } else {
            // Ellipses and rounded rects are always shrunk by one pixel, framed or not, so their
            // outline stays within x to x + w - 1.
            path.addEllipse(QRectF(r).adjusted(0, 0, -1, -1));
        }
        shape(path, r, w[5], w.size() == 7 ? &w[6] : nullptr);
    } else if (op == "roundrect") {
        Need(w, 7, 8);
        const QRect r(Number(w[1]), Number(w[2]), Number(w[3]), Number(w[4]));
        const int radius = Number(w[5]);
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(0, 0, -1, -1), radius, radius);
        shape(path, r, w[6], w.size() == 8 ? &w[7] : nullptr);
    } else if (op == "line") {
        Need(w, 6, 7);
        // The optional sixth value is the width; flat caps end the line exactly at its end points
        // instead of half a width beyond them.
        p.setPen(QPen(Colour(w[5]), w.size() == 7 ? Number(w[6]) : 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(Number(w[1]), Number(w[2]), Number(w[3]), Number(w[4]));
    } else if (op == "polygon") {
        // The first value is the paint and every later word is one point "x,y" with no blank, so
        // three points need five words; a polygon has no outline.
        if (w.size() < 5)
            throw LineError("\"polygon\" takes a paint and at least three points");
        QPolygon polygon;
        for (std::size_t i = 2; i < w.size(); ++i) {
            const auto comma = w[i].find(',');
            if (comma == std::string::npos)
                throw LineError("not a point x,y: \"" + w[i] + "\"");
            polygon << QPoint(Number(w[i].substr(0, comma)), Number(w[i].substr(comma + 1)));
        }
        QPainterPath path;
        path.addPolygon(QPolygonF(polygon));
        path.closeSubpath();
        shape(path, polygon.boundingRect(), w[1], nullptr);
    } else if (op == "text" || op == "boldtext") {
        Need(w, 6, 1000);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(Number(w[3]));
        font.setBold(op == "boldtext");
        p.save();
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(Colour(w[4]));
        const QPoint at(Number(w[1]), Number(w[2]));
        // The text is left and top aligned from the given point and clipped at the picture's
        // bottom-right corner; save and restore keep the font and text hint from reaching later
        // steps.
        p.drawText(QRect(at, QPoint(size.width() - 1, size.height() - 1)), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(Rest(w, 5)));
        p.restore();
    } else {
        throw LineError("unknown step \"" + op + "\"");
    }
}

} // namespace

std::vector<Picture> PaintDescription(const std::string& text)
{
    std::vector<Picture> result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::unique_ptr<QPainter> painter;
    try {
        while (std::getline(in, line)) {
            ++number;
            const auto words = Words(line);
            if (words.empty() || words[0][0] == '#')
                continue;
            if (words[0] == "picture") {
                Need(words, 4, 4);
                // The painter must end before push_back, which may move the images it draws on; a
                // picture's drawing is therefore finished once the next picture starts.
                painter.reset();
                const int w = Number(words[2]), h = Number(words[3]);
                if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
                    throw LineError("picture size out of range");
                // A name may be given only once in a description.
                for (const Picture& p : result)
                    if (p.name == words[1])
                        throw LineError("picture \"" + words[1] + "\" described twice");
                QImage image(w, h, QImage::Format_RGB32);
                image.fill(Qt::white);
                result.push_back({words[1], image});
                painter = std::make_unique<QPainter>(&result.back().image);
                painter->setRenderHint(QPainter::Antialiasing, false);
                continue;
            }
            if (!painter)
                throw LineError("a drawing step before the first picture");
            Step(*painter, words, result.back().image.size());
        }
    } catch (const LineError& e) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
    }
    // Ending the painter completes the drawing on the last picture before it is returned.
    painter.reset();
    return result;
}

const char* PictureFormat(const std::string& name)
{
    // The extension is taken after the last dot and compared in lower case, so "logo.JPG" gives
    // "JPEG"; no dot or an unknown extension gives "BMP".
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "jpg" || ext == "jpeg")
        return "JPEG";
    if (ext == "png")
        return "PNG";
    if (ext == "ico")
        return "ICO";
    return "BMP";
}

} // namespace pictures
