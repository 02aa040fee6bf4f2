#pragma once
// Lays out TEXT and MTEXT entities: the face of their style, their height, alignment, rotation and
// (for MTEXT) paragraphs wrapped at the reference width, as one text primitive per line.
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"

#include <QColor>
#include <QStringList>
#include <QTransform>

#include <vector>

namespace cadimage {

class TextLayout {
public:
    TextLayout(const Model& model, const LibrarySettings& settings) : m_(model), fonts_(settings) {}

    // The lines of a text entity, placed by `xf` (entity -> drawing coordinates).
    std::vector<Primitive> Lay(const RawText& text, const QTransform& xf, const QColor& color);

    // A paragraph broken into lines no wider than `width` (font pixels): after a blank, or beside
    // a Chinese character; a word longer than the width stays whole.
    static QStringList Wrap(const QString& paragraph, double width, const QFont& font);

private:
    const Style* FindStyle(const std::string& name) const;
    void LayMText(const RawText& t, const QFont& font, double height, const QTransform& xf, const QColor& color,
                  std::vector<Primitive>& out);
    void LayText(const RawText& t, const QFont& font, double height, const QTransform& xf, const QColor& color,
                 std::vector<Primitive>& out);

    const Model& m_;
    FontResolver fonts_;
};

} // namespace cadimage
