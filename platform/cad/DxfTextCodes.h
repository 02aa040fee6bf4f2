#pragma once
// The text of drawing texts: the bytes of the file decoded by its code page, and the control codes
// of TEXT and MTEXT turned into the characters they stand for.
#include <QString>

#include <string>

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

} // namespace cadimage
