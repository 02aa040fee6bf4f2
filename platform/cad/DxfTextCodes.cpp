/*
 * Decodes the bytes of drawing texts into characters and turns the control codes of TEXT and MTEXT
 * into the characters they stand for. DecodeDxfText picks UTF-8, code page 936 or Latin-1 from the
 * file's version and named code page. ConvertTextCodes handles "%%" codes and "\U+XXXX" escapes.
 * MTextReader walks an MTEXT once, holding a current format and a stack of formats saved at each
 * '{'. It closes a piece whenever the format changes or a stacked fraction starts, and runs each
 * piece's characters through ConvertTextCodes as it closes it.
 */
#include "platform/cad/DxfTextCodes.h"

#include "platform/base/Encoding.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace cadimage {

QString DecodeDxfText(const std::string& bytes, const std::string& acadVer, const std::string& codePage)
{
    // Versions compare as strings of one form, so "AC1024" counts as Unicode and "AC1018" does
    // not.
    const bool unicodeFile = acadVer >= "AC1021";
    if (unicodeFile)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == "ANSI_936" || codePage.empty()) {
        // When no code page is named, bytes that decode as UTF-8 with no replacement character are
        // taken as UTF-8; any others are read as code page 936.
        if (codePage.empty()) {
            const QString asUtf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
            if (!asUtf8.contains(QChar::ReplacementCharacter))
                return asUtf8;
        }
        return QString::fromStdString(platform::Cp936ToUtf8(bytes));
    }
    // Any other named code page is read as Latin-1, one character per byte.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ConvertTextCodes(const QString& in)
{
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        // A "%%" needs a third character, so a "%%" at the very end is copied as it stands.
        if (c == '%' && i + 2 < in.size() && in[i + 1] == '%') {
            const QChar k = in[i + 2].toLower();
            if (k == 'c') { out += QChar(0x2300); i += 2; continue; }
            if (k == 'd') { out += QChar(0x00B0); i += 2; continue; }
            if (k == 'p') { out += QChar(0x00B1); i += 2; continue; }
            if (k == '%') { out += '%'; i += 2; continue; }
            if (k == 'u' || k == 'o' || k == 'k') { i += 2; continue; }
            // At most three digits are read, at i+2 to i+4: "%%176" gives U+00B0 and "%%1234"
            // gives character 123 followed by a plain '4'. A code of 0 or 256 and over writes
            // nothing, but its digits are still consumed.
            if (k.isDigit()) {
                qsizetype j = i + 2;
                int code = 0;
                while (j < in.size() && j < i + 5 && in[j].isDigit())
                    code = code * 10 + in[j++].digitValue();
                if (code > 0 && code < 256)
                    out += QChar(code);
                i = j - 1;
                continue;
            }
        }
        // "\U+XXXX" spans seven characters, i to i+6, so i + 6 must lie inside the text. If the
        // four characters are not hex the backslash is copied and the rest is read as plain text.
        if (c == '\\' && i + 6 < in.size() + 0 && in.mid(i, 3).toUpper() == "\\U+") {
            bool ok = false;
            const uint code = in.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));  // two escapes of a surrogate pair make one character
                i += 6;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

// Bounds of what inline codes may set: past them a text would be drawn larger or thinner than any
// drawing means it, and its glyphs' paths would cost what nothing shows.
constexpr double kMostHeight = 100;
constexpr double kLeastHeight = 0.01;
constexpr double kMostWidth = 100;
constexpr double kLeastWidth = 0.01;
constexpr double kMostOblique = 85;

