#pragma once
// Lays out TEXT and MTEXT entities: the face of their style, their height, alignment, rotation and
// (for MTEXT) paragraphs wrapped at the reference width, as one text primitive per line.
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"

#include <QColor>
#include <QStringList>
#include <QTransform>

#include <map>
#include <vector>

namespace cadimage {

class TextLayout {
public:
    TextLayout(const Model& model, const LibrarySettings& settings) : m_(model), fonts_(settings) {}

    // The lines of a text entity, placed by `xf` (entity -> drawing coordinates). A text is laid
    // out once however often its block is inserted; the model must outlive the layout.
    std::vector<Primitive> Lay(const RawText& text, const QTransform& xf, const QColor& color);
    // How many lines `Lay` gives for the text, so that placing them can be paid for first.
    std::size_t LineCount(const RawText& text) { return Laid(text).size(); }
    // The box of the text's lines in its own coordinates, each line from ascent to descent.
    QRectF Box(const RawText& text);
    // Lets go of the lines laid so far.
    void Forget()
    {
        laid_.clear();
        laidCharacters_ = 0;
    }
    // Lets go of the lines laid so far if they hold more than `characters` characters: the few
    // texts of an ordinary drawing are laid out once for all its paints, while a drawing of much
    // text holds its lines for one paint only.
    void ForgetPast(std::size_t characters)
    {
        if (laidCharacters_ > characters)
            Forget();
    }

    // A paragraph broken into lines no wider than `width` (font pixels): at a blank, which the
    // break takes, or beside a Chinese character; a longer run without either is cut where it
    // passes the width. Blanks inside a line stay as they are.
    static QStringList Wrap(const QString& paragraph, double width, const QFont& font);

private:
    const std::vector<Primitive>& Laid(const RawText& t);
    const Style* FindStyle(const std::string& name) const;
    std::vector<Primitive> LayOnce(const RawText& t);
    void LayMText(const RawText& t, const QFont& font, double height, const QTransform& xf, const QColor& color,
                  std::vector<Primitive>& out);
    void LayText(const RawText& t, const QFont& font, double height, const QTransform& xf, const QColor& color,
                 std::vector<Primitive>& out);

    const Model& m_;
    FontResolver fonts_;
    std::map<const RawText*, std::vector<Primitive>> laid_;   // lines in entity coordinates
    // What a laid line holds besides its characters, counted as characters.
    static constexpr std::size_t kLineCharacters = 32;
    std::size_t laidCharacters_ = 0;                           // in them, and kLineCharacters a line
};

} // namespace cadimage
