#pragma once
// The rows of a comma-separated duty list's text and their cells, as both programs read them, in one
// pass over the text: its commas, quotes and line ends are found sixteen bytes at a time and every
// byte is read a bounded number of times, however the list quotes its cells or ends its lines.
//
// A row ends at a line end (platform/base/TextLines.h) outside quotes, a cell at a comma outside
// quotes or at the row's end (a row ending with a comma has an empty last cell). A double quote
// where a cell's text starts (after its blanks) opens the cell's quoted text, which a spreadsheet
// program writes for a cell that holds commas, quotes or line breaks: commas, apostrophes and line
// ends inside it are text, "" is a quote inside it, and the next single double quote closes it; the
// cell goes on after it up to its comma. A quote elsewhere follows the program's own rule: Norvo4's
// quotes (' or ") switch in and out of quotes up to the line's end, Norvo's are text.
//
// The cells are pieces of the text as they stand, quotes and blanks included; what a program makes of
// a cell's text is its own.
#include "platform/base/ByteScan.h"
#include "platform/base/TextLines.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace dutylist {

struct QuoteRules {
    // The blanks a cell's text may start with: the bytes up to the space (Norvo4), or the space and
    // tab (Norvo).
    bool blanksUpToSpace = false;
    // Whether a quote that opens no quoted text switches in and out of quotes up to the end of its
    // line (Norvo4's ' and "); else it is text (Norvo).
    bool quotesWithinLine = false;
};

inline constexpr QuoteRules Norvo4Quotes{true, true};
inline constexpr QuoteRules NorvoQuotes{false, false};

// Where a quoted text that the list's text ends inside begins: its row and its line of the file,
// counted from 1 (a row holds more than one line where its quoted texts hold line ends).
struct OpenQuote {
    std::size_t row = 0;
    std::size_t line = 0;
};

// The rows of a text as a program reads them (Norvo4Quotes, NorvoQuotes).
template <QuoteRules Rules, class Source = platform::MemoryBytes>
class ListRows {
public:
    explicit ListRows(const Source& source) : source_(source), marks_(source, Rules.quotesWithinLine ? ",\"'\r\n" : ",\"\r\n")
    {
    }

    // The next row: its first cells in `cells` (the rest of them left as they are), how many of them
    // it fills in `count`, and its text from its start to its end, without the line end, in `text`.
    // False after the last row.
    bool Next(std::span<std::string_view> cells, std::size_t& count, std::string_view& text)
    {
        const std::size_t size = source_.Size();
        if (at_ >= size)
            return false;
        ++row_;
        const std::size_t start = at_;
        std::string_view* const out = cells.data();
        const std::size_t most = cells.size();
        std::size_t stored = 0, cellStart = start, end = size;
        // The cell whose first quote has been looked at: its text has started.
        std::size_t quotedCell = std::string_view::npos;
        State state = State::Plain;
        // The marks are taken here, and given back whenever another part of the reader takes some.
        typename platform::ByteMarks<Source>::Cursor marks = marks_.Position();
        for (;;) {
            const std::size_t at = marks.Next(marks_);
            if (at == std::string_view::npos) {
                if (state == State::Held)
                    open_ = openingQuote_;
                at_ = size;
                break;
            }
            const char mark = source_.At(at);
            if (mark == ',') {
                if (state != State::Plain)
                    continue;
                // Only the cells asked for are kept: the cells of a row past them are never written.
                if (stored < most) {
                    out[stored++] = source_.View(cellStart, at - cellStart);
                    if (stored == most) {
                        marks_.Resume(marks);
                        PassCellsPastThoseRead(at + 1);
                        marks = marks_.Position();
                    }
                }
                cellStart = at + 1;
            } else if (mark == '\r' || mark == '\n') {
                const std::size_t length = platform::LineEndLength(source_, at);
                // The other bytes of the end are line ends too, the next marks.
                for (std::size_t k = 1; k < length; ++k)
                    marks.Next(marks_);
                ++line_;
                if (state != State::Held) {
                    end = at;
                    at_ = at + length;
                    break;
                }
            } else {
                marks_.Resume(marks);
                state = TakeQuote(state, cellStart, quotedCell, at, mark);
                marks = marks_.Position();
            }
        }
        marks_.Resume(marks);
        if (stored < most)
            out[stored++] = source_.View(cellStart, end - cellStart);
        count = stored;
        text = source_.View(start, end - start);
        return true;
    }

    // The row given last, counted from 1.
    std::size_t Row() const { return row_; }
    // Where the quoted text that the text ends inside begins, once the last row has been given; none
    // when the text ends outside quotes.
    const std::optional<OpenQuote>& Open() const { return open_; }

private:
    // Outside quotes, inside a quoted text opened where the cell's text starts (held across line
    // ends), or inside quotes up to the line's end.
    enum class State { Plain, Held, WithinLine };

    static bool IsBlank(char byte)
    {
        if constexpr (Rules.blanksUpToSpace)
            return static_cast<unsigned char>(byte) <= ' ';
        else
            return byte == ' ' || byte == '\t';
    }

    // The state after the quote at `at`, of the cell that starts at `cellStart`. Only a cell's first
    // quote may open its quoted text, where the cell's bytes before it are blanks: those bytes are
    // read once, and not for the cell's later quotes.
    [[gnu::noinline]] State TakeQuote(State state, std::size_t cellStart, std::size_t& quotedCell, std::size_t at,
                                      char quote)
    {
        if (state == State::Held) {
            if (quote != '"')
                return state;
            // "" is a quote inside the quoted text, a double quote alone closes it.
            if (at + 1 < source_.Size() && source_.At(at + 1) == '"') {
                marks_.Next();
                return state;
            }
            return State::Plain;
        }
        if (state == State::WithinLine)
            return State::Plain;
        bool opens = quote == '"' && quotedCell != cellStart;
        quotedCell = cellStart;
        for (std::size_t i = cellStart; opens && i < at; ++i)
            opens = IsBlank(source_.At(i));
        if (opens) {
            openingQuote_ = {row_, line_};
            return State::Held;
        }
        return Rules.quotesWithinLine ? State::WithinLine : State::Plain;
    }

    // Past the cells read, only a quote can change where the row ends: up to a line end without one,
    // the commas are passed over at once.
    [[gnu::noinline]] void PassCellsPastThoseRead(std::size_t from)
    {
        const std::size_t next =
            platform::ByteMarks<Source>(source_, Rules.quotesWithinLine ? "\"'\r\n" : "\"\r\n", from).Next();
        if (next == std::string_view::npos || source_.At(next) == '\r' || source_.At(next) == '\n')
            marks_.SkipTo(next);
    }

    Source source_;
    platform::ByteMarks<Source> marks_;
    std::size_t at_ = 0;
    std::size_t row_ = 0;
    std::size_t line_ = 1;
    OpenQuote openingQuote_;
    std::optional<OpenQuote> open_;
};

} // namespace dutylist
