#pragma once
// What both programs' duty-list imports share in reading a list's file: its text, its lines and the
// most rows one import takes.
#include "platform/base/Exception.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// characters only, and such a byte means the file is not in the encoding it is read in (most UTF-8
// files without the mark, a damaged file). The message names the first such byte by its offset in
// the file, counted from 0. A UTF-16 file, told by its byte-order mark or by the zero bytes of its
// first characters, is refused as such.
std::string ReadListText(const std::string& path);
// The same as a view into `bytes`, which holds the file's bytes or their conversion: a UTF-8 file's
// text is not moved to cut its mark off.
std::string_view ReadListText(const std::string& path, std::string& bytes);

// Refuses the list when a cell of one of its rows holds a character that is no text
// (platform::IsTextCharacter: NUL, a control character other than tab, line feed and carriage
// return, U+FFFE, U+FFFF). A list's texts become items' texts, which are shown, saved and sent to
// other programs as text; a list that holds such a character is refused whole, before anything is
// added, and the message names where it lies, so that nothing is lost or changed unseen. Every reader
// of both programs' imports calls it for each row it takes into the list. `sheet` is the name of
// a workbook's sheet, empty for a comma-separated list; `fileRow` counts from 1, header rows
// included; the columns are named counted from 1.
void RefuseNonTextCells(const std::vector<std::string>& cells, const std::string& path, const std::string& sheet,
                        int fileRow);
// The same for the cells of a row of a comma-separated list, cut from the row's text `row`: they are
// looked at only when the row holds such a character, as the cells hold nothing the row does not.
void RefuseNonTextCellsOfLine(std::string_view row, const std::vector<std::string>& cells, const std::string& path,
                              int fileRow);
// The same for cells that are views into the row's text.
void RefuseNonTextCellsOfLine(std::string_view row, std::span<const std::string_view> cells, const std::string& path,
                              int fileRow);

// The refusal of a list whose text ends inside a quoted cell: the quote opened at `row` of the list
// (header rows included) and `line` of the file, both counted from 1, is never closed, so that the
// rest of the file would be one cell.
platform::Exception OpenQuoteError(const std::string& path, std::size_t row, std::size_t line);

// Whether a row's first cell holds a number: a digit after its blanks and a sign. A numbered row
// after the row that ends a list is a row the import does not read.
bool StartsWithNumber(std::string_view cell);

} // namespace dutylist
