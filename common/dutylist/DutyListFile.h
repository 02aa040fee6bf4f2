#pragma once
// What both programs' duty-list imports share in reading a list's file: its text, its lines and the
// most rows one import takes.
#include "platform/base/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace dutylist {

// The most rows one import takes. Every row becomes an item of several kilobytes, and a file of a
// few kilobytes may name hundreds of thousands of rows: a longer list is refused whole, before
// anything is added to the project.
inline constexpr std::size_t MaxListRows = 20000;
// The exception that refuses such a list; it names the file and the bound. Its message, like the
// other refusals of a list's file, is for the program to translate (platform::Exception::Text()).
platform::Exception TooManyRowsError(const std::string& path);

// The text of a comma-separated duty list in UTF-8: the file is code page 936, or UTF-8 when it
// starts with the UTF-8 byte-order mark (as a spreadsheet program saves "CSV UTF-8"). Raises
// platform::Exception when the file cannot be read, is larger than a duty list kept as text can be,
// or holds a byte that is no character of its encoding: the list's texts become items', which hold
// characters only, and such a byte means the file is not in the encoding it is read in (a UTF-16
// file, most UTF-8 files without the mark, a damaged file). The message names the first such byte by its
// offset in the file, counted from 0.
std::string ReadListText(const std::string& path);

// The lines of a text one after another, as the platform's string list loads them: each ended by
// CR LF, LF or CR; a last line without an end counts when it is not empty.
class TextLines {
public:
    explicit TextLines(std::string_view text) : rest_(text) {}
    // False after the last line.
    bool Next(std::string_view& line);

private:
    std::string_view rest_;
};

} // namespace dutylist
