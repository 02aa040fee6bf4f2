#pragma once
// Faces and measures of drawing texts. Texts are measured and drawn at one pixel size and scaled
// into the drawing; without a GUI application fixed figures stand in for font metrics.
#include "platform/cad/DxfLibrarySettings.h"
#include "platform/cad/DxfModel.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace cadimage {

inline constexpr int kMeasurePixels = 100;   // the font size texts are measured and drawn at

bool HaveGui();

// Finds the TrueType face for a text style: a font file named by the style and found in the
// configured folders is loaded; SHX fonts, which are not drawn here, and faces that cannot be found
// are drawn with a face that shows Chinese.
class FontResolver {
public:
    explicit FontResolver(const LibrarySettings& s) : settings_(s) {}

    QFont ForStyle(const Style* style);

private:
    std::string LoadFromFolders(const std::string& file);
    std::string Family(const std::string& file);
    std::string DefaultFamily();

    const LibrarySettings settings_;   // a copy: a drawing's texts are laid out long after it was read
    std::map<std::string, QFont> cache_;
};

struct TextMetrics {
    double capHeight = 70;   // at kMeasurePixels
    double descent = 20;
    double ascent = 90;
};

TextMetrics Metrics(const QFont& font);
// The advance width of a text line in font pixels.
double Advance(const QFont& font, const QString& s);
// A run of a shaped text line in one face: the font that finds the face again, its glyphs, and where
// each lies from the line's origin on the baseline, as drawing the text there would place it.
// Nothing in it belongs to a thread: a face (a font engine) is the thread's own that found it, so a
// thread that draws the run finds the face from the font.
struct ShapedRun {
    QFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};
// A text line shaped into its glyphs, one run for each face it takes (a fallback face for what the
// font lacks). None without a GUI application, or where a face could not be found again by a font.
std::vector<ShapedRun> Shape(const QFont& font, const QString& line);

} // namespace cadimage
