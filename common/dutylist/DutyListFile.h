#pragma once
// What both programs' duty-list imports share in reading a list's file: its text, its lines and the
// most rows one import takes.
#include "platform/base/Exception.h"

#include <bit>
#include <cstddef>
#include <cstdint>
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
// The same for the cells of a row of a comma-separated list, cut from `line`: they are looked at
// only when the line holds such a character, as the cells hold nothing the line does not.
void RefuseNonTextCellsOfLine(std::string_view line, const std::vector<std::string>& cells, const std::string& path,
                              int fileRow);
// The same for cells that are views into the line's text.
void RefuseNonTextCellsOfLine(std::string_view line, std::span<const std::string_view> cells, const std::string& path,
                              int fileRow);

// The places of the commas and quotes of a line, one after another: the bytes equal to one of
// `marks` (one to five bytes), found sixteen bytes at a time, so that cutting a line into cells
// costs little more than its cells. A whole list's text is cut into lines and cells in one pass
// when the line ends are among the marks.
class CellMarks {
public:
    CellMarks(std::string_view line, std::string_view marks);
    // The place of the next mark; npos after the last.
    std::size_t Next()
    {
        while (bits_ == 0)
            if (!LoadNext())
                return std::string_view::npos;
        const std::size_t at = base_ + static_cast<std::size_t>(std::countr_zero(bits_));
        bits_ &= bits_ - 1;
        return at;
    }

private:
    static constexpr std::size_t MostMarks = 5;
    // Loads the marks of the sixteen bytes from `base_` into `bits_`.
    void Load();
    // Loads those of the next sixteen bytes; false past the end.
    bool LoadNext();

    std::string_view line_;
    // Each mark sixteen times over, as the bytes are compared with it.
    alignas(16) char marks_[MostMarks][16];
    std::size_t base_ = 0;
    std::uint32_t bits_ = 0;
};

// The lines of a text one after another, as the platform's string list loads them: each ended by
// CR LF, LF or CR; a last line without an end counts when it is not empty. Each byte is looked at
// once, whatever the line ends and however long a line: a list saved with CR alone, or a line of
// many megabytes, costs what its bytes cost.
class TextLines {
public:
    explicit TextLines(std::string_view text) : rest_(text) {}
    // False after the last line.
    bool Next(std::string_view& line);
    // How many bytes the search for line ends has looked at so far: at most the bytes of the lines
    // given and a few past each line's end.
    std::size_t LookedAt() const { return lookedAt_; }

private:
    std::string_view rest_;
    std::size_t lookedAt_ = 0;
};

} // namespace dutylist
