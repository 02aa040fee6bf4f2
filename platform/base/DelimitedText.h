#pragma once
// The platform's string-list reading of a delimited text, used where the programs split a typed or
// imported text into values: the delimiter separates values, and so do blanks and control
// characters (a run of them counts once, around a delimiter too); a value that starts with the
// quote character is taken whole up to its closing quote, a doubled quote inside standing for one;
// two delimiters in a row give an empty value between them, and a delimiter that ends the text an
// empty last value. An empty text or one of blanks gives no value.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote = '"');
// Whether the text is one value as it stands, without blanks, delimiters or quotes: what
// SplitDelimitedText gives of it is the text alone (nothing for an empty text).
bool IsSingleDelimitedValue(std::string_view text, char delimiter, char quote = '"');

// The leading decimal number of a text (blanks before it, a sign, digits with one decimal point, an
// exponent): 0 when the text does not start with one or the number is beyond the range of a double.
double LeadingDecimalNumber(std::string_view text);
// The leading decimal integer (blanks before it, a sign, digits): 0 when there is none; a number
// beyond the 32-bit range is held at its end.
int LeadingDecimalInteger(std::string_view text);

} // namespace platform
