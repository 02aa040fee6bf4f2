#pragma once
// The text of drawing texts: the bytes of the file decoded by its code page, and the control codes
// of TEXT and MTEXT turned into the characters they stand for.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace cadimage {

// A text value of the file as characters: UTF-8 from version AC1021 on; before it code page 936
// (also when the header names none and the bytes are not UTF-8), otherwise Latin-1.
QString DecodeDxfText(const std::string& bytes, const std::string& acadVer, const std::string& codePage);

// TEXT control codes ("%%c" -> U+2300, "%%d" -> degree, "%%p" -> plus-minus, "%%%" -> "%",
// "%%nnn" -> that character; underline and overline toggles dropped) and "\U+XXXX".
QString ConvertTextCodes(const QString& text);
// MTEXT formatting stripped: "\P" starts a new line (returned as '\n'), "\~" a space, stacked
// fractions become "a/b", font, height, colour and other switches are dropped, braces go.
QString ConvertMTextCodes(const QString& text);

// How a part of an MTEXT is drawn, as its inline codes set it; braces limit a code to them.
struct MTextFormat {
    static constexpr std::int32_t kTrueColour = 0x1000000;

    double height = 1;         // times the text's height ("\H": absolute, or relative with "x")
    double width = 1;          // times the text's width factor ("\W")
    double oblique = 0;        // degrees its glyphs lean to the right ("\Q")
    QString font;              // "\f" a family, "\F" a font file; empty: the text's style's
    bool fontFile = false;
    bool bold = false, italic = false;   // "\f...|b1|i1"
    std::int32_t colour = -1;  // -1 the text's; "\C" 0 to 256 a colour number; "\c" kTrueColour | 0xRRGGBB
    bool underline = false, overline = false;   // "\L" "\l", "\O" "\o"

    bool operator==(const MTextFormat&) const = default;
};

// A part of an MTEXT's characters drawn one way: its characters, or a stacked fraction ("\S")
// shown as numerator, separator and denominator, split at `split`.
struct MTextPiece {
    QString text;
    MTextFormat format;
    QChar stack;               // '/' a fraction with a bar, '#' a diagonal one, '^' a tolerance; 0 none
    qsizetype split = 0;       // where the separator lies in `text`
};

// An MTEXT's characters in parts of one format each, codes turned into what they stand for (as
// ConvertMTextCodes turns them). `height` is the text's height, which an absolute "\H" is
// measured against.
std::vector<MTextPiece> MTextPieces(const QString& text, double height);

} // namespace cadimage
