#pragma once
// What may be typed into the limits of the smart-selection settings: digits, one decimal point per
// number, and one slash that starts a second number. Minus signs, blanks and letters may not.
#include <string_view>

// The 1-based position of the first character that breaks the rule, or 0 when the text keeps it
// (the empty text does). Positions count characters, not bytes.
int FindBadSmartLimitChar(std::string_view utf8);
