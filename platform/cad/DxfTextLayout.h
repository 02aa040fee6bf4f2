#pragma once
// Lays out TEXT and MTEXT entities once, when a drawing is read: the face of their style, their
// height, alignment, rotation and (for MTEXT) paragraphs wrapped at the reference width in one pass
// over the font's advance widths. What a text keeps is its characters as drawn and the range of
// each line (RawText, DxfModel.h), so it costs what its file holds. A paint makes text primitives
// only for the lines that show, and shapes only their glyphs.
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"
#include "platform/cad/DxfTextCodes.h"

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QStringList>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cadimage {

class DrawingBudget;
class PrimitivePainter;

class TextLayout {
public:
    explicit TextLayout(const LibrarySettings& settings) : fonts_(settings) {}

    // Lays out every text of the model, its own and its blocks', charging what each costs; false
    // once the budget stops it.
    bool LayAll(Model& model, DrawingBudget& budget);
    // Lays out one text of `model`; false once the budget stops it.
    bool Lay(RawText& text, const Model& model, DrawingBudget& budget);

    // Hands `out` the lines of `text` whose ink meets `view` (the painter's coordinates), placed by
    // `toDrawing` (entity -> drawing coordinates) and `toDevice` (drawing -> the painter's), a line
    // far longer than the view only with the characters near it. Lines whose glyphs are smaller
    // than `pixel` are handed over as the stroke through their middle, a dot when under a pixel;
    // of lines closer than `pixel`, one in each such step stands for them all.
    // `colours` are those its inline colour codes may name beside its own.
    struct Colours {
        QColor text;      // the text's own
        QColor byLayer;   // colour 256
        QColor byBlock;   // colour 0
    };
    void Show(const RawText& text, const QTransform& toDrawing, const QTransform& toDevice, const QRectF& view,
              double pixel, const Colours& colours, PrimitivePainter& out);
    // Lines laid out so far, over all texts.
    long long LinesLaid() const { return linesLaid_; }
    // A paint has ended on its thread: the faces it drew glyphs with, which are that thread's, are
    // given back there.
    void PaintEnded();
    // Appends the text's lines that hold characters, as UTF-8, until `out` holds `maxLines`.
    static void AppendLines(const RawText& text, std::vector<std::string>& out, std::size_t maxLines);

    // A paragraph broken into lines no wider than `width` (font pixels): at a blank, which the
    // break takes, or beside a Chinese character; a longer run without either is cut where it
    // passes the width. Blanks inside a line stay as they are.
    static QStringList Wrap(const QString& paragraph, double width, const QFont& font);

private:
    // A face texts are measured and drawn with, and the advance of each character met, measured
    // once: a line's width is their sum (kerning is off).
    struct Face {
        QFont font;
        TextMetrics metrics;
        std::unordered_map<char32_t, double> advances;
    };
    // A run of a shaped line: its font's number in runFonts_, its glyphs and their places.
    struct KeptRun {
        std::size_t font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // What a view measured and shaped of a line, kept for later views: its width, its glyphs, and
    // where every kMarkStep-th character starts along it.
    struct ShapedLine {
        QString text;
        std::vector<KeptRun> runs;
        std::uint64_t key = 0;   // its face's and characters' digest
    };
    struct Mark {
        std::uint32_t unit;   // the character's place in the text
        float advance;        // font pixels from the line's start
    };
    struct LineCache {
        double width = -1;    // font pixels; not measured yet while negative
        bool shaped = false;
        ShapedLine line;
        std::vector<Mark> marks;
        QList<QGlyphRun> drawn;   // its runs in the faces of the paint under way, once it has drawn it
    };
    struct LineKey {
        const RawText* text;
        std::size_t line;
        bool operator==(const LineKey&) const = default;
    };
    struct LineKeyHash {
        std::size_t operator()(const LineKey& k) const
        {
            return std::hash<const void*>()(k.text) * 0x9E3779B97F4A7C15ull + k.line;
        }
    };

    class Advances;
    std::int32_t FaceOf(const Style* style);
    // The face of a part formatted by inline codes, whose text is drawn with `base`.
    std::int32_t FaceOf(const Style* style, const MTextFormat& format);
    std::int32_t FaceOfFont(QFont font);
    static const Style* FindStyle(const Model& model, const std::string& name);
    // An MTEXT's characters, and its runs where parts are drawn otherwise; false once the budget
    // stops it.
    bool ReadMText(RawText& t, const QString& decoded, const Style* style, double height, DrawingBudget& budget);
    // Hands over one line of a text with runs, from `x` on its baseline (font pixels).
    void ShowRuns(const RawText& t, std::size_t line, double x, const QTransform& lineToDrawing, const Colours& colours,
                  PrimitivePainter& out);
    void ShowStack(const RawText& t, const TextRun& run, qsizetype end, double x, double y,
                   const QTransform& lineToDrawing, const QColor& colour, PrimitivePainter& out);
    bool LayMText(RawText& t, Face& face, const Style* style, double height, DrawingBudget& budget);
    bool LayText(RawText& t, Face& face, double height, DrawingBudget& budget);
    // The box of the text's lines and their ink, from its lines once laid.
    void Measure(RawText& t, Face& face);
    // A line's advance width in font pixels.
    double LineWidth(const RawText& t, std::size_t line, Face& face);
    const ShapedLine& Shaped(const RawText& t, std::size_t line, Face& face);
    // The line's glyphs in the faces of the paint under way, made once in the paint.
    const QList<QGlyphRun>& Drawn(const RawText& t, std::size_t line, Face& face);
    std::size_t RunFont(const QFont& font);
    const std::vector<Mark>& Marks(const RawText& t, std::size_t line, Face& face);
    LineCache& Cached(const RawText& t, std::size_t line);
    bool NearTheView(const RawText& t, std::size_t line, Face& face, double x, double from, double to, qsizetype& start,
                     qsizetype& end, double& at);

    FontResolver fonts_;
    std::vector<std::unique_ptr<Face>> faces_;   // a text's face is an index: faces stay where they are
    std::map<QString, std::int32_t> faceOfFamily_;
    long long linesLaid_ = 0;
    std::unordered_map<LineKey, LineCache, LineKeyHash> cache_;
    std::size_t cachedCharacters_ = 0;
    // The fonts of the shaped runs, each once, and the faces the paint under way found for them
    // (null until found) and the lines it drew.
    std::vector<QFont> runFonts_;
    std::map<std::pair<QString, QString>, std::size_t> runFontOf_;   // by family and style
    std::vector<std::optional<QRawFont>> paintFaces_;
    std::vector<LineCache*> paintLines_;
};

} // namespace cadimage
