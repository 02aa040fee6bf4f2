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

template <class Source = platform::MemoryBytes>
class ListRows {
public:
    ListRows(const Source& source, QuoteRules rules)
        : source_(source), rules_(rules), marks_(source, rules.quotesWithinLine ? ",\"'\r\n" : ",\"\r\n")
    {
    }

    // The next row: its first cells in `cells` (the rest of them empty), how many cells it has in
    // `count`, and its text from its start to its end, without the line end, in `text`. False after
    // the last row.
    bool Next(std::span<std::string_view> cells, std::size_t& count, std::string_view& text)
    {
        const std::size_t size = source_.Size();
        if (at_ >= size)
            return false;
        ++row_;
        const std::size_t rowStart = at_;
        count = 0;
        StartCell(rowStart);
        for (;;) {
            const std::size_t at = marks_.Next();
            if (at == std::string_view::npos) {
                if (state_ == State::Held)
                    open_ = openingQuote_;
                EndRow(cells, count, size, size);
                text = source_.View(rowStart, size - rowStart);
                return true;
            }
            const char mark = source_.At(at);
            if (state_ == State::Held) {
                TakeHeld(at, mark);
                continue;
            }
            if (mark == '\r' || mark == '\n') {
                const std::size_t end = at + SkipLineEnd(at);
                EndRow(cells, count, at, end);
                text = source_.View(rowStart, at - rowStart);
                return true;
            }
            if (mark == ',') {
                if (state_ == State::Plain) {
                    Store(cells, count, at);
                    StartCell(at + 1);
                }
                continue;
            }
            TakeQuote(at, mark);
        }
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

    bool IsBlank(char byte) const
    {
        return rules_.blanksUpToSpace ? static_cast<unsigned char>(byte) <= ' ' : byte == ' ' || byte == '\t';
    }

    void StartCell(std::size_t at)
    {
        cellStart_ = at;
        blanksTo_ = at;
        textStarted_ = false;
    }

    // Whether the cell's text starts at `at`: the bytes before it in the cell are blanks. Each byte
    // is read once: the blanks read are not read again, and once the text has started none are.
    bool TextStartsAt(std::size_t at)
    {
        for (; !textStarted_ && blanksTo_ < at; ++blanksTo_)
            textStarted_ = !IsBlank(source_.At(blanksTo_));
        const bool starts = !textStarted_;
        textStarted_ = true;
        blanksTo_ = at + 1;
        return starts;
    }

    void TakeQuote(std::size_t at, char quote)
    {
        if (state_ == State::WithinLine) {
            state_ = State::Plain;
        } else if (TextStartsAt(at) && quote == '"') {
            state_ = State::Held;
            openingQuote_ = {row_, line_};
        } else if (rules_.quotesWithinLine) {
            state_ = State::WithinLine;
        }
    }

    // A mark inside a quoted text: "" is a quote, a double quote alone closes it; a line end is
    // text, and is counted as a line of the file.
    void TakeHeld(std::size_t at, char mark)
    {
        if (mark == '"') {
            if (at + 1 < source_.Size() && source_.At(at + 1) == '"')
                marks_.Next();
            else
                state_ = State::Plain;
        } else if (mark == '\r' || mark == '\n') {
            SkipLineEnd(at);
        }
    }

    // Passes over the line end at `at`; its length.
    std::size_t SkipLineEnd(std::size_t at)
    {
        const std::size_t length = platform::LineEndLength(source_, at);
        // The other bytes of the end are line ends too, the next marks.
        for (std::size_t k = 1; k < length; ++k)
            marks_.Next();
        ++line_;
        return length;
    }

    // Only the cells asked for are kept: the cells of a row past them are never written.
    void Store(std::span<std::string_view> cells, std::size_t& count, std::size_t end)
    {
        if (count < cells.size())
            cells[count] = source_.View(cellStart_, end - cellStart_);
        ++count;
    }

    // The row's last cell ends at `end`; the next row starts at `next`.
    void EndRow(std::span<std::string_view> cells, std::size_t& count, std::size_t end, std::size_t next)
    {
        Store(cells, count, end);
        for (std::size_t k = count; k < cells.size(); ++k)
            cells[k] = {};
        state_ = State::Plain;
        at_ = next;
    }

    Source source_;
    QuoteRules rules_;
    platform::ByteMarks<Source> marks_;
    State state_ = State::Plain;
    std::size_t at_ = 0;
    std::size_t row_ = 0;
    std::size_t line_ = 1;
    std::size_t cellStart_ = 0;
    std::size_t blanksTo_ = 0;
    bool textStarted_ = false;
    OpenQuote openingQuote_;
    std::optional<OpenQuote> open_;
};

} // namespace dutylist