// The number at the front of a code's argument (C rules, whatever the locale), 0 for none.
double LeadingNumber(const QString& argument, bool& relative)
{
    // Takes the longest run of digits, points, signs and exponent letters. "0.5x" gives 0.5,
    // relative. A run that does not parse, such as "1-2", gives 0, and so does a value that is not
    // finite.
    qsizetype end = 0;
    while (end < argument.size() && (argument[end].isDigit() || argument[end] == '.' || argument[end] == '-' ||
                                     argument[end] == '+' || argument[end] == 'e' || argument[end] == 'E'))
        ++end;
    relative = end < argument.size() && (argument[end] == 'x' || argument[end] == 'X');
    bool ok = false;
    const double v = argument.left(end).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Holds a reference to the input, so the string must outlive the reader. Read is meant to be
// called once, because it moves the pieces out.
class MTextReader {
public:
    MTextReader(const QString& in, double height) : in_(in), height_(height) {}

    std::vector<MTextPiece> Read()
    {
        for (qsizetype i = 0; i < in_.size(); ++i) {
            const QChar c = in_[i];
            // '{' saves the current format. '}' restores it through SetFormat, so the text read
            // inside the braces closes in the inner format. An unmatched '}' is ignored.
            if (c == '{') {
                scopes_.push_back(format_);
                continue;
            }
            if (c == '}') {
                if (!scopes_.empty()) {
                    SetFormat(scopes_.back());
                    scopes_.pop_back();
                }
                continue;
            }
            // A backslash that is the last character is kept as text.
            if (c != '\\' || i + 1 >= in_.size()) {
                text_ += c;
                continue;
            }
            // Code returns the index of the last character the code used, and the loop's ++i steps
            // past it.
            i = Code(i);
        }
        EndPiece();
        return std::move(pieces_);
    }

private:
    // The code at `i` (a backslash and what follows); returns where it ends.
    qsizetype Code(qsizetype i)
    {
        const QChar k = in_[i + 1];
        MTextFormat f = format_;
        switch (k.unicode()) {
        case 'P': text_ += '\n'; return i + 1;
        case '~': text_ += ' '; return i + 1;
        case '\\': case '{': case '}': text_ += k; return i + 1;
        case 'L': case 'l': f.underline = k == 'L'; SetFormat(f); return i + 1;
        case 'O': case 'o': f.overline = k == 'O'; SetFormat(f); return i + 1;
        case 'K': case 'k': case 'N': return i + 1;
        case 'U': case 'u': {
            bool ok = false;
            const uint code = i + 6 < in_.size() && in_[i + 2] == '+' ? in_.mid(i + 3, 4).toUInt(&ok, 16) : 0;
            // Without "+" and four hex digits, the backslash is kept and returning i lets the
            // letter be read as ordinary text.
            if (!ok) {
                text_ += in_[i];
                return i;
            }
            text_ += QChar(static_cast<char16_t>(code));  // two escapes of a surrogate pair make one character
            return i + 6;
        }
        case 'S': return Stack(i);
        // The semicolon is consumed with the argument. Without one, the argument runs to the end
        // and the rest of the text is consumed. 'A', 'T', 't' and 'p' reach Switch but change
        // nothing.
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
        case 'T': case 't': case 'W': case 'w': case 'p': {
            // Switches with an argument run to the next semicolon.
            const qsizetype end = in_.indexOf(';', i + 2);
            const QString argument = in_.mid(i + 2, (end < 0 ? in_.size() : end) - i - 2);
            Switch(k, argument);
            return end < 0 ? in_.size() : end;
        }
        default:
            text_ += in_[i];
            return i;
        }
    }

    // Changes a copy of the format and applies it through SetFormat, so text read before the
    // switch keeps the old format.
    void Switch(QChar k, const QString& argument)
    {
        MTextFormat f = format_;
        bool relative = false;
        const double v = LeadingNumber(argument, relative);
        switch (k.unicode()) {
        case 'H': case 'h':
            // An absolute height is measured against the text's height. With height 2.5, "\H5;"
            // gives 2 and "\H0.5x;" halves the current factor. A value of 0 or less leaves the
            // factor as it is.
            if (v > 0)
                f.height = std::clamp(relative ? f.height * v : (height_ > 0 ? v / height_ : 1), kLeastHeight, kMostHeight);
            break;
        case 'W': case 'w':
            if (v > 0)
                f.width = std::clamp(relative ? f.width * v : v, kLeastWidth, kMostWidth);
            break;
        case 'Q': case 'q':
            // A missing number gives 0 and resets the lean.
            f.oblique = std::clamp(v, -kMostOblique, kMostOblique);
            break;
        case 'C':
            if (v >= 0 && v <= 256)
                f.colour = static_cast<std::int32_t>(v);
            break;
        case 'c': {
            // Red in the low byte, blue in the high one.
            const auto bgr = static_cast<std::int64_t>(v);
            if (bgr >= 0 && bgr <= 0xFFFFFF)
                f.colour = MTextFormat::kTrueColour | static_cast<std::int32_t>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16));
            break;
        }
        case 'f': case 'F': {
            const QStringList parts = argument.split('|');
            // The name is whatever lies before the first '|'. Bold and italic reset unless "b1" or
            // "i1" follows, and other options are ignored.
            f.font = parts.front().trimmed();
            f.fontFile = k == 'F';
            f.bold = f.italic = false;
            for (const QString& part : parts.mid(1)) {
                if (part == "b1")
                    f.bold = true;
                else if (part == "i1")
                    f.italic = true;
            }
            break;
        }
        default:
            return;
        }
        SetFormat(f);
    }

    // "\Snumerator/denominator;" ('#' a diagonal fraction, '^' a tolerance): a separator after a
    // backslash is one of the numerator's or denominator's characters.
    qsizetype Stack(qsizetype i)
    {
        const qsizetype end = in_.indexOf(';', i + 2);
        // A fraction with no closing ';' consumes the rest of the text and adds nothing.
        if (end < 0)
            return in_.size();
        QString numerator, denominator;
        QChar kind;
        for (qsizetype j = i + 2; j < end; ++j) {
            QChar c = in_[j];
            // Only the first unescaped separator counts: "\S1\/2/3;" gives numerator "1/2" and
            // denominator "3".
            if (c == '\\' && j + 1 < end) {
                c = in_[++j];
            } else if (kind.isNull() && (c == '/' || c == '#' || c == '^')) {
                kind = c;
                continue;
            }
            (kind.isNull() ? numerator : denominator) += c;
        }
        // With no separator, the characters join the current text unstacked.
        if (kind.isNull()) {
            text_ += numerator;
            return end;
        }
        // The text before the fraction closes first, so the fraction is a piece of its own, never
        // merged.
        EndPiece();
        MTextPiece piece;
        piece.format = format_;
        piece.stack = kind;
        piece.text = ConvertTextCodes(numerator.trimmed());
        // The separator is always written as '/', with its kind kept in stack. "1" over "2" gives
        // text "1/2" and split 1.
        piece.split = piece.text.size();
        piece.text += '/' + ConvertTextCodes(denominator.trimmed());
        pieces_.push_back(std::move(piece));
        return end;
    }

    void SetFormat(const MTextFormat& f)
    {
        // A code that repeats the current state does not split a piece.
        if (f == format_)
            return;
        EndPiece();
        format_ = f;
    }
    void EndPiece()
    {
        if (text_.isEmpty())
            return;
        MTextPiece piece;
        piece.text = ConvertTextCodes(text_);
        piece.format = format_;
        text_.clear();
        // A piece of the same format as the last one, which is not a fraction, is appended to it.
        // For example, "a{\L}b" comes out as one piece, "ab".
        if (!pieces_.empty() && pieces_.back().stack.isNull() && pieces_.back().format == piece.format)
            pieces_.back().text += piece.text;
        else
            pieces_.push_back(std::move(piece));
    }

    const QString& in_;
    const double height_;
    // Starts as a default MTextFormat, which is the text's own look.
    MTextFormat format_;
    std::vector<MTextFormat> scopes_;
    QString text_;   // of the piece being read, its codes not yet turned
    std::vector<MTextPiece> pieces_;
};

} // namespace

std::vector<MTextPiece> MTextPieces(const QString& text, double height) { return MTextReader(text, height).Read(); }

QString ConvertMTextCodes(const QString& in)
{
    QString out;
    // A height of 1 serves because only the pieces' characters are kept. Fractions come out as
    // "numerator/denominator".
    for (const MTextPiece& piece : MTextPieces(in, 1))
        out += piece.text;
    return out;
}

} // namespace cadimage
