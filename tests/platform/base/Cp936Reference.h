#pragma once
// The straightforward conversions the program's one-pass ones are checked against: iconv over the
// whole text, started again behind every byte or character it cannot convert. Slow on texts full
// of such characters (each restart costs what is left of the text), so only for tests.
#include <string>
#include <string_view>

namespace cp936reference {

// Undecodable bytes become U+DC00 + byte.
std::string Cp936ToUtf8(std::string_view cp936);
// Escaped bytes go back to their byte; characters CP936 lacks become "?"; each byte that is no
// UTF-8 becomes "?".
std::string Utf8ToCp936(std::string_view utf8);

} // namespace cp936reference
