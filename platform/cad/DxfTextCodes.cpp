#include "platform/cad/DxfTextCodes.h"

#include "platform/base/Encoding.h"

namespace cadimage {

QString DecodeDxfText(const std::string& bytes, const std::string& acadVer, const std::string& codePage)
{
    const bool unicodeFile = acadVer >= "AC1021";
    if (unicodeFile)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (codePage == "ANSI_936" || codePage.empty()) {
        if (codePage.empty()) {
            const QString asUtf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
            if (!asUtf8.contains(QChar::ReplacementCharacter))
                return asUtf8;
        }
        return QString::fromStdString(platform::Cp936ToUtf8(bytes));
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ConvertTextCodes(const QString& in)
{
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == '%' && i + 2 < in.size() && in[i + 1] == '%') {
            const QChar k = in[i + 2].toLower();
            if (k == 'c') { out += QChar(0x2300); i += 2; continue; }
            if (k == 'd') { out += QChar(0x00B0); i += 2; continue; }
            if (k == 'p') { out += QChar(0x00B1); i += 2; continue; }
            if (k == '%') { out += '%'; i += 2; continue; }
            if (k == 'u' || k == 'o' || k == 'k') { i += 2; continue; }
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

QString ConvertMTextCodes(const QString& in)
{
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == '{' || c == '}')
            continue;
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const QChar k = in[i + 1];
        switch (k.unicode()) {
        case 'P': out += '\n'; ++i; break;
        case '~': out += ' '; ++i; break;
        case '\\': case '{': case '}': out += k; ++i; break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N': ++i; break;
        case 'U': case 'u': {
            bool ok = false;
            const uint code = i + 6 < in.size() && in[i + 2] == '+' ? in.mid(i + 3, 4).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(static_cast<char16_t>(code));  // two escapes of a surrogate pair make one character
                i += 6;
            } else {
                out += c;
            }
            break;
        }
        case 'S': {
            // A stacked fraction "\Sa^b;" or "\Sa/b;" or "\Sa#b;" reads "a/b".
            const qsizetype end = in.indexOf(';', i + 2);
            if (end < 0) { i = in.size(); break; }
            QString stack = in.mid(i + 2, end - i - 2);
            stack.replace('^', '/').replace('#', '/');
            out += stack.trimmed();
            i = end;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
        case 'T': case 't': case 'W': case 'w': case 'p': {
            // Switches with an argument run to the next semicolon.
            const qsizetype end = in.indexOf(';', i + 2);
            i = end < 0 ? in.size() : end;
            break;
        }
        default:
            out += c;
            break;
        }
    }
    return ConvertTextCodes(out);
}
} // namespace cadimage
