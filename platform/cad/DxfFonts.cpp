/*
 * Turns a text style's font file into a Qt font, cached per lowercased file name, and measures and
 * shapes lines of text with it. Family sends empty names, and SHX names when SHX fonts are off, to
 * DefaultFamily; other SHX names go to the substitute face; TrueType names try the configured
 * folders, then a fixed table of common files, then DefaultFamily. Metrics, Advance and Shape each
 * check HaveGui first and, without a GUI application, give default metrics, a fixed width or no
 * runs.
 */
#include "platform/cad/DxfFonts.h"

#include "platform/base/FontMap.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

namespace cadimage {

namespace {

// Lowers ASCII letters only; other bytes, such as those of UTF-8 sequences, pass unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Compares the last four characters, and the name must be longer than four, so ".ttf" alone is not
// a TrueType name.
bool IsTrueType(const std::string& lowerName)
{
    for (const char* ext : {".ttf", ".ttc", ".otf"})
        if (lowerName.size() > 4 && lowerName.compare(lowerName.size() - 4, 4, ext) == 0)
            return true;
    return false;
}

std::string Substitute() { return platform::MapFontFamily("宋体"); }

} // namespace

bool HaveGui()
{
    // False both when there is no application object and when it is only a QCoreApplication.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont FontResolver::ForStyle(const Style* style)
{
    std::string file = style ? style->font : std::string();
    // Keyed lowercased, so "SIMHEI.TTF" and "simhei.ttf" share one entry; a null style takes the
    // empty key, which Family sends to the default face.
    const std::string key = Lower(file);
    auto it = cache_.find(key);
    if (it != cache_.end())
        return it->second;
    QFont f(QString::fromStdString(Family(file)));
    f.setPixelSize(kMeasurePixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    cache_[key] = f;
    return f;
}

std::string FontResolver::LoadFromFolders(const std::string& file)
{
    // The configured folders in order, then the default path last; the first file that loads and
    // names a family wins.
    std::vector<std::string> folders = settings_.searchPaths;
    folders.push_back(settings_.defaultPath);
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string path = platform::ResolveCaseInsensitive(platform::IncludeTrailingSlash(folder) + file);
        if (!platform::FileExists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty())
            return families.front().toStdString();
    }
    return {};
}

std::string FontResolver::Family(const std::string& file)
{
    std::string name = platform::ExtractFileName(file);
    std::string lower = Lower(name);
    // For example "romans.shx" goes to the default face when SHX fonts are off and to the
    // substitute face when they are on.
    if (lower.empty() || (!IsTrueType(lower) && !settings_.useShxFonts))
        return DefaultFamily();
    if (!IsTrueType(lower))
        return Substitute();
    if (std::string loaded = LoadFromFolders(name); !loaded.empty())
        return loaded;
    static const std::map<std::string, std::string> known = {
        {"simsun.ttc", "宋体"}, {"simsun.ttf", "宋体"}, {"simhei.ttf", "黑体"}, {"msyh.ttc", "微软雅黑"},
        {"msyh.ttf", "微软雅黑"}, {"arial.ttf", "Arial"}, {"times.ttf", "Times New Roman"},
        {"cour.ttf", "Courier New"}, {"tahoma.ttf", "Tahoma"}};
    if (auto it = known.find(lower); it != known.end())
        return platform::MapFontFamily(it->second);
    return DefaultFamily();
}

std::string FontResolver::DefaultFamily()
{
    // A default font that is not TrueType, or that no folder holds, falls to the substitute face.
    const std::string lower = Lower(platform::ExtractFileName(settings_.defaultFont));
    if (IsTrueType(lower))
        if (std::string loaded = LoadFromFolders(platform::ExtractFileName(settings_.defaultFont)); !loaded.empty())
            return loaded;
    return Substitute();
}

TextMetrics Metrics(const QFont& font)
{
    TextMetrics m;
    if (!HaveGui())
        return m;
    QFontMetricsF fm(font);
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.capHeight = fm.capHeight() > 0 ? fm.capHeight() : fm.ascent() * 0.7;
    return m;
}

double Advance(const QFont& font, const QString& s)
{
    // Without a GUI, 60 font pixels for each UTF-16 unit: "abc" measures 180.
    if (!HaveGui())
        return 60.0 * s.size();
    return QFontMetricsF(font).horizontalAdvance(s);
}

std::vector<ShapedRun> Shape(const QFont& font, const QString& line)
{
    if (!HaveGui() || line.isEmpty())
        return {};
    QTextLayout layout(line, font);
    QTextOption option;
    // One line without wrapping, so the whole string lies in the single QTextLine.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine shaped = layout.createLine();
    layout.endLayout();
    if (!shaped.isValid())
        return {};
    // The runs lie below the line's top; its baseline comes to the origin.
    const double ascent = shaped.ascent();
    std::vector<ShapedRun> runs;
    for (const QGlyphRun& glyphs : layout.glyphRuns()) {
        const QRawFont face = glyphs.rawFont();
        // Characters no installed face holds come as boxes from a face that has no name nor tables
        // of its own; such a run is drawn as the text rather than kept as glyphs.
        if (!face.isValid() || face.fontTable("cmap").isEmpty())
            return {};
        // The run starts as the requested font, then names the face the layout actually chose,
        // which may be a fallback.
        ShapedRun run{font, glyphs.glyphIndexes(), glyphs.positions()};
        run.font.setFamilies({face.familyName()});
        run.font.setStyleName(face.styleName());
        // Glyph numbers are a face's own: a run whose font finds another face is not kept.
        const QRawFont again = QRawFont::fromFont(run.font);
        // One run that cannot be found again drops every run of the line, so a line is never drawn
        // half as glyphs and half as text.
        if (again.familyName() != face.familyName() || again.styleName() != face.styleName())
            return {};
        // A glyph placed at the ascent below the line's top, say y = 90, comes to y = 0.
        for (QPointF& at : run.positions)
            at.ry() -= ascent;
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace cadimage
